#include "engine/anim/AnimatorRuntime.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine
{
namespace
{
// A single step never reports more passes of a looping clip than this; only a stalled game delivers a step
// that long, and a flood of footsteps would not help it.
constexpr double MaxLoopPassesPerStep = 64.0;
// Fades cut short in a row that are kept unsampled; the next interruption samples the blend on screen at once,
// so a state machine that keeps interrupting itself holds a few fades, not one per step.
constexpr int MaxCutFades = 4;

// Clip time in seconds for an unwrapped normalised time.
float ClipSeconds(const AnimationClip& clip, bool loop, double time)
{
    // Looping time 2.25 samples the clip at 0.25 of its length, and exactly 1.0 is already the
    // start of the next pass. Without looping, times past 1 hold the last frame.
    double fraction = loop ? time - std::floor(time) : std::min(time, 1.0);
    return static_cast<float>(fraction * clip.length);
}

// The root offset at `seconds`, taken from where the last step left it when it ended there.
glm::vec3 RootOffsetAt(const AnimationClip& clip, float seconds, float knownSeconds, const glm::vec3& knownOffset)
{
    return seconds == knownSeconds ? knownOffset : clip.SampleRootOffset(seconds);
}
} // namespace

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> definition)
    : controller(std::move(definition))
{
    for (const AnimatorTransition& transition : controller->AnyStateTransitions())
    {
        anyStateGates.push_back(transition.gateTrigger);
    }
    Reset();
}

void AnimatorRuntime::Reset()
{
    const auto& parameters = controller->Parameters();
    bools.assign(parameters.size(), 0);
    floats.assign(parameters.size(), 0.0f);
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        bools[i] = static_cast<char>(parameters[i].defaultBool);
        floats[i] = parameters[i].defaultFloat;
    }
    current = Playback{controller->DefaultState(), 0.0, true};
    fade.reset();
    step = AnimatorStep{};
    pendingExitHooks.clear();
    pendingLeftStates.clear();
}

int AnimatorRuntime::Parameter(std::string_view name, AnimatorParameterType type) const
{
    // A name has at most one parameter of each type, so an entry whose name and type match is the one the
    // controller's index would find.
    const std::vector<AnimatorParameter>& parameters = controller->Parameters();
    for (const int recent : recentParameters)
    {
        if (recent >= 0)
        {
            const AnimatorParameter& parameter = parameters[static_cast<std::size_t>(recent)];
            if (parameter.type == type && parameter.name == name)
            {
                return recent;
            }
        }
    }
    const int index = controller->FindParameter(name, type);
    if (index >= 0)
    {
        recentParameters[nextRecentParameter] = index;
        nextRecentParameter = (nextRecentParameter + 1) % recentParameters.size();
    }
    return index;
}

// Setters come through this overload and can log; the const getters use the silent one, so polling
// a missing parameter writes nothing to the log.
int AnimatorRuntime::Parameter(std::string_view name, AnimatorParameterType type, bool warn)
{
    const int index = std::as_const(*this).Parameter(name, type);
    if (index < 0 && warn)
    {
        WarnOnce(name, "no parameter " + std::string(name) + " of that type");
    }
    return index;
}

// The name alone is the key, shared by parameters and states: a name missing as both is logged
// once.
void AnimatorRuntime::WarnOnce(std::string_view name, std::string_view what)
{
    if (std::find(warnedNames.begin(), warnedNames.end(), name) == warnedNames.end())
    {
        warnedNames.emplace_back(name);
        Log::Warning("anim", controller->SourceName() + ": " + std::string(what));
    }
}

bool AnimatorRuntime::SetTrigger(std::string_view name)
{
    const int index = Parameter(name, AnimatorParameterType::Trigger, true);
    if (index >= 0)
    {
        bools[static_cast<std::size_t>(index)] = 1;
    }
    return index >= 0;
}

bool AnimatorRuntime::ResetTrigger(std::string_view name)
{
    const int index = Parameter(name, AnimatorParameterType::Trigger, true);
    if (index >= 0)
    {
        bools[static_cast<std::size_t>(index)] = 0;
    }
    return index >= 0;
}

