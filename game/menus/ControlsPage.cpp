/*
 * Turns the key and button mapping into three text columns whose lines match up. Showing the page
 * reads the JSON file, RowsOf folds its two sections into one row per action, and OnEnable joins
 * the rows field by field with a line break after each. A row adds one line to each column, so the
 * same line stands for the same action in all three labels.
 */
#include "game/menus/ControlsPage.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace game
{
namespace
{
// The order a player learns the controls in; actions the file adds later follow in file order.
constexpr std::array<const char*, 10> kPlayOrder = {"Move Left", "Move Right", "Move Up", "Move Down", "Punch",
                                                    "Kick",      "Jump",       "Run",     "Defend",    "Pause"};

/// Controller button names as a player reads them: "a" -> "A", "leftshoulder" -> "Left Shoulder".
std::string ButtonLabel(const std::string& name)
{
    static const std::map<std::string, std::string, std::less<>> labels = {
        {"dpleft", "D-pad Left"},
        {"dpright", "D-pad Right"},
        {"dpup", "D-pad Up"},
        {"dpdown", "D-pad Down"},
        {"leftshoulder", "Left Shoulder"},
        {"rightshoulder", "Right Shoulder"},
        {"lefttrigger", "Left Trigger"},
        {"righttrigger", "Right Trigger"},
        {"start", "Start"},
        {"back", "Back"},
    };
    // The lookup is an exact, case-sensitive match. A name outside the table is upper-cased whole,
    // so "x" reads "X".
    if (const auto it = labels.find(name); it != labels.end())
    {
        return it->second;
    }
    std::string label = name;
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return label;
}

void Append(std::string& list, const std::string& item)
{
    // The separator goes in only between items: "Left" and then "A" gives "Left / A".
    list += list.empty() ? item : " / " + item;
}
} // namespace

void ControlsPage::Reflect(engine::TypeBuilder<ControlsPage>& t)
{
    t.Field("actionsText", &ControlsPage::actionsText)
        .Field("keysText", &ControlsPage::keysText)
        .Field("buttonsText", &ControlsPage::buttonsText)
        .Field("mappingFile", &ControlsPage::mappingFile);
}

std::vector<ControlsPage::Row> ControlsPage::RowsOf(const engine::Json& mapping)
{
    std::vector<Row> rows;
    // Finds the row of an action or adds an empty one at the end. The reference it returns is good
    // only until the next call, since adding a row may move the vector's storage; callers use it
    // at once.
    auto rowOf = [&rows](const std::string& action) -> Row&
    {
        for (Row& row : rows)
        {
            if (row.action == action)
            {
                return row;
            }
        }
        return rows.emplace_back(Row{action, "", ""});
    };
    // Seeding the rows first fixes their order before the file has a say. An action outside
    // kPlayOrder finds no seeded row and lands behind them.
    for (const char* action : kPlayOrder)
    {
        rowOf(action);
    }
    // nlohmann keeps object members sorted by name, so keys of one action list alphabetically.
    if (const auto keys = mapping.find("keys"); keys != mapping.end() && keys->is_object())
    {
        for (const auto& [key, action] : keys->items())
        {
            // Entries whose value is not a string are skipped, and the rest of the section still
            // counts.
            if (action.is_string())
            {
                Append(rowOf(action.get<std::string>()).keys, key);
            }
        }
    }
    if (const auto buttons = mapping.find("buttons"); buttons != mapping.end() && buttons->is_object())
    {
        for (const auto& [button, action] : buttons->items())
        {
            if (action.is_string())
            {
                Append(rowOf(action.get<std::string>()).buttons, ButtonLabel(button));
            }
        }
    }
    // Drops seeded actions the file maps to nothing. This has to run before the dashes go in,
    // because after that no row has an empty field.
    std::erase_if(rows, [](const Row& row) { return row.keys.empty() && row.buttons.empty(); });
    for (Row& row : rows)
    {
        if (row.keys.empty())
        {
            row.keys = "-";
        }
        if (row.buttons.empty())
        {
            row.buttons = "-";
        }
    }
    return rows;
}

void ControlsPage::OnEnable()
{
    std::string error;
    const std::optional<engine::Json> mapping = engine::Engine::Get().assets().ReadJson(mappingFile, &error);
    std::string actions;
    std::string keys;
    std::string buttons;
    if (!mapping)
    {
        // On failure only the first column gets text; the other two strings stay empty and clear
        // what their labels showed before.
        engine::Log::Warning("game", "controls page: " + error);
        actions = "The controls could not be read from " + mappingFile + ".";
    }
    else
    {
        for (const Row& row : RowsOf(*mapping))
        {
            actions += row.action + "\n";
            keys += row.keys + "\n";
            buttons += row.buttons + "\n";
        }
    }
    if (actionsText)
    {
        actionsText->text = actions;
    }
    if (keysText)
    {
        keysText->text = keys;
    }
    if (buttonsText)
    {
        buttonsText->text = buttons;
    }
}

INK_REGISTER_COMPONENT(ControlsPage)

} // namespace game
