#pragma once
// The definition of an animation state machine: parameters, clips, states and transitions, loaded from one
// JSON file in content/anim/. Immutable once loaded and shared by every AnimatorRuntime that plays it.
//
// File layout. Clips sit inline in "clips" and/or in clip files listed in "clipFiles" (paths relative to the
// controller's folder, for example "clips/Fighter.json", each holding {"clips": [...]}), so several controllers
// can share one clip set:
//   "clipFiles": ["clips/Fighter.json"],
//   "parameters": [ {"name": "Punch1", "type": "trigger"}, {"name": "Run", "type": "bool", "default": false},
//                   {"name": "MovementSpeed", "type": "float", "default": 0} ],
//   "clips": [ {"name": "Idle", "length": 2.0, "loop": true,
//               "joints": {"spine": [[0, 2, 0, 0], [1, 4, 0, 0]]},        keys are [seconds, x, y, z] in degrees
//               "root": [[0, 0, 0, 0], [1, 0, -0.02, 0]],                 keys are [seconds, x, y, z] in metres
//               "events": [{"time": 0.5, "op": "PlaySFX", "string": "FootStep"}]} ],   time is 0..1 of length;
//                                                                         an argument is "int", "float" or "string"
//   "states": [ {"name": "Idle", "clip": "Idle", "speed": 1, "loop": true, "notifyOnExit": false,
//                "exitHooks": ["Ready"], "dropTriggers": ["Idle"], "transitions": [TRANSITION...]} ],
//   "defaultState": "Idle",                                               first state when absent
//   "anyState": [TRANSITION...]
// TRANSITION: {"to": "Walk", "when": [CONDITION...], "exitTime": 0.9, "duration": 0.1, "canTransitionToSelf": false}
//   exitTime is normalised (optional), duration is the cross-fade in seconds (default 0.1), canTransitionToSelf
//   is for any-state transitions only (default false). A transition needs a condition or an exit time.
// CONDITION: {"param": "Hit1"} (trigger set), {"param": "Run", "equals": true}, {"param": "MovementSpeed",
//   "greater": 0.1} or {"param": "MovementSpeed", "less": 0.1}. All conditions of a transition must hold.
//   A trigger may share its name with a bool or a float (the player and the enemies of one controller use
//   "Defend" as a held bool and as a one-shot trigger); the form of a condition says which one it tests.
// dropTriggers lists triggers the state resets at each step while it plays: orders that mean "stay where you
//   are" (an "Idle" fired while idling) would otherwise wait and cut short the next state that reacts to them.
// Unknown fields are errors, so a misspelt key never silently falls back to a default.

#include "engine/anim/AnimationClip.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class AnimatorController;

/// What a load gives back: the controller, or an empty one and a message naming the file and the field.
struct AnimatorControllerLoad
{
    std::shared_ptr<const AnimatorController> controller;
    std::string error;

    [[nodiscard]] explicit operator bool() const noexcept { return controller != nullptr; }
};

enum class AnimatorParameterType
{
    Trigger,
    Bool,
    Float,
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
};

enum class AnimatorConditionKind
{
    TriggerSet,
    BoolEquals,
    FloatGreater,
    FloatLess,
};

struct AnimatorCondition
{
    /// Index into AnimatorController::Parameters().
    int parameter = 0;
    AnimatorConditionKind kind = AnimatorConditionKind::TriggerSet;
    bool boolValue = false;
    float threshold = 0.0f;
};

struct AnimatorTransition
{
    /// Index into AnimatorController::States().
    int target = 0;
    std::vector<AnimatorCondition> conditions;
    /// Normalised time of the source state after which the transition may run; empty for none. On a looping
    /// state an exit time below 1 is met in every loop once the loop has passed it.
    std::optional<float> exitTime;
    /// Cross-fade length in seconds; 0 switches at once.
    float duration = 0.1f;
    /// Any-state transitions only: may restart the state that is already playing.
    bool canTransitionToSelf = false;
    /// A trigger among the conditions (the first), or -1: while it is unset the transition cannot run, so the
    /// runtime passes it by with one test. Filled by the loader.
    int gateTrigger = -1;
};

struct AnimatorState
{
    std::string name;
    /// Index into AnimatorController::Clips().
    int clip = 0;
    /// Playback rate; 0 holds the clip's first frame.
    float speed = 1.0f;
    bool loop = false;
    /// When set, leaving the state reports it with its exit hooks (message names such as "Ready").
    bool notifyOnExit = false;
    std::vector<std::string> exitHooks;
    /// Indices of the triggers this state resets while it plays.
    std::vector<int> dropTriggers;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController
{
public:
    /// Reads and checks a controller file. On failure the message ("<file>: <field>: <problem>") is also
    /// logged as an error in category "anim".
    [[nodiscard]] static AnimatorControllerLoad LoadFile(const std::string& path);
    /// The same from text already in memory; `sourceName` stands for the file in messages.
    [[nodiscard]] static AnimatorControllerLoad Parse(std::string_view text, std::string_view sourceName);

    [[nodiscard]] const std::string& SourceName() const noexcept { return sourceName; }
    [[nodiscard]] const std::vector<AnimatorParameter>& Parameters() const noexcept { return parameters; }
    [[nodiscard]] const std::vector<AnimationClip>& Clips() const noexcept { return clips; }
    [[nodiscard]] const std::vector<AnimatorState>& States() const noexcept { return states; }
    [[nodiscard]] const std::vector<AnimatorTransition>& AnyStateTransitions() const noexcept
    {
        return anyStateTransitions;
    }
    [[nodiscard]] int DefaultState() const noexcept { return defaultState; }

    /// Index of the named parameter, state or clip; -1 when there is none. A name shared by a trigger and a
    /// value parameter finds the one declared first; the typed form finds exactly one.
    [[nodiscard]] int FindParameter(std::string_view name) const;
    [[nodiscard]] int FindParameter(std::string_view name, AnimatorParameterType type) const;
    [[nodiscard]] int FindState(std::string_view name) const;
    [[nodiscard]] int FindClip(std::string_view name) const;

private:
    friend class AnimatorControllerReader;

    std::string sourceName;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;
    std::map<std::string, int, std::less<>> parameterIndex;
    /// One index per parameter type, so a trigger and a bool may share a name.
    std::array<std::map<std::string, int, std::less<>>, 3> typedParameterIndex;
    std::map<std::string, int, std::less<>> stateIndex;
    std::map<std::string, int, std::less<>> clipIndex;
};

} // namespace engine