bool AnimatorRuntime::SetBool(std::string_view name, bool value)
{
    const int index = Parameter(name, AnimatorParameterType::Bool, true);
    if (index >= 0)
    {
        bools[static_cast<std::size_t>(index)] = static_cast<char>(value);
    }
    return index >= 0;
}

bool AnimatorRuntime::SetFloat(std::string_view name, float value)
{
    const int index = Parameter(name, AnimatorParameterType::Float, true);
    if (index >= 0)
    {
        floats[static_cast<std::size_t>(index)] = value;
    }
    return index >= 0;
}

bool AnimatorRuntime::GetBool(std::string_view name) const
{
    const int index = Parameter(name, AnimatorParameterType::Bool);
    return index >= 0 && bools[static_cast<std::size_t>(index)] != 0;
}

float AnimatorRuntime::GetFloat(std::string_view name) const
{
    const int index = Parameter(name, AnimatorParameterType::Float);
    return index >= 0 ? floats[static_cast<std::size_t>(index)] : 0.0f;
}

bool AnimatorRuntime::IsTriggerSet(std::string_view name) const
{
    const int index = Parameter(name, AnimatorParameterType::Trigger);
    return index >= 0 && bools[static_cast<std::size_t>(index)] != 0;
}

bool AnimatorRuntime::ConditionsHold(const AnimatorTransition& transition) const
{
    if (transition.exitTime)
    {
        const AnimatorState& state = controller->States()[static_cast<std::size_t>(current.state)];
        const double exitTime = *transition.exitTime;
        const double time = state.loop && exitTime < 1.0 ? current.time - std::floor(current.time) : current.time;
        if (time < exitTime)
        {
            return false;
        }
    }
    for (const AnimatorCondition& condition : transition.conditions)
    {
        const auto index = static_cast<std::size_t>(condition.parameter);
        switch (condition.kind)
        {
        case AnimatorConditionKind::TriggerSet:
            if (bools[index] == 0)
            {
                return false;
            }
            break;
        case AnimatorConditionKind::BoolEquals:
            if ((bools[index] != 0) != condition.boolValue)
            {
                return false;
            }
            break;
        case AnimatorConditionKind::FloatGreater:
            if (!(floats[index] > condition.threshold))
            {
                return false;
            }
            break;
        case AnimatorConditionKind::FloatLess:
            if (!(floats[index] < condition.threshold))
            {
                return false;
            }
            break;
        }
    }
    return true;
}

const AnimatorTransition* AnimatorRuntime::ChooseTransition() const
{
    // Most transitions wait on a trigger: an unset one rules the transition out before its conditions are read.
    const auto isGateOpen = [this](const AnimatorTransition& transition)
    { return transition.gateTrigger < 0 || bools[static_cast<std::size_t>(transition.gateTrigger)] != 0; };
    // The any-state list is long and mostly shut: its gates are read from a packed copy, and a transition
    // itself only once its gate is open.
    const std::vector<AnimatorTransition>& anyState = controller->AnyStateTransitions();
    for (std::size_t i = 0; i < anyStateGates.size(); ++i)
    {
        const int gate = anyStateGates[i];
        if (gate >= 0 && bools[static_cast<std::size_t>(gate)] == 0)
        {
            continue;
        }
        const AnimatorTransition& transition = anyState[i];
        if (transition.target == current.state && !transition.canTransitionToSelf)
        {
            continue;
        }
        if (ConditionsHold(transition))
        {
            return &transition;
        }
    }
    for (const AnimatorTransition& transition :
         controller->States()[static_cast<std::size_t>(current.state)].transitions)
    {
        if (isGateOpen(transition) && ConditionsHold(transition))
        {
            return &transition;
        }
    }
    return nullptr;
}

