/*
 * Turns a JSON mapping document into lookup tables from SDL key, button and trigger codes to game
 * bindings, and from key and button codes to menu moves. The built-in controls and a mapping file
 * both go through FromJson, so one set of checks covers them. FromJson fills a fresh map section
 * by section and gives up at the first fault, which Fail writes to the caller's error string.
 * LoadOrDefaults logs that fault and falls back to the whole built-in map, so a partly read file
 * is never used. After loading, the For... and MenuFor... lookups only search the tables and
 * return null for an unbound input.
 */
#include "engine/platform/InputMap.h"

#include "engine/core/Log.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

namespace engine
{
namespace
{

// The built-in mapping, in the file format, so the defaults and content/input.json read the same way.
constexpr const char* kDefaultMapping = R"({
    "keys": {
        "Left": "Move Left", "A": "Move Left", "Right": "Move Right", "D": "Move Right",
        "Up": "Move Up", "W": "Move Up", "Down": "Move Down", "S": "Move Down",
        "J": "Punch", "K": "Kick", "Space": "Jump", "Left Shift": "Run", "Right Shift": "Run",
        "L": "Defend", "Escape": "Pause"
    },
    "buttons": {
        "dpleft": "Move Left", "dpright": "Move Right", "dpup": "Move Up", "dpdown": "Move Down",
        "x": "Punch", "y": "Kick", "b": "Kick", "a": "Jump",
        "leftshoulder": "Run", "rightshoulder": "Defend", "start": "Pause"
    },
    "menuKeys": {
        "Up": "Up", "W": "Up", "Down": "Down", "S": "Down", "Left": "Left", "A": "Left", "Right": "Right", "D": "Right",
        "Return": "Submit", "Keypad Enter": "Submit", "Space": "Submit", "Escape": "Back"
    },
    "menuButtons": {
        "dpup": "Up", "dpdown": "Down", "dpleft": "Left", "dpright": "Right", "a": "Submit", "b": "Back"
    },
    "stickDeadZone": 0.2
})";

// The match is exact and case-sensitive: "Up" gives UiNav::Up, while "up" gives nullopt, which
// ReadMenuSections reports as an error.
std::optional<UiNav> MenuMoveFor(const std::string& target)
{
    static const std::pair<const char*, UiNav> moves[] = {
        {"Up", UiNav::Up},       {"Down", UiNav::Down},     {"Left", UiNav::Left},
        {"Right", UiNav::Right}, {"Submit", UiNav::Submit}, {"Back", UiNav::Back},
    };
    for (const auto& [name, move] : moves)
    {
        if (target == name)
        {
            return move;
        }
    }
    return std::nullopt;
}

constexpr float kMaxDeadZone = 0.9f; // a larger dead zone leaves no usable stick travel

// Any target other than the four move names is taken as an action name without a check. "Move
// Left" becomes {"", Left} and "Punch" becomes {"Punch", None}, but "move left" becomes an action
// called "move left".
InputBinding BindingFor(const std::string& target)
{
    static const std::pair<const char*, MoveDirection> moves[] = {
        {"Move Left", MoveDirection::Left},
        {"Move Right", MoveDirection::Right},
        {"Move Up", MoveDirection::Up},
        {"Move Down", MoveDirection::Down},
    };
    for (const auto& [name, move] : moves)
    {
        if (target == name)
        {
            return InputBinding{"", move};
        }
    }
    return InputBinding{target, MoveDirection::None};
}

// Returns false in every case so that a bool reader can report and leave in one statement. A null
// `error` drops the message but still fails.
bool Fail(std::string* error, std::string message)
{
    if (error != nullptr)
    {
        *error = Log::OneLine(message); // names from the file may hold any bytes
    }
    return false;
}

