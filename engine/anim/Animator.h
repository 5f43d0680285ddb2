#pragma once
// The animation of one stick figure: plays a controller from content/anim/ on the model object of a unit,
// holds its parameters, the pose the renderer draws and the skeleton that pose is built on. The
// AnimationSystem advances it once per frame and delivers what the step produced (clip events and state
// exits) as named messages and StateMachineBehaviour calls on this object.

#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{

class StateMachineBehaviour;

class Animator : public Behaviour
{
    INK_COMPONENT(Animator)
public:
    /// Controller name: "Fighter" plays content/anim/Fighter.json (loaded once per engine and shared).
    /// "" plays nothing. Changing it later loads the new one and starts over.
    std::string controller;
    /// Rate on top of game time: 0 holds the pose (transitions still run), 2 plays twice as fast.
    float speed = 1.0f;
    /// Set: the horizontal travel of the clips' root moves this object's local position, and the pose keeps
    /// only the vertical part (crouches, lying down). Clear: the pose carries the whole root offset.
    bool applyRootMotion = false;
    /// Proportions of this character's skeleton: 1 is 1.8 m tall; limbScale lengthens arms and legs on top.
    float figureScale = 1.0f;
    float limbScale = 1.0f;

    static void Reflect(TypeBuilder<Animator>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Parameter access by name. Setters return false when there is no controller or it has no parameter of
    /// that name and type (the controller warns once per name); getters then read false / 0.
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);
    bool SetBool(std::string_view name, bool value);
    bool SetFloat(std::string_view name, float value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;

    /// Switches to the named state at once, at `normalizedTime` of it; the state left reports its exit at
    /// the next animation step. False when there is no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);

    /// "" without a controller.
    [[nodiscard]] std::string_view CurrentStateName() const;
    [[nodiscard]] bool IsInState(std::string_view stateName) const;
    /// Normalised time of the playing state; past 1 it counts loops (or time held at the end).
    [[nodiscard]] float NormalizedTime() const;
    [[nodiscard]] bool IsInTransition() const;
    [[nodiscard]] bool HasController() const { return runtime != nullptr; }
    /// The controller being played, or nullptr.
    [[nodiscard]] const AnimatorController* Controller() const;
    /// Plays this already loaded controller instead of the named one (tools and tests).
    void SetController(std::shared_ptr<const AnimatorController> definition);

    /// One animation step of `dt` seconds (the speed field applied on top): the transition, the pose, root
    /// motion and joint attachments. What the step produced is in LastStep() until the next call (its root
    /// motion only with applyRootMotion set); the AnimationSystem calls this and then delivers it. Returns
    /// nullptr when there is no controller.
    const AnimatorStep* Advance(float dt);
    [[nodiscard]] const AnimatorStep* LastStep() const { return lastStep; }

    /// The pose of the last step (the default state's first frame before any), in model space.
    [[nodiscard]] const Pose& CurrentPose() const;
    /// This character's skeleton, rebuilt when figureScale or limbScale change.
    [[nodiscard]] const Skeleton& GetSkeleton() const;
    /// Joint transforms of the current pose in this object's local space.
    [[nodiscard]] SkeletonWorld ModelJoints() const;
    /// The given joints (with their ancestors) of the current pose in this object's local space, without a
    /// copy; the others may hold an older pose. Valid until the pose or the skeleton next changes.
    [[nodiscard]] const SkeletonWorld& ModelJoints(JointMask joints) const { return CachedModelJoints(joints); }
    /// Joint positions of the current pose in world space (this object's transform applied).
    [[nodiscard]] std::array<Vector3, JointCount> JointWorldPositions() const;
    /// The same for the given joints only; the others read zero. Only those joints and their ancestors are
    /// sampled, so a reader that needs a hand or a head pays for that chain alone.
    [[nodiscard]] std::array<Vector3, JointCount> JointWorldPositions(JointMask joints) const;
    [[nodiscard]] Vector3 JointWorldPosition(Joint joint) const;
    /// The state machine behaviours on this object, as GetComponents finds them; looked for again only once
    /// the scenes' structure changed (every state left asks, and most figures carry none).
    [[nodiscard]] const std::vector<StateMachineBehaviour*>& StateBehaviours() const;

private:
    /// Loads the named controller when the field names another one than the one playing.
    void SyncController();
    void StartRuntime(std::shared_ptr<const AnimatorController> definition);
    /// Marks the pose as due from the runtime's current playback; it is sampled when first read, so
    /// figures nobody draws (headless runs) and that carry nothing on their joints skip the sampling.
    void UpdatePose();
    /// Samples the given joints of the pose that UpdatePose left due, those not sampled yet. The runtime only
    /// moves on in Advance, Play and a controller change, each of which calls UpdatePose again, so the lazily
    /// sampled joints are those of that moment.
    void SampleDuePose(JointMask joints) const;
    /// The given joints (with their ancestors) of the current pose, computed once per sampled pose and
    /// skeleton: the renderer, the attachments and hit effects read them several times a frame.
    const SkeletonWorld& CachedModelJoints(JointMask joints) const;
    void ApplyRootMotion(const glm::vec3& rootMotion);
    /// Direct children named after a joint ("hand_r") follow that joint, so weapons and effects can hang
    /// on the figure's hands and feet.
    void MoveJointAttachments();

    std::unique_ptr<AnimatorRuntime> runtime;
    std::string loadedName;
    const AnimatorStep* lastStep = nullptr;
    mutable Pose pose;
    mutable JointMask sampledJoints = 0; ///< the joints of `pose` sampled since it became due
    mutable bool isPoseDue = false;
    bool isPoseRootMotion = false; ///< applyRootMotion as it was when the pose became due
    mutable std::optional<Skeleton> skeleton;
    mutable SkeletonWorld modelJoints;    ///< of `pose` on `skeleton`, for `computedJoints`
    mutable JointMask computedJoints = 0; ///< emptied when the pose or the skeleton changes
    bool isRegistered = false;
    /// The joint each child's name named when last looked up, by child position: the names rarely change
    /// and a lookup tests every joint name.
    std::vector<std::pair<std::string, std::optional<Joint>>> childJoints;
    mutable std::vector<StateMachineBehaviour*> stateBehaviours;
    mutable std::uint64_t stateBehavioursStamp = 0; ///< Scene::StructureStamp when they were found; 0: never
};

} // namespace engine