void AnimatorRuntime::StartTransition(const AnimatorTransition& transition)
{
    for (const AnimatorCondition& condition : transition.conditions)
    {
        if (condition.kind == AnimatorConditionKind::TriggerSet)
        {
            bools[static_cast<std::size_t>(condition.parameter)] = 0;
        }
    }
    NoteExit(current.state, step.exitHooks, step.leftStates);
    if (transition.duration <= 0.0f)
    {
        fade.reset();
    }
    else
    {
        Fade next;
        next.duration = transition.duration;
        if (fade && fade->cutDepth >= MaxCutFades)
        {
            // A fade cut short by another transition fades out from the blend shown at that moment.
            next.frozen = SamplePose();
        }
        else if (fade)
        {
            // The same blend, sampled when first wanted: neither the cut fade nor its target moves on from here.
            next.cutDepth = fade->cutDepth + 1;
            next.cutTo = current;
            next.cut = std::make_unique<Fade>(std::move(*fade));
        }
        else
        {
            next.from = current;
        }
        fade = std::move(next);
    }
    current = Playback{transition.target, 0.0, true};
}

// The caller picks the buffers: step for a transition, the pending lists for a jump made between
// steps. The index is recorded for every exit, the hooks only when the state asks for them.
void AnimatorRuntime::NoteExit(int state, std::vector<AnimatorExitHook>& hooks, std::vector<int>& left) const
{
    const AnimatorState& leaving = controller->States()[static_cast<std::size_t>(state)];
    if (leaving.notifyOnExit)
    {
        hooks.push_back({leaving.name, leaving.exitHooks});
    }
    left.push_back(state);
}

bool AnimatorRuntime::Play(std::string_view stateName, float normalizedTime)
{
    const int target = controller->FindState(stateName);
    if (target < 0)
    {
        WarnOnce(stateName, "no state " + std::string(stateName) + " to play");
        return false;
    }
    // Queued rather than written to step, which the next Advance clears before reporting. It must
    // come before current is replaced.
    NoteExit(current.state, pendingExitHooks, pendingLeftStates);
    fade.reset();
    // A negative start becomes 0, while one above 1 is kept as passes already done. Being fresh,
    // the state also fires events placed exactly at its start time.
    current = Playback{target, std::max(0.0, static_cast<double>(normalizedTime)), true};
    return true;
}

glm::vec3 AnimatorRuntime::Play(Playback& playback, float dt, bool collectEvents, bool wantsRootMotion)
{
    const AnimatorState& state = controller->States()[static_cast<std::size_t>(playback.state)];
    const AnimationClip& clip = controller->Clips()[static_cast<std::size_t>(state.clip)];
    const double from = playback.time;
    double to = from + static_cast<double>(dt) * state.speed / clip.length;
    if (state.loop)
    {
        to = std::min(to, from + MaxLoopPassesPerStep);
    }
    if (collectEvents)
    {
        CollectEvents(clip, state.loop, from, to, playback.isFresh);
    }
    playback.time = to;
    playback.isFresh = false;
    if (clip.rootKeys.empty())
    {
        return glm::vec3(0.0f);
    }
    if (!wantsRootMotion)
    {
        // The offset kept for the next step's start no longer belongs to where this one ended: the next step
        // that wants travel samples its start afresh, which gives the same offset.
        playback.rootSeconds = -1.0f;
        return glm::vec3(0.0f);
    }
    // Root offset change from `from` to `to`; each completed loop adds the clip's whole start-to-end change.
    const glm::vec3 start =
        RootOffsetAt(clip, ClipSeconds(clip, state.loop, from), playback.rootSeconds, playback.rootOffset);
    playback.rootSeconds = ClipSeconds(clip, state.loop, to);
    playback.rootOffset = clip.SampleRootOffset(playback.rootSeconds);
    const glm::vec3& end = playback.rootOffset;
    if (!state.loop)
    {
        return end - start;
    }
    const double wraps = std::floor(to) - std::floor(from);
    return end - start + clip.LoopRootDelta() * static_cast<float>(wraps);
}

