#pragma once
// One character's running copy of an AnimatorController: its parameter values, the playing state, the fade
// out of the previous one, and what each step produced (clip events, exit hooks, root motion). The Animator
// component owns one per animated object and forwards the step's results as named messages.

#include "engine/anim/AnimatorController.h"

#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

/// A state left during a step that carries exit hooks (its notifyOnExit flag was set).
struct AnimatorExitHook
{
    std::string state;
    std::vector<std::string> hooks;
};

/// What one Advance produced, in the order it happened.
struct AnimatorStep
{
    /// Events of the playing state's clip passed during the step, in time order; an event fires once per pass.
    std::vector<ClipEvent> events;
    std::vector<AnimatorExitHook> exitHooks;
    /// Every state left since the previous step (by a transition or by Play), as indices into the
    /// controller's States(), in the order they were left. State behaviours hear of these.
    std::vector<int> leftStates;
    /// Change of the clip's root offset over the step in metres (figure scale 1), blended during a fade; zero
    /// when the step was asked without it.
    glm::vec3 rootMotion{0.0f};
};

class AnimatorRuntime
{
public:
    /// Starts in the controller's default state with every parameter at its default. `controller` must be set.
    explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> controller);

    /// Parameter access by name. Setters return false (and warn once per name) when the controller has no
    /// parameter of that name and type; getters then read false / 0.
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);
    bool SetBool(std::string_view name, bool value);
    bool SetFloat(std::string_view name, float value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name) const;
    /// True while the trigger is set and no transition has used it yet.
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;

    /// One animation step of `dt` seconds of game time. First at most one transition runs (any-state ones
    /// first, then the playing state's, each list in file order), using up the triggers it tests; then the
    /// triggers the playing state drops are reset; then the playing state and a fading-out one move on. Events fire
    /// only from the playing state; the state being faded out stays silent. The result is valid until the next call.
    /// Without `wantsRootMotion` the root's travel is not worked out (a figure that does not move by it).
    const AnimatorStep& Advance(float dt, bool wantsRootMotion = true);

    /// Switches to the named state at once (no cross-fade) at `normalizedTime`, restarting it when it is the
    /// playing one. The state left is reported by the next step like one left by a transition. False (and one
    /// warning per name) when the controller has no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);

    [[nodiscard]] std::string_view CurrentStateName() const;
    [[nodiscard]] int CurrentState() const noexcept { return current.state; }
    [[nodiscard]] bool IsInState(std::string_view name) const;
    /// Normalised time of the playing state; it keeps counting past 1 (the whole part counts the loops done,
    /// or, for a clip that does not loop, how far past its end it is holding the last frame).
    [[nodiscard]] float NormalizedTime() const;
    [[nodiscard]] bool IsInTransition() const noexcept { return fade.has_value(); }
    /// The pose to draw: the playing state's clip, blended from the previous pose during a cross-fade.
    [[nodiscard]] Pose SamplePose() const;
    /// The same pose for the given joints only, into `out` (the root offset comes with the pelvis); the
    /// other joints of `out` are left as they are.
    void SamplePose(JointMask joints, Pose& out) const;

    [[nodiscard]] const AnimatorController& Controller() const noexcept { return *controller; }
    /// Back to the default state, parameters at their defaults, no fade.
    void Reset();

private:
    struct Playback
    {
        int state = 0;
        /// Unwrapped normalised time; double so hours of looping idle keep their precision.
        double time = 0.0;
        /// Set until the first step after entering: that step includes events at exactly the start.
        bool isFresh = true;
        /// The clip time the last step ended at and the root offset there, where the next step starts.
        float rootSeconds = -1.0f;
        glm::vec3 rootOffset{0.0f};
    };

    struct Fade
    {
        /// The state fading out, or empty when a fade was interrupted and the blend it showed fades out.
        std::optional<Playback> from;
        /// An interrupted fade and the state it was fading to, kept as they stood at the interruption: the
        /// blend they showed is only sampled once a pose is wanted (a headless frame never wants one).
        std::unique_ptr<Fade> cut;
        std::optional<Playback> cutTo;
        /// How many interrupted fades `cut` chains, itself included.
        int cutDepth = 0;
        /// The blend the interruption left, once sampled.
        mutable std::optional<Pose> frozen;
        float elapsed = 0.0f;
        float duration = 0.0f;

        [[nodiscard]] float Weight() const { return duration > 0.0f ? elapsed / duration : 1.0f; }
    };

    std::shared_ptr<const AnimatorController> controller;
    /// Bools and triggers, one byte each: the transitions test them every step, and packed bits cost more to read.
    std::vector<char> bools;
    std::vector<float> floats;
    Playback current;
    std::optional<Fade> fade;
    AnimatorStep step;
    /// States left by Play since the last step; the next step reports them first.
    std::vector<AnimatorExitHook> pendingExitHooks;
    std::vector<int> pendingLeftStates;
    std::vector<std::string> warnedNames;
    /// The parameters found by name most recently: per-frame callers set the same few again and again, and a
    /// name checked against its entry is cheaper than a search of the controller's index.
    mutable std::array<int, 4> recentParameters{-1, -1, -1, -1};
    /// gateTrigger of each any-state transition, in order.
    std::vector<int> anyStateGates;
    mutable std::size_t nextRecentParameter = 0;

    int Parameter(std::string_view name, AnimatorParameterType type, bool warn);
    [[nodiscard]] int Parameter(std::string_view name, AnimatorParameterType type) const;
    [[nodiscard]] bool ConditionsHold(const AnimatorTransition& transition) const;
    [[nodiscard]] const AnimatorTransition* ChooseTransition() const;
    void StartTransition(const AnimatorTransition& transition);
    void NoteExit(int state, std::vector<AnimatorExitHook>& hooks, std::vector<int>& left) const;
    void WarnOnce(std::string_view name, std::string_view what);
    glm::vec3 Play(Playback& playback, float dt, bool collectEvents, bool wantsRootMotion);
    void CollectEvents(const AnimationClip& clip, bool loop, double from, double to, bool includeStart);
    void SamplePlayback(const Playback& playback, JointMask joints, Pose& out) const;
    /// The blend an interrupted fade left (`fade.cut` set), sampled whole on the first call.
    const Pose& FrozenPose(const Fade& cutFade) const;
    /// The pose of `to` blended from what `fade` fades out, for the given joints.
    void SampleFade(const Fade& fade, const Playback& to, JointMask joints, Pose& out) const;
};

} // namespace engine
