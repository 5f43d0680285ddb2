/*
 * Keeps two copies of the controls: what callers have requested, and what the current frame sees.
 * Press and Release update the requested set and queue a change, while OnInput moves the queue
 * into the frame's sets and calls the listeners. Queries read only the frame's copy, so answers
 * change only inside OnInput.
 */
#include "engine/platform/InputActions.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine
{

// Before physics (100): the frame's input is settled before anything else of the frame runs.
INK_REGISTER_SYSTEM(InputActions, 10);

namespace
{
glm::vec2 ClampLength(glm::vec2 v)
{
    const float length = glm::length(v);
    // Only NaN differs from itself. Otherwise (3, 4) has length 5 and becomes (0.6, 0.8), while
    // shorter vectors pass unchanged.
    if (!(length == length))
    {
        return glm::vec2(0.0f); // NaN from a broken device reading
    }
    return length > 1.0f ? v / length : v;
}
} // namespace

void InputActions::Press(std::string_view action)
{
    if (requestedHeld.emplace(action).second)
    {
        pending.push_back({std::string(action), true});
    }
}

void InputActions::Release(std::string_view action)
{
    // The set does not count presses, so one release ends the action however often it was pressed.
    if (auto it = requestedHeld.find(std::string(action)); it != requestedHeld.end())
    {
        requestedHeld.erase(it);
        pending.push_back({std::string(action), false});
    }
}

void InputActions::SetDirection(glm::vec2 value)
{
    requestedDirection = ClampLength(value);
}

void InputActions::ReleaseAll()
{
    // Iterates over a copy, because Release erases from requestedHeld.
    for (const std::string& action : std::vector<std::string>(requestedHeld.begin(), requestedHeld.end()))
    {
        Release(action);
    }
    requestedDirection = glm::vec2(0.0f);
}

bool InputActions::WasPressed(std::string_view action) const
{
    return pressedThisFrame.contains(std::string(action));
}

bool InputActions::IsHeld(std::string_view action) const
{
    return held.contains(std::string(action));
}

bool InputActions::WasReleased(std::string_view action) const
{
    return releasedThisFrame.contains(std::string(action));
}

int InputActions::AddListener(Listener listener)
{
    const int id = nextListenerId++;
    listeners.emplace_back(id, std::move(listener));
    return id;
}

void InputActions::RemoveListener(int id)
{
    for (auto& entry : listeners)
    {
        if (entry.first == id)
        {
            entry.first = 0; // dropped after the current dispatch, so iteration stays valid
        }
    }
}

void InputActions::Dispatch(const InputActionEvent& event)
{
    // Index loop: listeners added during the call are appended and called too, removed ones skipped.
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        if (listeners[i].first == 0)
        {
            continue;
        }
        // Copied, because a listener that adds another may reallocate the vector while it runs.
        Listener call = listeners[i].second;
        try
        {
            call(event);
        }
        catch (const std::exception& e)
        {
            Log::Error("input", "an input listener failed on \"" + event.action + "\": " + e.what());
        }
    }
}

void InputActions::OnInput()
{
    pressedThisFrame.clear();
    releasedThisFrame.clear();
    std::vector<Change> changes;
    // Changes that listeners request during dispatch land in the emptied queue and wait for the
    // next frame.
    changes.swap(pending);
    for (const Change& change : changes)
    {
        if (change.isPress)
        {
            // State is set before dispatch, so listeners that query it see the new value.
            held.insert(change.action);
            pressedThisFrame.insert(change.action);
            Dispatch({InputActionEvent::Kind::Press, change.action, direction});
        }
        else
        {
            held.erase(change.action);
            releasedThisFrame.insert(change.action);
            Dispatch({InputActionEvent::Kind::Release, change.action, direction});
        }
    }
    // Handled last, so the press and release events above still carry the previous direction.
    if (requestedDirection != direction)
    {
        direction = requestedDirection;
        Dispatch({InputActionEvent::Kind::Direction, "", direction});
    }
    // Removed entries are erased only here, once no Dispatch loop is indexing the list.
    std::erase_if(listeners, [](const auto& entry) { return entry.first == 0; });
}

} // namespace engine
