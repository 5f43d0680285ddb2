/*
 * Turns key, button and axis events into action presses, action releases and a direction vector.
 * Keys, buttons and triggers funnel into SetSource, which keeps two tables in step: what each
 * physical input holds, and which inputs hold each name. Left stick movement bypasses those tables
 * and is stored per controller. UpdateDirection then rebuilds the whole vector from the held moves
 * and the stored sticks, so no direction change is accumulated between events.
 */
#include "engine/platform/InputMapper.h"

#include "engine/platform/InputActions.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine
{
namespace
{

// Part of a Source's identity, so a button and a trigger axis with the same number on one
// controller stay separate inputs.
enum SourceKind
{
    kKey,
    kButton,
    kTrigger,
};

// A trigger counts as pressed past half travel and as released under a quarter, so a finger resting
// near the threshold does not chatter.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.25f;

const char* MoveName(MoveDirection move)
{
    switch (move)
    {
    case MoveDirection::Left:
        return "Move Left";
    case MoveDirection::Right:
        return "Move Right";
    case MoveDirection::Up:
        return "Move Up";
    case MoveDirection::Down:
        return "Move Down";
    case MoveDirection::None:
        break;
    }
    return "";
}

// Moves and actions share the holders table, so a move needs a text key too; UpdateDirection looks
// it up by the same MoveName text.
std::string TargetName(const InputBinding& binding)
{
    return binding.move == MoveDirection::None ? binding.action : MoveName(binding.move);
}

} // namespace

InputMapper::InputMapper(InputMap inputMap, InputActions& target) : map(std::move(inputMap)), actions(target) {}

void InputMapper::OnKey(InputMap::KeyCode key, bool isDown)
{
    SetSource({kKeyboard, kKey, key}, map.ForKey(key), isDown);
}

void InputMapper::OnButton(int controllerId, int button, bool isDown)
{
    SetSource({controllerId, kButton, button}, map.ForButton(button), isDown);
}

void InputMapper::OnAxis(int controllerId, int axis, float value)
{
    if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY)
    {
        glm::vec2& stick = sticks[controllerId];
        if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        {
            stick.x = value;
        }
        else
        {
            stick.y = -value; // the device's y grows downwards, the game's upwards
        }
        UpdateDirection();
        return;
    }
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
    {
        const Source source{controllerId, kTrigger, axis};
        // heldBy doubles as the trigger's pressed state: 0.6 presses, a drop to 0.4 changes
        // nothing, and 0.2 releases.
        const bool isDown = heldBy.contains(source);
        if (!isDown && value > kTriggerPress)
        {
            SetSource(source, map.ForTrigger(axis), true);
        }
        else if (isDown && value < kTriggerRelease)
        {
            SetSource(source, map.ForTrigger(axis), false);
        }
    }
}

void InputMapper::OnControllerRemoved(int controllerId)
{
    // Sources are copied out first because SetSource erases from heldBy, which would invalidate
    // the iterator of a loop over it.
    std::vector<Source> owned;
    for (const auto& entry : heldBy)
    {
        if (std::get<0>(entry.first) == controllerId)
        {
            owned.push_back(entry.first);
        }
    }
    for (const Source& source : owned)
    {
        SetSource(source, nullptr, false);
    }
    sticks.erase(controllerId);
    // Needed even after the releases above: they ran while the stick was still stored, and there
    // may have been none.
    UpdateDirection();
}

void InputMapper::ReleaseAll()
{
    // With the tables empty, a late up event for an input that was down finds no entry and is
    // ignored.
    heldBy.clear();
    holders.clear();
    sticks.clear();
    actions.ReleaseAll();
}

void InputMapper::SetSource(const Source& source, const InputBinding* binding, bool isDown)
{
    if (isDown)
    {
        if (binding == nullptr || heldBy.contains(source))
        {
            return; // unbound, or a repeat of an input already down
        }
        const std::string name = TargetName(*binding);
        heldBy[source] = *binding;
        std::set<Source>& set = holders[name];
        set.insert(source);
        // Only the first holder presses the action; moves reach the game through UpdateDirection
        // instead.
        if (binding->move == MoveDirection::None && set.size() == 1)
        {
            actions.Press(name);
        }
    }
    else
    {
        // The release goes to what this input pressed, whatever it is bound to now.
        auto it = heldBy.find(source);
        if (it == heldBy.end())
        {
            return;
        }
        // Copied because erasing the entry below destroys the binding that the iterator refers to.
        const InputBinding held = it->second;
        const std::string name = TargetName(held);
        heldBy.erase(it);
        std::set<Source>& set = holders[name];
        set.erase(source);
        if (set.empty())
        {
            // UpdateDirection tests only whether a name is present, so an empty set left here
            // would keep the move held.
            holders.erase(name);
            if (held.move == MoveDirection::None)
            {
                actions.Release(name);
            }
        }
    }
    UpdateDirection();
}

void InputMapper::UpdateDirection()
{
    auto isHeld = [&](MoveDirection move) { return holders.contains(MoveName(move)) ? 1.0f : 0.0f; };
    glm::vec2 digital(isHeld(MoveDirection::Right) - isHeld(MoveDirection::Left),
                      isHeld(MoveDirection::Up) - isHeld(MoveDirection::Down));
    // Right and Up together give (1, 1), length about 1.41, shortened to about (0.71, 0.71);
    // opposite moves cancel to 0.
    if (glm::length(digital) > 1.0f)
    {
        digital = glm::normalize(digital);
    }

    // The strongest stick wins, rescaled so the edge of the dead zone reads as 0 and full tilt as 1.
    const float deadZone = map.StickDeadZone();
    glm::vec2 analogue(0.0f);
    float strongest = deadZone;
    for (const auto& entry : sticks)
    {
        const float length = glm::length(entry.second);
        if (length > strongest)
        {
            strongest = length;
            // With a dead zone of 0.2, a length of 0.6 scales to 0.4 / 0.8 = 0.5. The cap matters
            // for sticks that report corners longer than 1.
            const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
            analogue = entry.second / length * scaled;
        }
    }
    actions.SetDirection(digital + analogue);
}

} // namespace engine
