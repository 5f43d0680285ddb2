/*
 * Checks that the settings load from the JSON asset of whichever content folder the engine runs
 * on. The shipped file is held to sensible ranges and to naming every reflected field, while two
 * fixture folders show values being read and a missing file giving null with a logged error. The
 * engine must be started on a folder before Load is called, since that folder decides the result.
 */
#include "game/fighters/GameSettings.h"

#include "engine/core/Log.h"
#include "tests/game/fighters/FightersTestKit.h"

#include <string>

namespace game
{
namespace
{

using GameSettingsTest = fighterstest::FightersFixture;

TEST_F(GameSettingsTest, TheShippedFileLoadsAndSetsEveryField)
{
    engine::LogCapture log;
    const auto settings = GameSettings::Load();
    ASSERT_NE(settings, nullptr);
    // The streamed text is evaluated when the check fails, and then there is at least one line for
    // front() to return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_GT(settings->timeScale, 0.0f);
    EXPECT_GT(settings->framerate, 0);
    for (float volume : {settings->MusicVolume, settings->SFXVolume})
    {
        EXPECT_GE(volume, 0.0f);
        EXPECT_LE(volume, 1.0f);
    }

    // Readers fall back on their own values only when the file cannot be read, so it names every field.
    std::string error;
    const auto raw = engine->assets().ReadJson(std::string("data/") + GameSettings::AssetName + ".json", &error);
    ASSERT_TRUE(raw) << error;
    // The names come from the reflected struct, so a field added there is demanded of the file
    // without a change to this test.
    for (const engine::FieldInfo& field : engine::StructInfoOf<GameSettings>().fields)
    {
        EXPECT_TRUE(raw->contains(field.name)) << field.name;
    }
}

TEST_F(GameSettingsTest, ValuesComeFromTheFileAndAMissingFileGivesNone)
{
    StartEngine(INK_FIXTURE_DIR "/fighters/SlowSettings");
    const auto settings = GameSettings::Load();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->timeScale, 0.5f);
    EXPECT_EQ(settings->framerate, 30);
    EXPECT_TRUE(settings->showFPSCounter);
    EXPECT_FLOAT_EQ(settings->MusicVolume, 0.25f);
    EXPECT_FLOAT_EQ(settings->SFXVolume, 0.5f);

    StartEngine(INK_FIXTURE_DIR "/fighters/NoSettings");
    engine::LogCapture log;
    EXPECT_EQ(GameSettings::Load(), nullptr);
    EXPECT_TRUE(log.Contains("GameSettings.json")) << "the one error line names the file";
}

} // namespace
} // namespace game
