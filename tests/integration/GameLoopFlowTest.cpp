// A player's way through the game from the title card: the menus start a level, the objective types out,
// Play starts the clock and brings the chosen fighter in, the pause screen stops and resumes play and keeps
// the sound and music switches in the profile, the stick walks the fighter across the screen with the
// camera behind, a punch combo plays, a fighter that dies fails the level with working leave buttons, and
// beating level 1 opens level 2.

#include "support/SceneTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Toggle.h"
#include "game/fighters/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/profile/GameData.h"

#include <glm/glm.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace game::testing_support;
using PPM = game::PlayerPrefsManager;

/// Starts at the title card, picks Story One level 1 in the menus and presses Play when it is offered.
class PlayingLevelOne : public GameLoopTest
{
protected:
    void SetUp() override
    {
        GameLoopTest::SetUp();
        StartAtSplashAndReachMenus();
        PPM::SetGameDifficulty(0); // easy: the first run's medium enemies would crowd the fighter's first steps
        ChooseFromMenus(1, 1);
        PressPlayWhenOffered();
        ASSERT_NE(Fighter(), nullptr) << "Play spawned no fighter";
    }

    /// The fighter's place on screen, in pixels from the left.
    [[nodiscard]] std::optional<float> FighterScreenX() const
    {
        // No fighter, no camera and a point the camera cannot project all give an empty result, so
        // callers check has_value() before they read the number.
        const auto pixel = Fighter() != nullptr ? OnScreen(Fighter()->transform().position()) : std::nullopt;
        return pixel ? std::optional<float>(pixel->x) : std::nullopt;
    }
};

TEST_F(GameLoopTest, MenusStartStoryOneLevelOneWithItsObjectiveAndPlayStartsTheClock)
{
    const int character = 2;
    StartAtSplashAndReachMenus();
    PPM::SetCurrentlySelectedCharacter(character); // after the first run has set the profile up
    ChooseFromMenus(1, 1);

    EXPECT_TRUE(Shown("LevelLoader/Level 01")) << "the level group the profile names is built";
    EXPECT_TRUE(Shown(kObjectiveScreen));
    const auto data = game::GameData::Get();
    ASSERT_NE(data, nullptr);
    const std::string objective = data->levelObjectives_StoryOne.front();
    ASSERT_FALSE(objective.empty());
    const bool typed = StepUntil([&] { return TextOf(kObjectiveText) == objective; }, 60.0f);
    EXPECT_TRUE(typed) << "the objective reads \"" << TextOf(kObjectiveText) << "\"";
    StepUntil([this] { return Shown(kPlay); }, 10.0f);
    ASSERT_TRUE(Shown(kPlay));
    EXPECT_FALSE(game::GameStateManager::isGameRunning);

    Click(kPlay);
    engine->Step();
    EXPECT_TRUE(game::GameStateManager::isGameRunning);
    EXPECT_FALSE(Shown(kObjectiveScreen));
    EXPECT_TRUE(Shown(kPauseButton));
    ASSERT_NE(Fighter(), nullptr);
    const std::string expectedTemplate = data->playerTemplates[character].templateName;
    EXPECT_NE(Fighter()->name.find(expectedTemplate), std::string::npos)
        << "the chosen character " << expectedTemplate << " fights, not " << Fighter()->name;

    const auto* level = Object("LevelLoader/Level 01")->GetComponent<game::LevelManager>();
    if (level->useTime)
    {
        ASSERT_TRUE(Shown(kTimeText));
        const std::string before = TextOf(kTimeText);
        engine->StepSeconds(2.0f);
        EXPECT_NE(TextOf(kTimeText), before) << "the clock runs after Play";
    }
}

