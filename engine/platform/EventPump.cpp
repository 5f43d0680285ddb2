/*
 * Empties SDL's event queue and passes the input on: keys, buttons and sticks to the input mapper,
 * pointers, text and menu moves to the UI, and window state to the frame clock, Application and
 * Screen. Handle sorts the events and leaves window and controller ones to their own methods; a
 * quit or close only sets a flag, which Pump reports once the queue is empty. Pointer positions
 * are scaled to the size kept in Screen, so the constructor measures the window before the first
 * event.
 */
#include "engine/platform/EventPump.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputMapper.h"
#include "engine/ui/DragAxes.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
constexpr float kAxisRange = 32767.0f; // SDL reports axes as signed 16-bit values
} // namespace

EventPump::EventPump(SDL_Window* sdlWindow, InputMapper& inputMapper, FrameClock& frameClock, UiSystem* uiSystem)
    : window(sdlWindow), mapper(inputMapper), clock(frameClock), ui(uiSystem)
{
    // Touches arrive as finger events; SDL's mouse copies of them would press every widget twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction is switched off too: a mouse press copied as a finger event would
    // queue a second pointer.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    UpdateScreenSize();
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0)
    {
        Screen::SetDpi(dpi);
    }
    // The window may have been minimised before the pump existed, so the starting state is read
    // from its flags; later changes arrive as window events.
    const Uint32 flags = SDL_GetWindowFlags(window);
    clock.SetMinimised((flags & SDL_WINDOW_MINIMIZED) != 0);
    // Focused until told otherwise: without a window manager (a virtual display) no focus ever arrives,
    // and a game waiting for it would never start its clock.
    Application::SetFocused(true);
}

EventPump::~EventPump()
{
    for (auto& entry : controllers)
    {
        SDL_GameControllerClose(entry.second);
    }
    // Application's focus state is static and outlives this object, so it is put back to focused.
    Application::SetFocused(true);
}

// Drains the whole queue even after a quit event. The flag is not cleared here, so later calls
// keep returning false.
bool EventPump::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        Handle(event);
    }
    return !isQuitting;
}

// Sleeps for at most about the given time, and less when an event arrives. The null event pointer
// leaves that event in the queue for the next Pump. Rounding up turns 0.0004 seconds into 1
// millisecond instead of no wait at all; zero or negative times return at once.
void EventPump::Wait(double seconds)
{
    const int milliseconds = static_cast<int>(std::ceil(seconds * 1000.0));
    if (milliseconds > 0)
    {
        SDL_WaitEventTimeout(nullptr, milliseconds);
    }
}