/// Reads one "name": "target" section; `bind` resolves the name and stores the binding, false if unknown.
bool ReadSection(const nlohmann::json& doc, const char* section,
                 const std::function<bool(const std::string&, InputBinding)>& bind, std::string* error)
{
    // Sections are optional, so an absent one counts as read and binds nothing.
    if (!doc.contains(section))
    {
        return true;
    }
    const nlohmann::json& entries = doc.at(section);
    if (!entries.is_object())
    {
        return Fail(error, std::string("\"") + section + "\" must be an object of name: action");
    }
    for (const auto& [name, target] : entries.items())
    {
        // The type test has to come first, because get<std::string>() throws on a value that is
        // not a string.
        if (!target.is_string() || target.get<std::string>().empty())
        {
            return Fail(error, std::string(section) + "." + name + ": the action must be a non-empty string");
        }
        if (!bind(name, BindingFor(target.get<std::string>())))
        {
            return Fail(error, std::string(section) + "." + name + ": unknown name \"" + name + "\"");
        }
    }
    return true;
}

} // namespace

std::optional<InputMap::KeyCode> InputMap::KeyFromName(std::string_view name)
{
    // SDL needs a null-terminated string, which a string_view does not promise, hence the copy.
    const std::string text(name);
    const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    if (key == SDLK_UNKNOWN)
    {
        return std::nullopt;
    }
    return static_cast<KeyCode>(key);
}

std::optional<int> InputMap::ButtonFromName(std::string_view name)
{
    const std::string text(name);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(text.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID)
    {
        return std::nullopt;
    }
    return static_cast<int>(button);
}

std::optional<int> InputMap::AxisFromName(std::string_view name)
{
    const std::string text(name);
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(text.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID)
    {
        return std::nullopt;
    }
    return static_cast<int>(axis);
}

InputMap InputMap::Defaults()
{
    std::string error;
    // Malformed text would throw from this parse, while a wrong name or target comes back as
    // nullopt and ends in the logged error and a map without bindings.
    auto map = FromJson(nlohmann::json::parse(kDefaultMapping), &error);
    if (!map)
    {
        Log::Error("input", "built-in input mapping is invalid: " + error);
        return InputMap();
    }
    return *map;
}

std::optional<InputMap> InputMap::FromJson(const nlohmann::json& doc, std::string* error)
{
    if (!doc.is_object())
    {
        Fail(error, "the mapping must be a JSON object with \"keys\" and \"buttons\"");
        return std::nullopt;
    }
    // Rejecting unknown sections up front makes a misspelt one, such as "button", an error instead
    // of controls that silently do nothing.
    for (const auto& [section, value] : doc.items())
    {
        if (section != "keys" && section != "buttons" && section != "stickDeadZone" && section != "menuKeys" &&
            section != "menuButtons")
        {
            Fail(error, "unknown section \"" + section + "\"");
            return std::nullopt;
        }
    }
    // Starts empty, not from the defaults: a document that leaves out "menuKeys" yields a map with
    // no menu keys at all.
    InputMap map;
    const bool keysRead = ReadSection(
        doc, "keys",
        [&](const std::string& name, InputBinding binding)
        {
            auto key = KeyFromName(name);
            if (key)
            {
                // Two names for the same key code share one entry, and the one read later replaces
                // the earlier.
                map.BindKey(*key, std::move(binding));
            }
            return key.has_value();
        },
        error);
    // Skipped once "keys" has failed, so `error` keeps the first fault.
    const bool buttonsRead =
        keysRead &&
        ReadSection(
            doc, "buttons",
            [&](const std::string& name, InputBinding binding)
            {
                if (auto button = ButtonFromName(name))
                {
                    map.BindButton(*button, std::move(binding));
                    return true;
                }
                // SDL treats triggers as axes, so "lefttrigger" fails the button lookup and is
                // found here. Stick axes such as "leftx" resolve too but are refused, since a
                // binding stands for a press. `binding` is still intact at this point because it
                // is moved only when a button matched.
                auto axis = AxisFromName(name);
                if (axis && (*axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || *axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT))
                {
                    map.BindTrigger(*axis, std::move(binding));
                    return true;
                }
                return false;
            },
            error);
    if (!buttonsRead || !ReadMenuSections(doc, map, error))
    {
        return std::nullopt;
    }
    if (doc.contains("stickDeadZone"))
    {
        const nlohmann::json& zone = doc.at("stickDeadZone");
        // Both ends of the range are allowed. Reading the value as float lets 0.9 in the file
        // equal the float limit; without the section the member's initial value stays.
        if (!zone.is_number() || zone.get<float>() < 0.0f || zone.get<float>() > kMaxDeadZone)
        {
            Fail(error, "stickDeadZone must be a number from 0 to 0.9");
            return std::nullopt;
        }
        map.stickDeadZone = zone.get<float>();
    }
    return map;
}

