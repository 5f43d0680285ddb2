#pragma once
// Which keyboard key and which controller input means which action or direction. Loaded at start from
// content/input.json; the names in that file are SDL's key names ("J", "Left Shift", "Escape") and
// controller button names ("a", "x", "leftshoulder", "start", "dpup", plus "lefttrigger"/"righttrigger").
// A binding's target is an action name or one of the four move directions ("Move Left", ...).

#include "engine/ui/PointerInput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine
{

enum class MoveDirection
{
    None, ///< the binding names an action
    Left,
    Right,
    Up,
    Down,
};

struct InputBinding
{
    std::string action; ///< set when move is None
    MoveDirection move = MoveDirection::None;
};

class InputMap
{
public:
    using KeyCode = std::int32_t;

    /// Arrows/WASD move, J punch, K kick, Space jump, Shift run, L defend, Esc pause; on a controller the
    /// d-pad moves, a jump, x punch, y and b kick, left shoulder run, right shoulder defend, start pause.
    [[nodiscard]] static InputMap Defaults();
    /// The map a mapping document describes; nullopt with one line in `error` naming the section and the
    /// entry at fault when the document is not a valid mapping.
    [[nodiscard]] static std::optional<InputMap> FromJson(const nlohmann::json& doc, std::string* error);
    /// Reads a mapping file; when it is missing or invalid, logs one error naming the file and the fault and
    /// returns the defaults.
    [[nodiscard]] static InputMap LoadOrDefaults(const std::string& path);

    /// SDL key code for a key name, or nullopt for a name SDL does not know. Needs no video subsystem.
    [[nodiscard]] static std::optional<KeyCode> KeyFromName(std::string_view name);
    /// Controller button code for a button name, or nullopt.
    [[nodiscard]] static std::optional<int> ButtonFromName(std::string_view name);
    /// Controller axis code for an axis name ("leftx", "lefty", "lefttrigger", ...), or nullopt.
    [[nodiscard]] static std::optional<int> AxisFromName(std::string_view name);

    [[nodiscard]] const InputBinding* ForKey(KeyCode key) const;
    [[nodiscard]] const InputBinding* ForButton(int button) const;
    /// A trigger pulled past half way counts as a pressed button.
    [[nodiscard]] const InputBinding* ForTrigger(int axis) const;
    /// Stick deflection (0..1) under which the left stick reads as centred.
    [[nodiscard]] float StickDeadZone() const { return stickDeadZone; }
    /// The menu move a key or controller button makes ("menuKeys" and "menuButtons" of the file), or null.
    [[nodiscard]] const UiNav* MenuForKey(KeyCode key) const;
    [[nodiscard]] const UiNav* MenuForButton(int button) const;

    void BindKey(KeyCode key, InputBinding binding) { keys[key] = std::move(binding); }
    void BindButton(int button, InputBinding binding) { buttons[button] = std::move(binding); }
    void BindTrigger(int axis, InputBinding binding) { triggers[axis] = std::move(binding); }

private:
    static bool ReadMenuSections(const nlohmann::json& doc, InputMap& map, std::string* error);

    std::unordered_map<KeyCode, InputBinding> keys;
    std::unordered_map<int, InputBinding> buttons;
    std::unordered_map<int, InputBinding> triggers;
    std::unordered_map<KeyCode, UiNav> menuKeys;
    std::unordered_map<int, UiNav> menuButtons;
    float stickDeadZone = 0.2f; // about where worn sticks stop drifting
};

} // namespace engine
