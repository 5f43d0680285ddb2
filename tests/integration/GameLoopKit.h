#pragma once
// The whole game on a headless engine over the shipped content, driven the way a person plays it: taps on
// the shipped screens through the UI test driver, the on-screen stick and buttons, the virtual clock. The
// profile is a fresh in-memory store per test; every warning and error line written meanwhile is kept so
// a test can say the run was clean.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/level/GameStateManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::testing_support
{

using PPM = game::PlayerPrefsManager;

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

/// The driver's path of an object: the scene path with a leading slash.
inline std::string Absolute(std::string_view path)
{
    std::string absolute = "/";
    absolute += path;
    return absolute;
}

/// The driver's path of one of the on-screen fighting controls.
inline std::string ControlPath(std::string_view control)
{
    std::string path = Absolute(kControls);
    path += control;
    return path;
}

class GameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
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
        StepUntil([this] { return SceneName() == "Menus"; }, 10.0f);
        ASSERT_EQ(SceneName(), "Menus") << "the start-up never moved on";
        engine->Step();
    }

    /// Opens "Menus" straight away, as the level screens' leave buttons do.
    void OpenMenus()
    {
        // A profile the start-up never saw has no name yet; the name dialog would cover the menu.
        if (PPM::GetIsPlayerNameSet() != PPM::FlagSet)
        {
            PPM::SetIsPlayerNameSet(PPM::FlagSet);
        }
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
        engine->Step();
    }

    /// In the menus: goes to the level selection, then presses survival (level 0) or the story (map 1 or 2)
    /// and the level's button, and waits for the level scene. A level not yet unlocked is unlocked first.
    void ChooseFromMenus(int map, int level)
    {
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
        const std::string button =
            level == 0 ? std::string(kMenuSurvival)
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

    /// Runs frames for `seconds` of game time (scaled time), with a real-time cap in case time stands still.
    void StepGameSeconds(float seconds)
    {
        const float start = engine::Time::time();
        StepUntil([&] { return engine::Time::time() - start >= seconds; }, seconds * 4.0f + 1.0f);
    }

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

    /// Taps a widget; fails the test when it is not on screen to tap.
    void Click(std::string_view path)
    {
        ASSERT_TRUE(Shown(path)) << path << " is not shown";
        ASSERT_TRUE(driver->Click(Absolute(path))) << "could not press " << path;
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

    [[nodiscard]] std::string SceneName() const { return engine->ActiveScene().name(); }

    /// The fighter the level controller spawned, or nullptr.
    [[nodiscard]] static engine::GameObject* Fighter()
    {
        GameStateManager* controller = GameStateManager::instance.get();
        return controller != nullptr ? controller->player.get() : nullptr;
    }

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
};

} // namespace game::testing_support
