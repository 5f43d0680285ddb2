#pragma once
// Drains SDL's event queue once per frame and hands each event to whoever handles it: keys and controllers
// to the InputMapper, mouse, touch and text to the UI, focus and minimise to the FrameClock and Application,
// resizes to Screen, window close to the loop. Opens controllers as they are plugged in and closes them on
// removal. Owned by App in windowed runs; SDL's video subsystem must be running.

#include "engine/ui/PointerInput.h"

#include <map>
#include <unordered_map>
#include <utility>

#include <glm/glm.hpp>

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine
{

class FrameClock;
class InputMapper;
class UiSystem;

class EventPump
{
public:
    /// None of the arguments is owned; `ui` may be null (then pointer and text events are dropped).
    EventPump(SDL_Window* window, InputMapper& mapper, FrameClock& clock, UiSystem* ui);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Handles every event waiting. Returns false once the window was closed or the program asked to quit.
    bool Pump();
    /// Blocks for at most `seconds` or until an event arrives (events are left queued for Pump).
    static void Wait(double seconds);

private:
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleControllerEvent(const SDL_Event& event);
    void QueuePointer(int pointerId, PointerInput::Phase phase, glm::vec2 position);
    /// The left stick moves the menu focus like the d-pad, one step per push.
    void StickToMenu(int controllerId, int axis, float value);
    void UpdateScreenSize();
    /// Window coordinates (what mouse events carry) to drawable pixels (what the UI lays out in).
    [[nodiscard]] glm::vec2 ToPixels(int x, int y) const;

    SDL_Window* window;
    InputMapper& mapper;
    FrameClock& clock;
    UiSystem* ui;
    std::unordered_map<int, _SDL_GameController*> controllers; // by joystick instance id
    std::map<std::pair<int, int>, bool> stickPushed;           // by controller and axis: past the menu step
    bool isMouseDown = false;
    bool isQuitting = false;
};

} // namespace engine