void EventPump::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        isQuitting = true;
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const bool isDown = event.type == SDL_KEYDOWN;
        // The mapper hears only real changes of a key; the repeats SDL sends for a held key go to
        // the UI part alone.
        if (event.key.repeat == 0)
        {
            mapper.OnKey(event.key.keysym.sym, isDown);
        }
        if (ui != nullptr && isDown)
        {
            // Held keys repeat, so a held arrow walks the focus along a row.
            if (const UiNav* move = mapper.Map().MenuForKey(event.key.keysym.sym))
            {
                ui->QueueNavigation(*move);
            }
            // Separate from the menu move above, so one press can queue both. Typed characters are
            // not read here; they come as SDL_TEXTINPUT, with the keyboard layout already applied.
            switch (event.key.keysym.sym)
            {
            case SDLK_BACKSPACE:
                ui->QueueKey(UiKey::Backspace);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                ui->QueueKey(UiKey::Enter);
                break;
            case SDLK_ESCAPE:
                ui->QueueKey(UiKey::Escape);
                break;
            default:
                break;
            }
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (ui != nullptr)
        {
            ui->QueueText(event.text.text);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the left button points; touch copies carry SDL_TOUCH_MOUSEID and are dropped.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        {
            isMouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            // The mouse uses the fixed pointer id -1 for press, move and release, so that the
            // three belong to one pointer.
            QueuePointer(-1, isMouseDown ? PointerInput::Phase::Down : PointerInput::Phase::Up,
                         ToPixels(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        // A drag is a move with the button held; plain hovering means nothing to the touch-first UI.
        if (event.motion.which != SDL_TOUCH_MOUSEID && isMouseDown)
        {
            QueuePointer(-1, PointerInput::Phase::Move, ToPixels(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID)
        {
            DragAxes::AddScroll(static_cast<float>(event.wheel.y));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const PointerInput::Phase phase = event.type == SDL_FINGERDOWN ? PointerInput::Phase::Down
                                          : event.type == SDL_FINGERUP ? PointerInput::Phase::Up
                                                                       : PointerInput::Phase::Move;
        // Finger positions are 0..1 of the touch surface, which is the window on desktop and phone alike.
        const glm::vec2 position(event.tfinger.x * static_cast<float>(Screen::width()),
                                 event.tfinger.y * static_cast<float>(Screen::height()));
        QueuePointer(static_cast<int>(event.tfinger.fingerId), phase, position);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        HandleControllerEvent(event);
        break;
    default:
        break;
    }
}

void EventPump::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        clock.SetFocused(true);
        // The clock must be told first, because its answer to IsPaused decides what Application
        // hears. If the clock still counts as paused after the focus returns, Application stays
        // unfocused. The restore branch below follows the same order.
        Application::SetFocused(!clock.IsPaused());
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        clock.SetFocused(false);
        Application::SetFocused(false);
        // Keys let go while another window has the keyboard never report their release here.
        mapper.ReleaseAll();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        clock.SetMinimised(true);
        Application::SetFocused(false);
        mapper.ReleaseAll();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        clock.SetMinimised(false);
        Application::SetFocused(!clock.IsPaused());
        UpdateScreenSize();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateScreenSize();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        isQuitting = true;
        break;
    default:
        break;
    }
}

void EventPump::HandleControllerEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_CONTROLLERDEVICEADDED:
    {
        // For this event `which` is the device index; every later event names the instance id.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (pad == nullptr)
        {
            Log::Warning("input", std::string("cannot open a controller: ") + SDL_GetError());
            break;
        }
        // The map is keyed by instance id, the number that the later removal, button and axis
        // events carry.
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (controllers.contains(id))
        {
            SDL_GameControllerClose(pad); // this pad is open already; keep one handle per pad
            break;
        }
        controllers[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        Log::Info("input", std::string("controller connected: ") + (name != nullptr ? name : "unnamed"));
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
    {
        const int id = event.cdevice.which;
        mapper.OnControllerRemoved(id);
        if (auto it = controllers.find(id); it != controllers.end())
        {
            SDL_GameControllerClose(it->second);
            controllers.erase(it);
            Log::Info("input", "controller disconnected");
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        mapper.OnButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        if (const UiNav* move = mapper.Map().MenuForButton(event.cbutton.button);
            move != nullptr && ui != nullptr && event.type == SDL_CONTROLLERBUTTONDOWN)
        {
            ui->QueueNavigation(*move);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
    {
        // The negative end of a signed 16-bit axis is -32768, which divides to about -1.00003, so
        // the clamp brings it back to -1.
        const float value = std::clamp(static_cast<float>(event.caxis.value) / kAxisRange, -1.0f, 1.0f);
        mapper.OnAxis(event.caxis.which, event.caxis.axis, value);
        StickToMenu(event.caxis.which, event.caxis.axis, value);
        break;
    }
    default:
        break;
    }
}

void EventPump::StickToMenu(int controllerId, int axis, float value)
{
    // The stick steps the focus once per push: past kStickStep it moves, and it must come back under
    // kStickRearm before it moves again.
    constexpr float kStickStep = 0.6f;
    constexpr float kStickRearm = 0.3f;
    if (ui == nullptr || (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY))
    {
        return;
    }
    // Each controller and axis pair has its own state, which starts as false on first use, so a
    // diagonal push can step the focus on both axes.
    bool& isPushed = stickPushed[{controllerId, axis}];
    // The samples 0.7, 0.5, 0.65, 0.2, 0.7 queue two moves, one for the first and one for the
    // last. The gap between the two limits stops a stick trembling around 0.6 from stepping again
    // and again. A swing from 0.7 to -0.7 with no sample under 0.3 in between queues no second
    // move.
    if (!isPushed && std::abs(value) > kStickStep)
    {
        isPushed = true;
        const bool isHorizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
        // The device's y grows downwards.
        ui->QueueNavigation(isHorizontal ? (value < 0.0f ? UiNav::Left : UiNav::Right)
                                         : (value < 0.0f ? UiNav::Up : UiNav::Down));
    }
    else if (isPushed && std::abs(value) < kStickRearm)
    {
        isPushed = false;
    }
}

void EventPump::QueuePointer(int pointerId, PointerInput::Phase phase, glm::vec2 position)
{
    if (ui == nullptr)
    {
        return;
    }
    PointerInput input;
    input.pointerId = pointerId;
    input.phase = phase;
    input.position = position;
    ui->QueuePointer(input);
}

void EventPump::UpdateScreenSize()
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // A zero size is ignored, so Screen keeps the last usable one and pointer scaling does not
    // collapse every position to 0.
    if (width > 0 && height > 0)
    {
        Screen::SetSize(width, height);
    }
}

// SDL reports the mouse in window units, which can differ from drawable pixels on a high-density
// display. With a window 1280 wide and a drawable 2560 wide, x = 640 becomes 640 * 2560 / 1280 =
// 1280. If the window reports no size, the position is returned unscaled, which avoids a division
// by zero.
glm::vec2 EventPump::ToPixels(int x, int y) const
{
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0)
    {
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    return {static_cast<float>(x) * static_cast<float>(Screen::width()) / static_cast<float>(windowWidth),
            static_cast<float>(y) * static_cast<float>(Screen::height()) / static_cast<float>(windowHeight)};
}

} // namespace engine