TEST_F(PlayingLevelOne, PauseStopsTheGameAndResumeGoesOn)
{
    engine->StepSeconds(0.5f);
    Click(kPauseButton);
    engine->Step();
    ASSERT_TRUE(Shown(kPauseScreen));
    EXPECT_FALSE(game::GameStateManager::isGameRunning);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Clock and position are read after the frame that took the pause in, so both must then stay
    // exactly equal through five seconds of frames.
    const std::string clock = TextOf(kTimeText);
    const engine::Vector3 at = Fighter()->transform().position();
    engine->StepSeconds(5.0f);
    EXPECT_EQ(TextOf(kTimeText), clock) << "the clock stands while paused";
    EXPECT_EQ(Fighter()->transform().position(), at) << "nothing moves while paused";

    Click(std::string(kPauseButtons) + "Resume");
    engine->Step();
    EXPECT_FALSE(Shown(kPauseScreen));
    EXPECT_TRUE(Shown(kPauseButton));
    EXPECT_TRUE(game::GameStateManager::isGameRunning);
    // Resume has to put the scale back as well as the running flag; with the scale left at 0, game
    // time would stand still behind a normal looking screen.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PlayingLevelOne, SoundAndMusicSwitchesStoreTheirProfileValues)
{
    // The switches sit on the pause screen, and Click fails on a widget that is not shown.
    Click(kPauseButton);
    engine->Step();
    struct Case
    {
        const char* toggle;
        // The profile getter that belongs to the switch, so one loop can check both pairs.
        int (*stored)();
    };
    for (const Case c : {Case{kSoundToggle, &PPM::GetAmbientSound}, Case{kMusicToggle, &PPM::GetAmbientMusic}})
    {
        SCOPED_TRACE(c.toggle);
        const auto* toggle = Object(c.toggle)->GetComponent<engine::Toggle>();
        ASSERT_NE(toggle, nullptr);
        // The profile store is new for each test, so this sees the defaults. The loop below
        // depends on it: starting from on, the first click gives off and the second gives on.
        ASSERT_TRUE(toggle->isOn()) << "a player's first run has sound and music on";
        for (const bool expectOn : {false, true})
        {
            Click(c.toggle);
            engine->Step();
            EXPECT_EQ(toggle->isOn(), expectOn);
            // The widget and the stored value are compared separately, since a switch could flip
            // on screen without reaching the profile.
            EXPECT_EQ(c.stored(), expectOn ? PPM::FlagSet : PPM::FlagUnset);
        }
    }
}

TEST_F(PlayingLevelOne, StickWalksTheFighterRightWithTheCameraFollowing)
{
    engine->StepSeconds(0.5f);
    const auto screenBefore = FighterScreenX();
    ASSERT_TRUE(screenBefore.has_value()) << "the fighter is in view";
    const float worldBefore = Fighter()->transform().position().x;
    const engine::Vector3 cameraBefore = engine::Camera::main()->transform()->position();

    // PushStick leaves finger 0 down, so the fighter keeps walking until the Release(0) below.
    PushStick(120.0f);
    engine->StepSeconds(1.5f);
    // Right on screen: a point further right in world terms as the camera shows it.
    const auto screenWalking = FighterScreenX();
    // The screen position is taken before this release, while the fighter is still walking. In the
    // second that follows the camera can catch up and bring the fighter back toward its old place
    // on screen.
    driver->Release(0);
    engine->StepSeconds(1.0f);

    ASSERT_TRUE(screenWalking.has_value());
    const engine::Vector3 cameraAfter = engine::Camera::main()->transform()->position();
    const float walked = Fighter()->transform().position().x - worldBefore;
    // The sign is ignored because right on screen may be either direction along the world's x
    // axis, depending on where the camera looks from.
    EXPECT_GT(std::abs(walked), 1.0f) << "the fighter walked";
    EXPECT_GT(*screenWalking, *screenBefore) << "the fighter moved to the right of the screen";
    EXPECT_GT(glm::length(cameraAfter - cameraBefore), 0.5f) << "the camera followed";
    const auto screenAfter = FighterScreenX();
    ASSERT_TRUE(screenAfter.has_value());
    EXPECT_GT(*screenAfter, 0.0f);
    EXPECT_LT(*screenAfter, static_cast<float>(engine::Screen::width())) << "the camera keeps the fighter in view";
}

TEST_F(PlayingLevelOne, ThreePunchesInRhythmOnTheTrainingDummyPlayTheWholeCombo)
{
    engine->StepSeconds(0.5f);
    // Level 1's first wave stands by the dummy; the combo is about the dummy, so the street is cleared.
    for (engine::GameObject* enemy : engine::FindGameObjectsWithTag("Enemy"))
    {
        enemy->SetActive(false);
    }
    // The combo goes on only while punches land: walk up to the level's training dummy first.
    engine::GameObject* dummy = Object("LevelLoader/Level 01/Props/TrainingDummy");
    ASSERT_NE(dummy, nullptr);
    const engine::Vector3 target = dummy->transform().position();
    const engine::Vector3 start = Fighter()->transform().position();
    const float side = target.x > start.x ? -1.0f : 1.0f;
    ASSERT_TRUE(WalkTo({target.x + side * 1.1f, target.y, target.z}, 0.25f, 10.0f)) << "could not reach the dummy";
    TurnToward(target);
    engine->StepSeconds(0.3f);
    auto* animator = Fighter()->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    std::vector<std::string> seen;
    const auto note = [&]
    {
        const std::string state(animator->CurrentStateName());
        if (state.rfind("Punch", 0) == 0 && (seen.empty() || seen.back() != state))
        {
            seen.push_back(state);
        }
    };
    for (int punch = 0; punch < 3; ++punch)
    {
        TapControl("Punch");
        // Each press lands inside the previous attack, so the combo goes on.
        for (int frame = 0; frame < 15; ++frame)
        {
            engine->Step();
            note();
        }
    }
    for (int frame = 0; frame < 60; ++frame)
    {
        engine->Step();
        note();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Punch1", "Punch2", "Punch3"}));
}

TEST_F(PlayingLevelOne, EnemiesBeatAnIdleFighterAndTheFailureScreenFollowsThreeSecondsLater)
{
    // This pointer is kept while frames run, so the wait below looks for a missing fighter before
    // it reads the health.
    auto* health = Fighter()->GetComponent<game::HealthSystem>();
    ASSERT_NE(health, nullptr);
    const int fullHealth = health->CurrentHp;
    // The first wave comes for a fighter who does nothing; well within two minutes it is down.
    const bool isDown = StepUntil([&] { return Fighter() == nullptr || health->CurrentHp <= 0; }, 120.0f);
    // The message is built only on failure, when the last check still found the fighter, so
    // reading its health here is valid.
    ASSERT_TRUE(isDown) << "the enemies never beat the fighter; health " << health->CurrentHp << " of " << fullHealth;
    EXPECT_FALSE(Shown(kFailScreen));
    // Together with the wait of up to 1.5 seconds below, this brackets the delay: the screen must
    // be absent at 2.5 seconds and present by about 4.
    engine->StepSeconds(2.5f);
    EXPECT_FALSE(Shown(kFailScreen)) << "the failure screen waits 3 s after the death";
    StepUntil([this] { return Shown(kFailScreen); }, 1.5f);
    EXPECT_TRUE(Shown(kFailScreen));
    EXPECT_FALSE(game::GameStateManager::isGameRunning);
}

TEST_F(PlayingLevelOne, DeathFailsTheLevelAfterThreeSecondsAndTheLeaveButtonsWork)
{
    struct Case
    {
        const char* button;
        const char* scene;
        int next;
        const char* panel; ///< the menu panel shown on arrival, or nullptr
    };
    // The menus consume the request to open on the level selection as soon as they open.
    const Case cases[] = {{"Retry", "StoryOne_Levels", 3, nullptr},
                          {"Levels", "Menus", 0, "MenuCanvas/LevelSelection"},
                          {"Menu", "Menus", 0, "MenuCanvas/MainMenu"}};
    bool isFirst = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        if (!isFirst)
        {
            OpenMenus();
            ChooseFromMenus(1, 1);
            PressPlayWhenOffered();
            ASSERT_NE(Fighter(), nullptr);
        }
        isFirst = false;
        engine->StepSeconds(0.5f);
        auto* health = Fighter()->GetComponent<game::HealthSystem>();
        ASSERT_NE(health, nullptr);
        // As the hit path does: the fighter's health takes the blow and reports the death.
        health->SubstractHealth(health->CurrentHp);
        engine->StepSeconds(2.5f);
        EXPECT_FALSE(Shown(kFailScreen)) << "the failure screen waits 3 s";
        StepUntil([this] { return Shown(kFailScreen); }, 1.5f);
        ASSERT_TRUE(Shown(kFailScreen));
        EXPECT_FALSE(game::GameStateManager::isGameRunning);

        Click(std::string(kFailButtons) + c.button);
        engine->StepSeconds(0.5f);
        StepUntil([&] { return SceneName() == c.scene && !engine->HasPendingSceneLoad(); }, 10.0f);
        EXPECT_EQ(SceneName(), c.scene);
        EXPECT_EQ(PPM::GetNext(), c.next);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "leaving restores the time scale";
        if (c.panel != nullptr)
        {
            engine->Step();
            EXPECT_TRUE(Shown(c.panel));
            EXPECT_EQ(Shown("MenuCanvas/MainMenu"), std::string(c.panel) == "MenuCanvas/MainMenu");
        }
        if (std::string(c.scene) == "StoryOne_Levels")
        {
            engine->Step();
            EXPECT_TRUE(Shown(kObjectiveScreen)) << "the reloaded level starts again";
            EXPECT_TRUE(Shown("LevelLoader/Level 01"));
        }
    }
}

TEST_F(GameLoopTest, BeatingLevelOneUnlocksLevelTwoAndNextOpensIt)
{
    StartAtSplashAndReachMenus();
    ChooseFromMenus(1, 1);
    PressPlayWhenOffered();
    const int cashBefore = PPM::GetCash();
    // As the last wave does when it is beaten.
    game::GameStateManager::instance->gameObject()->SendMessage("LevelCompleted");
    const char* completed = "LevelScreens/LevelCompletedScreen";
    StepUntil([&] { return Shown(completed); }, 5.0f);
    ASSERT_TRUE(Shown(completed));
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 2) << "stored by the time the result shows";
    EXPECT_GT(PPM::GetCash(), cashBefore);

    Click("LevelScreens/LevelCompletedScreen/Card/Buttons/Next");
    StepUntil(
        [this]
        { return !engine->HasPendingSceneLoad() && game::GameStateManager::instance && Shown("LevelLoader/Level 02"); },
        10.0f);
    EXPECT_EQ(SceneName(), "StoryOne_Levels");
    EXPECT_TRUE(Shown("LevelLoader/Level 02"));
    EXPECT_FALSE(Shown("LevelLoader/Level 01"));
    EXPECT_EQ(PPM::GetNext(), 3);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    PressPlayWhenOffered();
    EXPECT_TRUE(game::GameStateManager::isGameRunning);
    EXPECT_NE(Fighter(), nullptr);
}

} // namespace