// Differs from ReadSection in that a target must be one of the six menu moves, and "menuButtons"
// takes no triggers. Entries go straight into `map`, so after a false return it may be half filled
// and FromJson discards it.
bool InputMap::ReadMenuSections(const nlohmann::json& doc, InputMap& map, std::string* error)
{
    for (const char* section : {"menuKeys", "menuButtons"})
    {
        if (!doc.contains(section))
        {
            continue;
        }
        const nlohmann::json& entries = doc.at(section);
        if (!entries.is_object())
        {
            return Fail(error, std::string("\"") + section + "\" must be an object of name: menu move");
        }
        // Wrapped in a string_view to compare the characters; comparing the bare pointers would
        // compare addresses.
        const bool isKeys = std::string_view(section) == "menuKeys";
        for (const auto& [name, target] : entries.items())
        {
            // A target that is not a string ends up as nullopt as well, so one message covers both
            // mistakes.
            const auto move = target.is_string() ? MenuMoveFor(target.get<std::string>()) : std::nullopt;
            if (!move)
            {
                return Fail(error, std::string(section) + "." + name +
                                       ": the move must be Up, Down, Left, Right, Submit or Back");
            }
            if (isKeys)
            {
                const auto key = KeyFromName(name);
                if (!key)
                {
                    return Fail(error, std::string(section) + "." + name + ": unknown name \"" + name + "\"");
                }
                map.menuKeys[*key] = *move;
            }
            else
            {
                const auto button = ButtonFromName(name);
                if (!button)
                {
                    return Fail(error, std::string(section) + "." + name + ": unknown name \"" + name + "\"");
                }
                map.menuButtons[*button] = *move;
            }
        }
    }
    return true;
}

// Menu moves are kept apart from game bindings, so one key can have both: in the defaults Escape
// is "Back" here and "Pause" in ForKey. The pointer refers into this map and must not outlive it.
const UiNav* InputMap::MenuForKey(KeyCode key) const
{
    const auto it = menuKeys.find(key);
    return it != menuKeys.end() ? &it->second : nullptr;
}

const UiNav* InputMap::MenuForButton(int button) const
{
    const auto it = menuButtons.find(button);
    return it != menuButtons.end() ? &it->second : nullptr;
}

InputMap InputMap::LoadOrDefaults(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
    {
        Log::Error("input", path + ": cannot read the input mapping; using the built-in controls");
        return Defaults();
    }
    std::stringstream text;
    text << file.rdbuf();
    // The false argument turns off exceptions, so bad syntax yields a discarded value, tested
    // next, instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded())
    {
        Log::Error("input", path + ": not valid JSON; using the built-in controls");
        return Defaults();
    }
    std::string error;
    auto map = FromJson(doc, &error);
    if (!map)
    {
        Log::Error("input", path + ": " + error + "; using the built-in controls");
        return Defaults();
    }
    return *map;
}

// The result points at the stored binding, so rebinding the same key changes what an earlier
// caller sees.
const InputBinding* InputMap::ForKey(KeyCode key) const
{
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
}

const InputBinding* InputMap::ForButton(int button) const
{
    auto it = buttons.find(button);
    return it == buttons.end() ? nullptr : &it->second;
}

// Takes the SDL axis code, not a button code. Triggers have their own table because the two
// numberings overlap.
const InputBinding* InputMap::ForTrigger(int axis) const
{
    auto it = triggers.find(axis);
    return it == triggers.end() ? nullptr : &it->second;
}

} // namespace engine