// Covers the times after `from` up to and including `to`, so an event on the border of two steps
// fires once; includeStart adds the border itself on entry. Example: looping from 0.9 to 1.2 with
// an event at 0.1, pass 0 gives 0.1 (too early) and pass 1 gives 1.1, which fires. Time order
// within a pass follows the order of clip.events.
void AnimatorRuntime::CollectEvents(const AnimationClip& clip, bool loop, double from, double to, bool includeStart)
{
    if (clip.events.empty())
    {
        return;
    }
    // Pass k of the clip covers unwrapped times k..k+1; a clip that does not loop only has pass 0.
    const double firstPass = loop ? std::floor(from) : 0.0;
    const double lastPass = loop ? std::floor(to) : 0.0;
    for (double pass = firstPass; pass <= lastPass; pass += 1.0)
    {
        for (const ClipEvent& event : clip.events)
        {
            const double at = pass + event.normalizedTime;
            const bool afterStart = at > from || (includeStart && at == from);
            if (afterStart && at <= to)
            {
                step.events.push_back(event);
            }
        }
    }
}

const AnimatorStep& AnimatorRuntime::Advance(float dt, bool wantsRootMotion)
{
    step.events.clear();
    // Swapping keeps both buffers' capacity, so a steady frame allocates nothing.
    step.exitHooks.clear();
    step.leftStates.clear();
    step.exitHooks.swap(pendingExitHooks);
    step.leftStates.swap(pendingLeftStates);
    step.rootMotion = glm::vec3(0.0f);
    const float seconds = std::max(dt, 0.0f);

    if (const AnimatorTransition* transition = ChooseTransition())
    {
        StartTransition(*transition);
    }
    for (const int trigger : controller->States()[static_cast<std::size_t>(current.state)].dropTriggers)
    {
        bools[static_cast<std::size_t>(trigger)] = 0;
    }
    const glm::vec3 toDelta = Play(current, seconds, true, wantsRootMotion);
    if (!fade)
    {
        step.rootMotion = toDelta;
        return step;
    }
    const glm::vec3 fromDelta = fade->from ? Play(*fade->from, seconds, false, wantsRootMotion) : glm::vec3(0.0f);
    fade->elapsed += seconds;
    const float weight = std::min(fade->Weight(), 1.0f);
    step.rootMotion = fromDelta * (1.0f - weight) + toDelta * weight;
    if (weight >= 1.0f)
    {
        fade.reset();
    }
    return step;
}

std::string_view AnimatorRuntime::CurrentStateName() const
{
    return controller->States()[static_cast<std::size_t>(current.state)].name;
}

bool AnimatorRuntime::IsInState(std::string_view name) const
{
    return CurrentStateName() == name;
}

float AnimatorRuntime::NormalizedTime() const
{
    return static_cast<float>(current.time);
}

void AnimatorRuntime::SamplePlayback(const Playback& playback, JointMask joints, Pose& out) const
{
    const AnimatorState& state = controller->States()[static_cast<std::size_t>(playback.state)];
    const AnimationClip& clip = controller->Clips()[static_cast<std::size_t>(state.clip)];
    clip.Sample(ClipSeconds(clip, state.loop, playback.time), joints, out);
}

Pose AnimatorRuntime::SamplePose() const
{
    Pose pose;
    SamplePose(AllJoints, pose);
    return pose;
}

void AnimatorRuntime::SamplePose(JointMask joints, Pose& out) const
{
    if (fade)
    {
        SampleFade(*fade, current, joints, out);
    }
    else
    {
        SamplePlayback(current, joints, out);
    }
}

void AnimatorRuntime::SampleFade(const Fade& from, const Playback& to, JointMask joints, Pose& out) const
{
    SamplePlayback(to, joints, out);
    if (from.from)
    {
        Pose source;
        SamplePlayback(*from.from, joints, source);
        Pose::Blend(source, out, from.Weight(), joints, out);
    }
    else
    {
        Pose::Blend(FrozenPose(from), out, from.Weight(), joints, out);
    }
}

const Pose& AnimatorRuntime::FrozenPose(const Fade& cutFade) const
{
    if (!cutFade.frozen)
    {
        Pose blend;
        if (cutFade.cut && cutFade.cutTo)
        {
            SampleFade(*cutFade.cut, *cutFade.cutTo, AllJoints, blend);
        }
        cutFade.frozen = blend;
    }
    return *cutFade.frozen;
}

} // namespace engine
