#pragma once
// The scene fixtures of the level and whole-game tests: a headless engine with a fresh in-memory profile
// per test, and the ways a test reaches into what it loaded (find, show, read a label, press a widget,
// run the virtual clock). SceneTest is the base; LevelConstructionTest runs over the shipped content for
// the level building pieces, LevelSceneTest over the small level content of tests/fixtures/level for the
// level controller, and GameLoopTest plays the shipped game the way a person does.

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/level/GameStateManager.h"
#include "game/level/LevelManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::testing_support
{

/// The driver's path of an object: the scene path with a leading slash.
inline std::string Absolute(std::string_view path)
{
    std::string absolute = "/";
    absolute += path;
    return absolute;
}

class SceneTest : public ::testing::Test
{
protected:
    explicit SceneTest(std::string content = INK_CONTENT_DIR) : contentRoot(std::move(content)) {}

    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        MakeEngine();
    }

    void TearDown() override
    {
        driver.reset();
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
        engine::Screen::Reset();
        engine::Time::SetTimeScale(1.0f);
    }

    /// A fresh engine and class-wide state, the profile kept: one table case each.
    void RestartEngine()
    {
        driver.reset();
        engine.reset();
        game::ResetClassWideState();
        MakeEngine();
    }

    /// Builds a scene description into the active scene; fails the test when it does not load.
    void LoadJson(std::string_view json)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(json), "inline scene", &error)) << error;
    }

    void LoadScene(const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(name, &error)) << error;
    }

    /// Runs frames until the condition holds or `seconds` of real time have passed on the virtual clock.
    template <class Condition> bool StepUntil(Condition condition, float seconds)
    {
        const auto frames = static_cast<int>(seconds / engine->Options().virtualFrameDelta);
        for (int i = 0; i < frames; ++i)
        {
            if (condition())
            {
                return true;
            }
            engine->Step();
        }
        return condition();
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

    template <class T> [[nodiscard]] T* Get(std::string_view path) const
    {
        engine::GameObject* go = Object(path);
        EXPECT_NE(go, nullptr) << "no object " << path;
        return go != nullptr ? go->GetComponent<T>() : nullptr;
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
        ASSERT_TRUE(driver->Click(Absolute(path))) << "could not press " << path;
    }

    [[nodiscard]] std::string SceneName() const { return engine->ActiveScene().name(); }

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;

private:
    void MakeEngine()
    {
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = contentRoot, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    std::string contentRoot;
};

/// The level construction pieces over the shipped content: the loader, the level settings, the details
/// panel, the environment patches, the cut-scene path and the shipped scenes. Small scenes come inline.
class LevelConstructionTest : public SceneTest
{
protected:
    /// Profile as the level selection leaves it for a story level.
    static void ChooseStoryLevel(int map, int level)
    {
        using PPM = PlayerPrefsManager;
        PPM::SetGameMode(0);
        PPM::SetSMap(map);
        if (map == 1)
        {
            PPM::SetCurrentLevelOfStoryOne(level);
        }
        else
        {
            PPM::SetCurrentLevelOfStoryTwo(level);
        }
    }
};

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

/// The level controller over the small level content: both level scenes hold the controller with its
/// screens as plain widgets, a screen set, and one inactive level group that a test sets up and shows as
/// the loader would.
class LevelSceneTest : public SceneTest
{
protected:
    LevelSceneTest() : SceneTest(kFixtureContent) {}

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
};

// Where things are in the shipped scenes.
inline constexpr const char* kConsentYes = "SplashCanvas/ConsentPanel/Card/RelevantButton";
inline constexpr const char* kMenuPlay = "MenuCanvas/MainMenu/PlayButton";
inline constexpr const char* kLevelSelection = "MenuCanvas/LevelSelection";
inline constexpr const char* kMenuStory = "MenuCanvas/LevelSelection/ModeSelection/StoryButton";
inline constexpr const char* kMenuSurvival = "MenuCanvas/LevelSelection/ModeSelection/SurvivalButton";
inline constexpr const char* kMenuStoryTwoPage = "MenuCanvas/LevelSelection/StoryOne/OtherStoryButton";
inline constexpr const char* kMenuStoryOne = "MenuCanvas/LevelSelection/StoryOne/Levels/Level ";
inline constexpr const char* kMenuStoryTwo = "MenuCanvas/LevelSelection/StoryTwo/Levels/Level ";
inline constexpr const char* kObjectiveScreen = "LevelScreens/ObjectiveScreen";
inline constexpr const char* kObjectiveText = "LevelScreens/ObjectiveScreen/Card/ObjectiveText";
inline constexpr const char* kPlay = "LevelScreens/ObjectiveScreen/Card/PlayButton";
inline constexpr const char* kSkip = "LevelScreens/ObjectiveScreen/Card/SkipButton";
inline constexpr const char* kPauseButton = "LevelScreens/GameplayScreen/PauseButton";
inline constexpr const char* kTimeText = "LevelScreens/GameplayScreen/TimeBar/TimeText";
inline constexpr const char* kPauseScreen = "LevelScreens/PauseScreen";
inline constexpr const char* kSoundToggle = "LevelScreens/PauseScreen/Card/SoundToggle";
inline constexpr const char* kMusicToggle = "LevelScreens/PauseScreen/Card/MusicToggle";
inline constexpr const char* kPauseButtons = "LevelScreens/PauseScreen/Card/Buttons/";
inline constexpr const char* kFailScreen = "LevelScreens/LevelFailScreen";
inline constexpr const char* kFailButtons = "LevelScreens/LevelFailScreen/Card/Buttons/";
inline constexpr const char* kControls = "UI/TouchScreenControls/";

/// Keeps every warning and error line written while it lives.
class ProblemLines
{
public:
    ProblemLines()
    {
        id = engine::Log::AddSink(
            [this](engine::LogLevel level, std::string_view category, std::string_view message)
            {
                if (level >= engine::LogLevel::Warning)
                {
                    lines.push_back(std::string(category) + ": " + std::string(message));
                }
            });
    }
    ~ProblemLines() { engine::Log::RemoveSink(id); }
    ProblemLines(const ProblemLines&) = delete;
    ProblemLines& operator=(const ProblemLines&) = delete;

    std::vector<std::string> lines;

private:
    int id = 0;
};

/// The driver's path of one of the on-screen fighting controls.
inline std::string ControlPath(std::string_view control)
{
    std::string path = Absolute(kControls);
    path += control;
    return path;
}

/// The whole game over the shipped content, driven the way a person plays it: taps on the shipped
/// screens, the on-screen stick and buttons, the virtual clock.
class GameLoopTest : public SceneTest
{
protected:
    /// Opens the first scene of the build order, answers the consent question when it is asked and lets the
    /// start-up move on to the menus.
    void StartAtSplashAndReachMenus()
    {
        const std::vector<std::string> scenes = engine->assets().BuildScenes();
        ASSERT_FALSE(scenes.empty());
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scenes.front(), &error)) << error;
        ASSERT_EQ(SceneName(), "Splash");
        engine->Step();
        if (Shown(kConsentYes))
        {
            Click(kConsentYes);
        }
        // These flows play the game past the main menu's first-run guide, which has tests of its own.
        PlayerPrefsManager::SetTutorials(PlayerPrefsManager::FlagSet);
        StepUntil([this] { return SceneName() == "Menus"; }, 10.0f);
        ASSERT_EQ(SceneName(), "Menus") << "the start-up never moved on";
        engine->Step();
    }

    /// Opens "Menus" straight away, as the level screens' leave buttons do.
    void OpenMenus()
    {
        using PPM = PlayerPrefsManager;
        // A profile the start-up never saw has no name yet; the name dialog would cover the menu.
        if (PPM::GetIsPlayerNameSet() != PPM::FlagSet)
        {
            PPM::SetIsPlayerNameSet(PPM::FlagSet);
        }
        // Nor has it met the first-run guide, which would lock the menu; a player back from a level has.
        if (PPM::GetTutorials() != PPM::FlagSet)
        {
            PPM::SetTutorials(PPM::FlagSet);
        }
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
        engine->Step();
    }

    /// In the menus: goes to the level selection, then presses survival (level 0) or the story (map 1 or 2)
    /// and the level's button, and waits for the level scene. A level not yet unlocked is unlocked first.
    void ChooseFromMenus(int map, int level)
    {
        using PPM = PlayerPrefsManager;
        if (level > 0 && map == 1 && PPM::GetLevelsOfStory_One() < level)
        {
            PPM::SetLevelsOfStory_One(level);
        }
        if (level > 0 && map == 2 && PPM::GetLevelsOfStory_Two() < level)
        {
            PPM::SetLevelsOfStory_Two(level);
        }
        if (!Shown(kLevelSelection))
        {
            Click(kMenuPlay);
        }
        else
        {
            // Opened on the level selection: its locks were drawn before the unlock above.
            Object(kLevelSelection)->SendMessage("CheckLocks");
        }
        Click(level == 0 ? kMenuSurvival : kMenuStory);
        if (level > 0 && map == 2)
        {
            Click(kMenuStoryTwoPage);
        }
        const std::string button = level == 0
                                       ? std::string(kMenuSurvival)
                                       : std::string(map == 1 ? kMenuStoryOne : kMenuStoryTwo) + std::to_string(level);
        if (level > 0)
        {
            Click(button);
        }
        const std::string expected = level == 0 || map == 1 ? "StoryOne_Levels" : "StoryTwo_Levels";
        StepUntil([&] { return SceneName() == expected; }, 10.0f);
        ASSERT_EQ(SceneName(), expected) << "pressing " << button;
        // The new scene's components start on the frame after the switch.
        engine->Step();
    }

    /// On the objective screen: waits for Play (skipping a cut-scene where that is offered) and presses it.
    void PressPlayWhenOffered()
    {
        StepUntil([this] { return Shown(kPlay) || Shown(kSkip); }, 60.0f);
        if (!Shown(kPlay) && Shown(kSkip))
        {
            Click(kSkip);
            StepUntil([this] { return Shown(kPlay); }, 10.0f);
        }
        ASSERT_TRUE(Shown(kPlay)) << "Play was never offered";
        Click(kPlay);
        engine->Step();
    }

    /// Runs frames for `seconds` of game time (scaled time), with a real-time cap in case time stands still.
    void StepGameSeconds(float seconds)
    {
        const float start = engine::Time::time();
        StepUntil([&] { return engine::Time::time() - start >= seconds; }, seconds * 4.0f + 1.0f);
    }

    /// Holds an on-screen button for `seconds`, then lets go.
    void HoldControl(std::string_view control, float seconds, int finger = 1)
    {
        const std::string path = ControlPath(control);
        ASSERT_TRUE(driver->Press(path, finger)) << "no control " << path;
        engine->StepSeconds(seconds);
        driver->Release(finger);
    }

    /// Taps an on-screen button (down and up on consecutive frames).
    void TapControl(std::string_view control, int finger = 1)
    {
        const std::string path = ControlPath(control);
        ASSERT_TRUE(driver->Click(path, finger)) << "no control " << path;
    }

    /// Puts a thumb on the stick and pushes it `pixels` to the side (positive: right), keeping it there.
    void PushStick(float pixels, int finger = 0)
    {
        const std::string path = ControlPath("Joystick");
        const auto centre = driver->CentreOf(path);
        ASSERT_TRUE(centre.has_value()) << "no stick on screen";
        ASSERT_TRUE(driver->Press(path, finger));
        driver->DragTo({centre->x + pixels, centre->y}, finger);
    }

    /// Where a world point shows on screen, in pixels from the top-left; empty with no camera or behind it.
    [[nodiscard]] static std::optional<engine::Vector2> OnScreen(const engine::Vector3& world)
    {
        const engine::Camera* camera = engine::Camera::main();
        if (camera == nullptr)
        {
            return std::nullopt;
        }
        const auto pixel = camera->WorldToScreenPoint(
            world, {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
        if (!pixel)
        {
            return std::nullopt;
        }
        return engine::Vector2{pixel->x, pixel->y};
    }

    /// Steers the fighter with the stick the way a person does by eye: pushes the stick from the fighter's
    /// place on screen toward the goal's until the fighter stands within `metres` of it (ground distance).
    bool WalkTo(const engine::Vector3& goal, float metres, float seconds, int finger = 0)
    {
        const std::string path = ControlPath("Joystick");
        const auto centre = driver->CentreOf(path);
        if (!centre || !driver->Press(path, finger))
        {
            return false;
        }
        constexpr float kPushPixels = 90.0f; ///< a firm push that still stays inside the stick's ring
        bool isThere = false;
        const auto tries = static_cast<int>(seconds / (5.0f * engine->Options().virtualFrameDelta));
        for (int i = 0; i < tries && !isThere; ++i)
        {
            engine::GameObject* fighter = Fighter();
            if (fighter == nullptr)
            {
                break;
            }
            const engine::Vector3 at = fighter->transform().position();
            const engine::Vector2 apart{goal.x - at.x, goal.z - at.z};
            isThere = glm::length(apart) <= metres;
            const auto from = OnScreen(at);
            const auto to = OnScreen({goal.x, at.y, goal.z});
            if (isThere || !from || !to || glm::length(*to - *from) < 1.0f)
            {
                break;
            }
            const engine::Vector2 push = glm::normalize(*to - *from) * kPushPixels;
            driver->DragTo(*centre + push, finger, 1);
            engine->StepFrames(4);
        }
        driver->Release(finger);
        return isThere;
    }

    /// A short push of the stick toward a world point, so the fighter turns to face it.
    void TurnToward(const engine::Vector3& point, int finger = 0)
    {
        const std::string path = ControlPath("Joystick");
        const auto centre = driver->CentreOf(path);
        engine::GameObject* fighter = Fighter();
        ASSERT_TRUE(centre && fighter != nullptr);
        const auto from = OnScreen(fighter->transform().position());
        const auto to = OnScreen(point);
        ASSERT_TRUE(from && to);
        const float side = to->x > from->x ? 1.0f : -1.0f;
        ASSERT_TRUE(driver->Press(path, finger));
        driver->DragTo(*centre + engine::Vector2{side * 60.0f, 0.0f}, finger, 1);
        driver->Release(finger);
        engine->StepFrames(2);
    }

    /// The fighter the level controller spawned, or nullptr.
    [[nodiscard]] static engine::GameObject* Fighter()
    {
        GameStateManager* controller = GameStateManager::instance.get();
        return controller != nullptr ? controller->player.get() : nullptr;
    }
};

} // namespace game::testing_support
