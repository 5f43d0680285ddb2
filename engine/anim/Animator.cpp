#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine
{
namespace
{
AnimationSystem* System()
{
    return Engine::Exists() ? Engine::Get().GetSystem<AnimationSystem>() : nullptr;
}
} // namespace

void Animator::Reflect(TypeBuilder<Animator>& t)
{
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("figureScale", &Animator::figureScale)
        .Field("limbScale", &Animator::limbScale);
}

void Animator::Awake()
{
    SyncController();
}

void Animator::OnEnable()
{
    // The flag keeps a repeated enable from adding the animator to the system's list twice.
    if (AnimationSystem* system = System(); system != nullptr && !isRegistered)
    {
        system->Register(*this);
        isRegistered = true;
    }
}

void Animator::OnDisable()
{
    if (AnimationSystem* system = System(); system != nullptr && isRegistered)
    {
        system->Unregister(*this);
    }
    // Cleared even when the system is gone, so a later enable can register again.
    isRegistered = false;
}

void Animator::OnDestroy()
{
    // Removes the raw pointer the system holds; after an earlier OnDisable the flag makes this a
    // no-op.
    OnDisable();
}

void Animator::SyncController()
{
    if (controller == loadedName)
    {
        return;
    }
    // Recorded before loading, so a name that fails is not tried again on the next call.
    loadedName = controller;
    std::shared_ptr<const AnimatorController> definition;
    if (!controller.empty())
    {
        if (AnimationSystem* system = System())
        {
            definition = system->LoadController(controller);
        }
        else
        {
            // A bare engine without the animation system still plays, uncached.
            const std::string root = Engine::Exists() ? Engine::Get().assets().ContentRoot() : std::string();
            definition = AnimatorController::LoadFile(root + "/anim/" + controller + ".json").controller;
        }
    }
    StartRuntime(std::move(definition));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> definition)
{
    // Marks the field as already loaded; otherwise the next SyncController could replace this
    // definition with the named one.
    loadedName = controller;
    StartRuntime(std::move(definition));
}

void Animator::StartRuntime(std::shared_ptr<const AnimatorController> definition)
{
    // lastStep points at data returned by the old runtime, so it is cleared before that runtime is
    // replaced.
    lastStep = nullptr;
    runtime = definition ? std::make_unique<AnimatorRuntime>(std::move(definition)) : nullptr;
    UpdatePose();
}

bool Animator::SetTrigger(std::string_view name)
{
    // Syncing first lets a parameter set right after a controller change reach the new runtime.
    SyncController();
    return runtime && runtime->SetTrigger(name);
}

bool Animator::ResetTrigger(std::string_view name)
{
    SyncController();
    return runtime && runtime->ResetTrigger(name);
}

bool Animator::SetBool(std::string_view name, bool value)
{
    SyncController();
    return runtime && runtime->SetBool(name, value);
}

bool Animator::SetFloat(std::string_view name, float value)
{
    SyncController();
    return runtime && runtime->SetFloat(name, value);
}

// The const getters do not sync: after the field changes they answer from the old runtime until a
// setter, Play or Advance runs.
bool Animator::GetBool(std::string_view name) const
{
    return runtime && runtime->GetBool(name);
}

float Animator::GetFloat(std::string_view name) const
{
    return runtime ? runtime->GetFloat(name) : 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const
{
    return runtime && runtime->IsTriggerSet(name);
}

bool Animator::Play(std::string_view stateName, float normalizedTime)
{
    SyncController();
    if (!runtime || !runtime->Play(stateName, normalizedTime))
    {
        return false;
    }
    UpdatePose();
    return true;
}

std::string_view Animator::CurrentStateName() const
{
    return runtime ? runtime->CurrentStateName() : std::string_view();
}

bool Animator::IsInState(std::string_view stateName) const
{
    return runtime && runtime->IsInState(stateName);
}

float Animator::NormalizedTime() const
{
    return runtime ? runtime->NormalizedTime() : 0.0f;
}

bool Animator::IsInTransition() const
{
    return runtime && runtime->IsInTransition();
}

const AnimatorController* Animator::Controller() const
{
    return runtime ? &runtime->Controller() : nullptr;
}

const AnimatorStep* Animator::Advance(float dt)
{
    SyncController();
    if (!runtime)
    {
        lastStep = nullptr;
        return nullptr;
    }
    lastStep = &runtime->Advance(std::max(dt * speed, 0.0f), applyRootMotion);
    UpdatePose();
    ApplyRootMotion(lastStep->rootMotion);
    MoveJointAttachments();
    return lastStep;
}

void Animator::UpdatePose()
{
    isPoseDue = true;
    // Remembering the flag here keeps a later change of applyRootMotion from altering a pose that
    // is sampled late.
    isPoseRootMotion = applyRootMotion;
}

void Animator::SampleDuePose(JointMask joints) const
{
    if (isPoseDue)
    {
        isPoseDue = false;
        sampledJoints = 0;
        computedJoints = 0;
    }
    const JointMask missing = joints & ~sampledJoints;
    if (missing == 0)
    {
        return;
    }
    sampledJoints |= missing;
    if (runtime)
    {
        runtime->SamplePose(missing, pose);
    }
    else
    {
        pose = Pose::Rest(); // the joints sampled before were at rest as well
    }
    if (isPoseRootMotion && HasJoint(missing, JointIndex(Joint::Pelvis)))
    {
        // The object carries the horizontal travel; showing it in the pose as well would move the figure twice.
        pose.rootOffset.x = 0.0f;
        pose.rootOffset.z = 0.0f;
    }
}

const Pose& Animator::CurrentPose() const
{
    SampleDuePose(AllJoints);
    return pose;
}

void Animator::ApplyRootMotion(const glm::vec3& rootMotion)
{
    if (!applyRootMotion)
    {
        return;
    }
    const glm::vec3 horizontal(rootMotion.x, 0.0f, rootMotion.z);
    if (horizontal == glm::vec3(0.0f))
    {
        return;
    }
    // Clip offsets are in model space at figure scale 1; the local position lives in the parent's space.
    Transform& t = *transform();
    // At figureScale 1.5, unit localScale and a 90 degree turn about y, an offset of (0, 0, 1)
    // becomes (1.5, 0, 0).
    t.localPosition += t.localRotation * (t.localScale * (horizontal * figureScale));
}

void Animator::MoveJointAttachments()
{
    const std::vector<Transform*>& children = transform()->Children();
    if (children.empty())
    {
        return;
    }
    if (childJoints.size() < children.size())
    {
        childJoints.resize(children.size(), {std::string(), FindJoint("")});
    }
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        auto& [name, joint] = childJoints[i];
        if (name != child->gameObject()->name)
        {
            name = child->gameObject()->name;
            joint = FindJoint(name);
        }
        if (!joint)
        {
            continue;
        }
        const SkeletonWorld& joints = CachedModelJoints(JointBit(*joint));
        const glm::mat4& m = joints.Transform(*joint);
        child->localPosition = joints.Position(*joint);
        child->localRotation = glm::normalize(glm::quat_cast(glm::mat3(m)));
    }
}

const Skeleton& Animator::GetSkeleton() const
{
    if (!skeleton || skeleton->Scale() != figureScale || skeleton->LimbScale() != limbScale)
    {
        skeleton.emplace(figureScale, limbScale);
        computedJoints = 0;
    }
    return *skeleton;
}

SkeletonWorld Animator::ModelJoints() const
{
    return CachedModelJoints(AllJoints);
}

const SkeletonWorld& Animator::CachedModelJoints(JointMask joints) const
{
    const Skeleton& bones = GetSkeleton();
    const JointMask chained = WithAncestors(joints);
    SampleDuePose(chained); // empties computedJoints when a new pose became due
    if (const JointMask missing = chained & ~computedJoints; missing != 0)
    {
        // What was computed already is closed under parents, like `chained`, so every parent is ready in time.
        bones.ComputeWorld(pose, missing, modelJoints);
        computedJoints |= missing;
    }
    return modelJoints;
}

std::array<Vector3, JointCount> Animator::JointWorldPositions() const
{
    return JointWorldPositions(AllJoints);
}

std::array<Vector3, JointCount> Animator::JointWorldPositions(JointMask joints) const
{
    return CachedModelJoints(joints).WorldPositions(transform()->localToWorldMatrix(), joints);
}

Vector3 Animator::JointWorldPosition(Joint joint) const
{
    return transform()->TransformPoint(CachedModelJoints(JointBit(joint)).Position(joint));
}

const std::vector<StateMachineBehaviour*>& Animator::StateBehaviours() const
{
    if (const std::uint64_t stamp = Scene::StructureStamp(); stamp != stateBehavioursStamp)
    {
        stateBehaviours = GetComponents<StateMachineBehaviour>();
        stateBehavioursStamp = stamp;
    }
    return stateBehaviours;
}

INK_REGISTER_COMPONENT(Animator)

} // namespace engine
