#pragma once
// The player's controls as the game sees them: a direction (x right, y up, length at most 1) and named
// actions ("Punch", "Kick", "Jump", "Run", "Defend", "Pause") that are pressed, held or released. Devices
// (through InputMapper) and tests call Press/Release/SetDirection at any time; the changes take effect in
// the input stage of the next engine frame, where the frame's pressed/released flags are set and the
// listeners are called. An engine system, so every Engine has one: `Engine::Get().GetSystem<InputActions>()`.

#include "engine/core/Engine.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

namespace engine
{

struct InputActionEvent
{
    enum class Kind
    {
        Press,
        Release,
        Direction, ///< the direction changed; `direction` holds the new one, `action` is empty
    };
    Kind kind = Kind::Press;
    std::string action;
    glm::vec2 direction{0.0f};
};

class InputActions : public EngineSystem
{
public:
    using Listener = std::function<void(const InputActionEvent&)>;

    /// The action starts being held from the next frame on. Pressing a held action again does nothing.
    void Press(std::string_view action);
    /// The action stops being held from the next frame on. Releasing an action that is not held does nothing.
    void Release(std::string_view action);
    /// The direction from the next frame on; longer vectors are shortened to length 1.
    void SetDirection(glm::vec2 direction);
    /// Releases every held action and zeroes the direction, e.g. when the window loses the keyboard.
    void ReleaseAll();

    /// True in the frame the action went down.
    [[nodiscard]] bool WasPressed(std::string_view action) const;
    [[nodiscard]] bool IsHeld(std::string_view action) const;
    /// True in the frame the action went up (also when it went down in the same frame).
    [[nodiscard]] bool WasReleased(std::string_view action) const;
    [[nodiscard]] glm::vec2 Direction() const { return direction; }

    /// Called for every press, release and direction change, in order. Returns an id for RemoveListener.
    /// Listeners may add or remove listeners; a listener removed during a call is not called again.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    /// Applies the changes made since the last frame; the engine calls it first in each frame.
    void OnInput() override;

private:
    struct Change
    {
        std::string action;
        bool isPress = false;
    };
    void Dispatch(const InputActionEvent& event);

    std::vector<Change> pending;
    // What Press/Release have asked for so far, so repeated presses from one device queue nothing.
    std::unordered_set<std::string> requestedHeld;
    glm::vec2 requestedDirection{0.0f};

    std::unordered_set<std::string> held;
    std::unordered_set<std::string> pressedThisFrame;
    std::unordered_set<std::string> releasedThisFrame;
    glm::vec2 direction{0.0f};

    std::vector<std::pair<int, Listener>> listeners;
    int nextListenerId = 1;
};

} // namespace engine
