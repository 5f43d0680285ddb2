#pragma once
// A headless engine over the small level content of tests/fixtures/level/content: both level scenes hold
// the level controller with its screens as plain widgets, a screen set, and one inactive level group that
// a test sets up and shows as the loader would. The profile is a fresh in-memory store per test.

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/level/GameStateManager.h"
#include "game/level/LevelManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game::testing_support
{

/// What the level group's LevelManager says about the level.
struct LevelSettings
{
    bool useTime = true;
    float minutes = 0.0f;
    float seconds = 59.0f;
    bool haveCutScene = false;
    bool mustWatch = false;
    int cutSceneSkipTime = 4;
    bool useMinimap = false;
};

/// The profile a level is opened with: as the level selection would leave it.
struct ProfileSetup
{
    int gameMode = 0;
    int map = 1;
    int currentLevel = 1; ///< of the chosen story
    int unlockedOne = 1;
    int unlockedTwo = 1;
    int cash = 0;
    int rateGame = 0;
};

inline constexpr const char* kRig = "LevelRig";
inline constexpr const char* kFixtureContent = INK_FIXTURE_DIR "/level/content";

class LevelSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = kFixtureContent, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    void TearDown() override
    {
        driver.reset();
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    static void WriteProfile(const ProfileSetup& p)
    {
        using PPM = PlayerPrefsManager;
        PPM::SetGameMode(p.gameMode);
        PPM::SetSMap(p.map);
        if (p.map == 2)
        {
            PPM::SetCurrentLevelOfStoryTwo(p.currentLevel);
        }
        else
        {
            PPM::SetCurrentLevelOfStoryOne(p.currentLevel);
        }
        PPM::SetLevelsOfStory_One(p.unlockedOne);
        PPM::SetLevelsOfStory_Two(p.unlockedTwo);
        PPM::SetCash(p.cash - PPM::GetCash());
        PPM::SetRateGame(p.rateGame);
        PPM::SetAmbientSound(PPM::FlagSet);
        PPM::SetAmbientMusic(PPM::FlagSet);
    }

    /// Loads the scene, sets up and shows its level group, and runs the first frame.
    void OpenLevel(const ProfileSetup& profile, const LevelSettings& level = {}, const std::string& scene = "")
    {
        WriteProfile(profile);
        const std::string name = !scene.empty() ? scene : (profile.map == 2 ? "StoryTwo_Levels" : "StoryOne_Levels");
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(name, &error)) << error;
        ShowLevelGroup(level);
    }

    /// Sets up the (inactive) level group of the open scene and runs one frame so it starts.
    void ShowLevelGroup(const LevelSettings& level)
    {
        engine::GameObject* group = Object("LevelRig/Level");
        ASSERT_NE(group, nullptr);
        auto* manager = group->GetComponent<LevelManager>();
        ASSERT_NE(manager, nullptr);
        manager->useTime = level.useTime;
        manager->minutes = level.minutes;
        manager->seconds = level.seconds;
        manager->haveCutScene = level.haveCutScene;
        manager->mustWatch = level.mustWatch;
        manager->cutSceneSkipTime = level.cutSceneSkipTime;
        manager->useMinimap = level.useMinimap;
        group->SetActive(true);
        engine->Step();
    }

    /// Opens a level without a cut-scene and presses Play once it is offered.
    void StartPlaying(const ProfileSetup& profile, const LevelSettings& level = {})
    {
        OpenLevel(profile, level);
        ASSERT_TRUE(Shown("LevelRig/Canvas/ObjectiveScreen/Play"));
        Click("LevelRig/Canvas/ObjectiveScreen/Play");
    }

    /// An object of the open scene or of the objects kept across loads, active or not.
    [[nodiscard]] engine::GameObject* Object(std::string_view path) const
    {
        if (engine::GameObject* go = engine->ActiveScene().Find(path))
        {
            return go;
        }
        return engine->PersistentScene().Find(path);
    }

    [[nodiscard]] bool Shown(std::string_view path) const
    {
        const engine::GameObject* go = Object(path);
        return go != nullptr && go->activeInHierarchy();
    }

    [[nodiscard]] std::string TextOf(std::string_view path) const
    {
        const engine::GameObject* go = Object(path);
        const auto* text = go != nullptr ? go->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no label at " + std::string(path) + ">";
    }

    /// Presses a widget the way a finger would; fails the test when it is not there to press.
    void Click(std::string_view path)
    {
        ASSERT_TRUE(Shown(path)) << path << " is not shown";
        ASSERT_TRUE(driver->Click("/" + std::string(path))) << "could not press " << path;
    }

    /// The controller of the open level scene; null (and a failed expectation) when there is none.
    [[nodiscard]] static GameStateManager* Controller()
    {
        GameStateManager* controller = GameStateManager::instance.get();
        EXPECT_NE(controller, nullptr) << "no level controller";
        return controller;
    }

    /// Sends a named message to the controller's object, as the path mover and other parts do.
    void Tell(std::string_view operation, const engine::MessageArg& arg = {})
    {
        engine::GameObject* rig = Object(kRig);
        ASSERT_NE(rig, nullptr);
        rig->SendMessage(operation, arg);
    }

    /// Voices of the clip sounding now on the silent backend.
    [[nodiscard]] int Sounding(std::string_view clip) const
    {
        const engine::NullAudioBackend* mixer = engine->GetSystem<engine::AudioSystem>()->NullBackend();
        const std::vector<std::string> names = mixer->PlayingClipNames();
        return static_cast<int>(std::count(names.begin(), names.end(), clip));
    }

    /// Counts how often a clip starts while frames run: each rise in its number of voices is a start.
    struct ClipWatch
    {
        std::string clip;
        int starts = 0;
        int sounding = 0;
    };

    /// A watch that counts what already sounds as started.
    [[nodiscard]] ClipWatch Watch(std::string clip) const
    {
        const int now = Sounding(clip);
        return ClipWatch{std::move(clip), now, now};
    }

    void StepWatching(float seconds, ClipWatch& watch)
    {
        const auto frames = static_cast<int>(std::ceil(seconds / engine->Options().virtualFrameDelta));
        for (int i = 0; i < frames; ++i)
        {
            engine->Step();
            const int now = Sounding(watch.clip);
            watch.starts += std::max(0, now - watch.sounding);
            watch.sounding = now;
        }
    }

    [[nodiscard]] std::string SceneName() const { return engine->ActiveScene().name(); }

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
};

} // namespace game::testing_support
