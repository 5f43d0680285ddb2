/*
 * Checks the table that turns keys and pad buttons into game actions and menu moves, whether it
 * comes from the shipped input.json, from the built-in defaults or from JSON written by the test.
 * Strict parsing through FromJson reports the fault to its caller, whereas LoadOrDefaults logs one
 * line and carries on with the defaults. Log captures are set up before the load they watch,
 * because a line logged earlier would be missed.
 */
#include "engine/platform/InputMap.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace engine
{
namespace
{

TEST(InputMap, ShippedMappingLoadsCleanlyAndMatchesTheDefaults)
{
    LogCapture log;
    InputMap shipped = InputMap::LoadOrDefaults(std::string(INK_CONTENT_DIR) + "/input.json");
    // The streamed front() is evaluated when the check fails, and then the list has at least one
    // line, so an empty log is not read.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    InputMap defaults = InputMap::Defaults();
    // The names must be ones KeyFromName knows, since its result is dereferenced directly. Action
    // and move are both compared, so a file that drifts from the defaults in either one fails.
    for (const char* key : {"J", "K", "L", "Space", "Left Shift", "Escape", "W", "Left"})
    {
        const InputBinding* a = shipped.ForKey(*InputMap::KeyFromName(key));
        const InputBinding* b = defaults.ForKey(*InputMap::KeyFromName(key));
        ASSERT_NE(a, nullptr) << key;
        ASSERT_NE(b, nullptr) << key;
        EXPECT_EQ(a->action, b->action) << key;
        EXPECT_EQ(a->move, b->move) << key;
    }
}

TEST(InputMap, MenuKeysAndButtonsMoveTheFocusPressAndGoBack)
{
    LogCapture log;
    // Both maps face the same expectations, so a menu binding changed in the file has to be
    // changed in the defaults as well.
    for (const InputMap& map :
         {InputMap::LoadOrDefaults(std::string(INK_CONTENT_DIR) + "/input.json"), InputMap::Defaults()})
    {
        const std::pair<const char*, UiNav> keys[] = {
            {"Up", UiNav::Up},         {"S", UiNav::Down},       {"A", UiNav::Left},     {"Right", UiNav::Right},
            {"Return", UiNav::Submit}, {"Space", UiNav::Submit}, {"Escape", UiNav::Back}};
        for (const auto& [key, move] : keys)
        {
            const UiNav* found = map.MenuForKey(*InputMap::KeyFromName(key));
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(*found, move) << key;
        }
        const std::pair<const char*, UiNav> buttons[] = {
            {"dpup", UiNav::Up}, {"dpleft", UiNav::Left}, {"a", UiNav::Submit}, {"b", UiNav::Back}};
        for (const auto& [button, move] : buttons)
        {
            const UiNav* found = map.MenuForButton(*InputMap::ButtonFromName(button));
            ASSERT_NE(found, nullptr) << button;
            EXPECT_EQ(*found, move) << button;
        }
        // J has a binding in play, as the test above requires, so a null here shows that menu
        // lookup is separate from ForKey.
        EXPECT_EQ(map.MenuForKey(*InputMap::KeyFromName("J")), nullptr) << "punching is no menu key";
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(InputMap, KeyNamesAreSdlNames)
{
    EXPECT_EQ(InputMap::KeyFromName("j"), InputMap::KeyFromName("J"));
    EXPECT_TRUE(InputMap::KeyFromName("Right Shift").has_value());
    EXPECT_FALSE(InputMap::KeyFromName("NoSuchKey").has_value());
    EXPECT_FALSE(InputMap::ButtonFromName("z").has_value());
}

TEST(InputMap, BadMappingsAreRejectedWithTheFaultNamed)
{
    // All of these texts are valid JSON, so the parse call does not throw and the refusal comes
    // from the checks in FromJson. For a bad value the expected text is a path such as keys.J,
    // which leads the reader to the entry.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "object"},
        {R"({"keys": {"Nokey": "Punch"}})", "Nokey"},
        {R"({"keys": {"J": 5}})", "keys.J"},
        {R"({"keys": {"J": ""}})", "keys.J"},
        {R"({"keys": ["J"]})", "keys"},
        {R"({"buttons": {"leftx": "Run"}})", "leftx"},
        {R"({"buttons": {"q": "Run"}})", "q"},
        {R"({"stickDeadZone": 2})", "stickDeadZone"},
        {R"({"mouse": {}})", "mouse"},
        {R"({"menuKeys": {"Q": "Jump"}})", "menuKeys.Q"},
        {R"({"menuKeys": {"Nokey": "Up"}})", "Nokey"},
        {R"({"menuButtons": {"q": "Back"}})", "menuButtons.q"},
        {R"({"menuButtons": []})", "menuButtons"},
    };
    for (const auto& [text, mentions] : cases)
    {
        std::string error;
        EXPECT_FALSE(InputMap::FromJson(nlohmann::json::parse(text), &error).has_value()) << text;
        EXPECT_NE(error.find(mentions), std::string::npos) << text << " -> " << error;
    }
}

TEST(InputMap, UnreadableFileLogsOneErrorAndFallsBackToDefaults)
{
    const std::string path = ::testing::TempDir() + "input_bad.json";
    // The first text fails as JSON; the second parses but holds one unknown key beside a good one.
    // Finding K bound to Kick then shows that the whole default map is in force, because the
    // second text does not bind K at all.
    for (const char* text : {"{ not json", R"({"keys": {"J": "Punch", "Bogus Key": "Kick"}})"})
    {
        {
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file before it is loaded.
            std::ofstream(path) << text;
        }
        LogCapture log;
        InputMap map = InputMap::LoadOrDefaults(path);
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_NE(log.Lines().front().find(path), std::string::npos) << log.Lines().front();
        const InputBinding* kick = map.ForKey(*InputMap::KeyFromName("K"));
        ASSERT_NE(kick, nullptr) << "defaults in force: " << text;
        EXPECT_EQ(kick->action, "Kick");
    }
    // With the file gone, the same path now exercises the missing-file route, under a new capture
    // that starts from zero lines.
    std::remove(path.c_str());
    LogCapture log;
    InputMap map = InputMap::LoadOrDefaults(path);
    EXPECT_NE(map.ForKey(*InputMap::KeyFromName("J")), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u) << "a missing file is one error too";
}

} // namespace
} // namespace engine
