#pragma once
// Turns raw keyboard and controller state into InputActions through an InputMap. An action is held while
// any key or button bound to it is down, so two devices pressing "Run" release it only when both let go.
// The direction is the bound keys and d-pads (diagonals shortened to length 1) plus the strongest left
// stick beyond its dead zone, clamped to length 1. Owned by App; feeds the engine's InputActions.

#include "engine/platform/InputMap.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine
{

class InputActions;

class InputMapper
{
public:
    /// `actions` is not owned and must outlive the mapper.
    InputMapper(InputMap map, InputActions& actions);

    /// A key went down or up. Key repeats (a down for a key already down) change nothing.
    void OnKey(InputMap::KeyCode key, bool isDown);
    /// A button of controller `controllerId` went down or up.
    void OnButton(int controllerId, int button, bool isDown);
    /// An axis of a controller moved; `value` is -1..1 as the device reports it (stick y grows downwards),
    /// triggers 0..1.
    void OnAxis(int controllerId, int axis, float value);
    /// The controller is gone: whatever it held is released.
    void OnControllerRemoved(int controllerId);
    /// Forgets every key and button held, e.g. when the window loses focus and will miss their releases.
    void ReleaseAll();

    [[nodiscard]] const InputMap& Map() const { return map; }

private:
    // Which physical input holds a binding: (device, code); the keyboard is device kKeyboard.
    using Source = std::tuple<int, int, int>; // device, kind (key, button, trigger), code
    static constexpr int kKeyboard = -1;

    void SetSource(const Source& source, const InputBinding* binding, bool isDown);
    void UpdateDirection();

    InputMap map;
    InputActions& actions;
    std::map<std::string, std::set<Source>> holders; // per action or move name, the inputs holding it
    std::map<Source, InputBinding> heldBy;           // per input, what it holds
    std::unordered_map<int, glm::vec2> sticks;       // per controller, raw left stick (y up)
};

} // namespace engine
