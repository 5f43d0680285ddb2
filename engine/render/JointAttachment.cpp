#include "engine/render/JointAttachment.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Joint.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StickFigureRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine
{
namespace
{
// Below this length a bone has no usable direction (a collapsed pose); the figure's own up is used.
constexpr float kShortestBone = 1e-4f;
} // namespace

void JointAttachment::Reflect(TypeBuilder<JointAttachment>& t)
{
    t.Field("joint", &JointAttachment::joint)
        .Field("figure", &JointAttachment::figure)
        .Field("offset", &JointAttachment::offset)
        .Field("sizeByHead", &JointAttachment::sizeByHead);
}

void JointAttachment::Awake()
{
    if (!figure)
    {
        // Not this object's own renderer: the attachment sits under the figure, never on it.
        const Transform* parent = transform()->parent();
        if (parent != nullptr)
        {
            figure = Ref<StickFigureRenderer>(parent->gameObject()->GetComponentInParent<StickFigureRenderer>());
        }
    }
}

void JointAttachment::LateUpdate()
{
    const RenderSystem* render = Engine::Get().GetSystem<RenderSystem>();
    if (render != nullptr && !render->DrawsFrames())
    {
        isBehind = true;
        return;
    }
    Follow();
}

void JointAttachment::CatchUp()
{
    if (isBehind)
    {
        Follow();
    }
}

namespace
{
/// The turn whose +Y runs along `up` (a unit vector) and whose +Z is `facing` made square to it, so a hat
/// tilts with a nodding head; `fallbackRight` is the right when the bone points along the facing.
Quaternion FrameRotation(const Vector3& up, const Vector3& facing, const Vector3& fallbackRight)
{
    Vector3 right = glm::cross(up, facing);
    const float rightLength = glm::length(right);
    right = rightLength < kShortestBone ? fallbackRight : right / rightLength;
    // Right and up are square unit vectors, so their product is one too and the matrix is a pure turn: it is
    // read straight off the axes, without normalising what is already of unit length.
    return glm::quat_cast(glm::mat3(right, up, glm::cross(right, up)));
}
} // namespace

void JointAttachment::ResolveJoint()
{
    if (isResolved && joint == resolvedJoint)
    {
        return;
    }
    // A new name is looked up (and, when unknown, reported) afresh; the old joint no longer counts.
    isResolved = true;
    resolvedJoint = joint;
    isReported = false;
    jointIndex.reset();
    if (const std::optional<Joint> found = FindJoint(joint))
    {
        jointIndex = JointIndex(*found);
    }
}

void JointAttachment::Follow()
{
    isBehind = false;
    ResolveJoint();
    if (!jointIndex || !figure)
    {
        if (!isReported)
        {
            isReported = true;
            Log::Warning("render", gameObject()->Path() + ": JointAttachment " +
                                       (!jointIndex ? "names no joint \"" + joint + "\"" : "finds no stick figure"));
        }
        return;
    }
    const int index = *jointIndex;
    const int parentIndex = JointParents[static_cast<std::size_t>(index)];
    if (!FollowInAnimatorSpace(index, parentIndex))
    {
        FollowInWorldSpace(index, parentIndex);
    }
}

bool JointAttachment::FollowInAnimatorSpace(int index, int parentIndex)
{
    const Animator* animator = figure->DrivingAnimator();
    Transform& self = *transform();
    const Transform* space = self.parent();
    if (animator == nullptr || space != animator->transform() || space != figure->transform())
    {
        return false;
    }
    // A uniform positive scale all the way up keeps directions and the figure's facing as they are in the
    // animator's space; anything else (a squash, a mirror) takes the general path.
    float scale = 1.0f;
    for (const Transform* t = space; t != nullptr; t = t->parent())
    {
        const Vector3& s = t->localScale;
        if (!(s.x > 0.0f && s.x == s.y && s.y == s.z))
        {
            return false;
        }
        scale *= s.y;
    }
    if (scale <= kShortestBone)
    {
        return false;
    }
    // Only the joint and its parent are read: a figure nobody draws is sampled up to this joint alone.
    const JointMask wanted = JointBit(static_cast<Joint>(index)) |
                             (parentIndex >= 0 ? JointBit(static_cast<Joint>(parentIndex)) : JointMask{0});
    const SkeletonWorld& joints = animator->ModelJoints(wanted);
    const Vector3 at = joints.positions[static_cast<std::size_t>(index)];
    Vector3 up = Vec3::up;
    if (parentIndex >= 0)
    {
        const Vector3 bone = at - joints.positions[static_cast<std::size_t>(parentIndex)];
        const float length = glm::length(bone);
        if (length * scale > kShortestBone)
        {
            up = bone / length;
        }
    }
    // In the animator's own space the figure faces +Z.
    const Quaternion rotation = FrameRotation(up, Vec3::forward, Vec3::right);
    // One unit of offset: a metre at scale 1 (so the figure's scale cancels here), or a drawn head radius.
    float unit = 1.0f;
    if (sizeByHead)
    {
        unit = figure->DrawnHeadRadius(animator) / scale;
        self.localScale = Vector3(unit);
    }
    self.localPosition = at + rotation * (offset * unit);
    self.localRotation = rotation;
    return true;
}

void JointAttachment::FollowInWorldSpace(int index, int parentIndex)
{
    const auto joints = figure->JointWorldPositions(JointBit(static_cast<Joint>(index)) |
                                                    (parentIndex >= 0 ? JointBit(static_cast<Joint>(parentIndex)) : 0));
    const Vector3 at = joints[static_cast<std::size_t>(index)];
    const Transform* body = figure->transform();
    // The figure's turn, walked up its hierarchy once for its up, forward and right.
    const Quaternion bodyRotation = body->rotation();
    Vector3 up = bodyRotation * Vec3::up;
    if (parentIndex >= 0)
    {
        const Vector3 bone = at - joints[static_cast<std::size_t>(parentIndex)];
        if (glm::length(bone) > kShortestBone)
        {
            up = glm::normalize(bone);
        }
    }
    const Quaternion rotation = FrameRotation(up, bodyRotation * Vec3::forward, bodyRotation * Vec3::right);
    float unit = 0.0f;
    if (!sizeByHead)
    {
        unit = std::abs(body->lossyScale().y);
    }
    else
    {
        unit = figure->DrawnHeadRadius();
        const Transform* parent = transform()->parent();
        const float parentScale = parent != nullptr ? std::abs(parent->lossyScale().y) : 1.0f;
        if (parentScale > kShortestBone)
        {
            transform()->localScale = Vector3(unit / parentScale);
        }
    }
    transform()->SetPosition(at + rotation * (offset * unit));
    transform()->SetRotation(rotation);
}

INK_REGISTER_COMPONENT(JointAttachment)

} // namespace engine
