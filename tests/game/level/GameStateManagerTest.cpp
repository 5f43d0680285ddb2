// The level controller from the scene opening to play: objective, cut-scene, spawning, Play, the timer,
// pause and resume, the pause screen's switches and the scene-load routine.

#include "support/SceneTestKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game
{
namespace
{

using testing_support::LevelSceneTest;
using testing_support::LevelSettings;
using testing_support::ProfileSetup;
using PPM = PlayerPrefsManager;

// Paths begin at the root object without a leading slash: Click() adds one for the UI driver,
// while Object() hands the path to Find() as it stands, first in the active scene and then among
// the objects kept across loads.
constexpr const char* kPlay = "LevelRig/Canvas/ObjectiveScreen/Play";
constexpr const char* kSkip = "LevelRig/Canvas/ObjectiveScreen/Skip";
constexpr const char* kObjective = "LevelRig/Canvas/ObjectiveScreen/Objective";
constexpr const char* kTime = "LevelRig/Canvas/TimeBar/TimeText";
constexpr const char* kPause = "LevelRig/Canvas/PauseButton";
constexpr const char* kPauseScreen = "LevelRig/Canvas/PauseScreen";
// The screen set's entries at positions 1 and 5: the in-play overlays.
constexpr const char* kHud = "Screens/HUD";
constexpr const char* kControls = "Screens/Controls";

using GameStateManagerTest = LevelSceneTest;

/// Samples the loading panel after each frame's routines, before a scene switch takes the panel away.
class LoadingProbe : public engine::Behaviour
{
    INK_COMPONENT(LoadingProbe)
public:
    // Holds copies of the label text and the ring's fill, so the readings can still be compared
    // after the scene that owned the widgets has been replaced.
    struct Sample
    {
        std::string readOut;
        float fill = 0.0f;
    };
    // The engine creates the component, so the test passes its vector in through this static. Null
    // turns sampling off. It has to be null again before the vector it points to goes out of
    // scope.
    static inline std::vector<Sample>* samples = nullptr;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> ring;

    void LateUpdate() override
    {
        // A frame adds a sample only when a vector is set and both widgets are there, so the last
        // sample is the last state the panel showed.
        if (samples != nullptr && text && ring)
        {
            samples->push_back({text->text, ring->fillAmount});
        }
    }
};
INK_REGISTER_COMPONENT(LoadingProbe)

TEST_F(GameStateManagerTest, ObjectiveAndRewardComeFromTheTableTheProfileNames)
{
    struct Case
    {
        const char* what;
        ProfileSetup profile;
        const char* objective;
        const char* cashLine;
    };
    // Game mode 1 wins over a chosen story: with map 1 and level 3 still stored, the survival
    // objective and 40 are expected, not "Save the cook" and 200. Out-of-range levels have an
    // expected result too: level 0 of story one reads like level 1, and level 11 of story two
    // gives "Clean the harbour" with 1000.
    const Case cases[] = {
        {"story one, level 1", {.map = 1, .currentLevel = 1}, "Clear the docks", "Cash earned : 100"},
        {"story one, level 3", {.map = 1, .currentLevel = 3}, "Save the cook", "Cash earned : 200"},
        {"story two, level 2", {.map = 2, .currentLevel = 2}, "Clear the yard", "Cash earned : 1100"},
        {"survival, a story still chosen",
         {.gameMode = 1, .map = 1, .currentLevel = 3},
         "Survive the waves",
         "Cash earned : 40"},
        {"survival, no story", {.gameMode = 1, .map = 0}, "Survive the waves", "Cash earned : 40"},
        {"story one, level 0 of a fresh profile",
         {.map = 1, .currentLevel = 0},
         "Clear the docks",
         "Cash earned : 100"},
        {"story two, past its last level", {.map = 2, .currentLevel = 11}, "Clean the harbour", "Cash earned : 1000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture renews the engine and profile once per test, so each table row does it by
        // hand. The calls stay paired: this TearDown() ends the SetUp() run by the framework or by
        // the previous row, and the framework's own TearDown() ends the last one.
        TearDown();
        SetUp();
        OpenLevel(c.profile);
        engine->StepSeconds(1.5f);
        EXPECT_TRUE(Shown("LevelRig/Canvas/ObjectiveScreen"));
        EXPECT_EQ(TextOf(kObjective), c.objective);
        // Completion is called directly, without Play or a won fight. No frame runs before the
        // next check, so the cash line must be written within the call itself.
        Controller()->LevelCompleted();
        EXPECT_EQ(TextOf("LevelRig/Canvas/CompleteScreen/CashLine"), c.cashLine);
    }
}

// Covers the default LevelSettings, where haveCutScene is false. OpenLevel() runs a single frame,
// so the checks up to the start-up object describe the level's state right after that frame.
TEST_F(GameStateManagerTest, WithoutCutSceneTheFighterIsSpawnedAndPlayOfferedAtOnce)
{
    OpenLevel({.map = 1, .currentLevel = 1});

    EXPECT_TRUE(Shown(kPlay));
    EXPECT_FALSE(Shown(kSkip));
    EXPECT_FALSE(Shown(kPause));
    EXPECT_FALSE(Shown("LevelRig/Canvas/TimeBar"));
    EXPECT_FALSE(Shown("LevelRig/Canvas/Gameplay"));
    engine::GameObject* fighter = engine::FindWithTag("Player");
    ASSERT_NE(fighter, nullptr) << "the selected character's template is created";
    EXPECT_NEAR(fighter->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(fighter->transform().position().z, 1.0f, 1e-4f);

    EXPECT_FALSE(Shown("LevelRig/LevelInit"));
    // Just over the two-second mark, so the delayed step has run. The overlays must still be
    // hidden afterwards, because only Play brings them up.
    engine->StepSeconds(2.1f);
    EXPECT_TRUE(Shown("LevelRig/LevelInit")) << "the level's start-up object comes up two seconds in";
    EXPECT_FALSE(Shown(kHud));
    EXPECT_FALSE(Shown(kControls));
}

TEST_F(GameStateManagerTest, PlayStartsTheTimerAndShowsThePlayScreens)
{
    // The minimap is off by default and has to be requested here, or the MiniMap path in the list
    // below would not be expected to show.
    OpenLevel({.map = 1}, {.minutes = 2.0f, .seconds = 0.0f, .useMinimap = true});
    // Waits past the two-second start-up step, which shows that this step does not start the timer
    // either.
    engine->StepSeconds(2.5f);
    EXPECT_EQ(TextOf(kTime), "00:00") << "the timer waits for Play";

    Click(kPlay);
    // The press's own frame takes the first step: 2:00 becomes 1:59 without a new read-out.
    EXPECT_EQ(TextOf(kTime), "00:00");
    // The count stands at 1:59 after the press. This frame takes a fraction of a second off, and
    // the read-out drops fractions, so it goes straight to 01:58.
    engine->Step();
    EXPECT_EQ(TextOf(kTime), "01:58");

    EXPECT_FALSE(Shown("LevelRig/Canvas/ObjectiveScreen"));
    for (const char* path :
         {kPause, "LevelRig/Canvas/TimeBar", "LevelRig/Canvas/MiniMap", "LevelRig/Canvas/Gameplay", kHud, kControls})
    {
        EXPECT_TRUE(Shown(path)) << path;
    }
    EXPECT_TRUE(GameStateManager::isGameRunning);
}

TEST_F(GameStateManagerTest, TimerReadOut)
{
    struct Case
    {
        float minutes;
        float seconds;
        const char* afterFirstStep;
    };
    // The press on Play already takes one frame off the time, and the rest is cut to whole
    // seconds. 5.0 falls just below 5 and reads 00:04, while 7.4 stays above 7 and reads 02:07.
    // Minutes and seconds are padded to two digits.
    const Case cases[] = {
        {2.0f, 7.4f, "02:07"},
        {0.0f, 5.0f, "00:04"},
        {1.0f, 30.0f, "01:29"},
        {12.0f, 5.0f, "12:04"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.minutes) + " min " + std::to_string(c.seconds) + " s");
        TearDown();
        SetUp();
        StartPlaying({.map = 1}, {.minutes = c.minutes, .seconds = c.seconds});
        EXPECT_EQ(TextOf(kTime), c.afterFirstStep);
    }
}

TEST_F(GameStateManagerTest, ReadOutNeverShowsANegativeNumber)
{
    StartPlaying({.map = 1}, {.minutes = 1.0f, .seconds = 0.5f});
    std::vector<std::string> shown;
    // The read-out is collected after every frame, since a wrong value at the minute's edge could
    // last for one frame only. Starting from 1:00.5, the 90 frames run across that edge and end at
    // 00:58.
    for (int frame = 0; frame < 90; ++frame)
    {
        engine->Step();
        shown.push_back(TextOf(kTime));
    }
    for (const std::string& text : shown)
    {
        EXPECT_EQ(text.find('-'), std::string::npos) << text;
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), "01:00"), shown.end()) << "the crossing frame reads :00";
    EXPECT_EQ(shown.back(), "00:58");
}

TEST_F(GameStateManagerTest, FiveSecondLevelTimesOutWithTheAlarmOnce)
{
    // The cash of 10 and the one unlocked level are the values compared at the end: a time-out
    // must neither pay a reward nor unlock a level.
    StartPlaying({.map = 1, .currentLevel = 1, .unlockedOne = 1, .cash = 10}, {.minutes = 0.0f, .seconds = 5.0f});
    // Watch() counts a clip that already sounds as one start. That is needed here because the
    // press on Play has run the first timer step before the watch exists.
    ClipWatch alarm = Watch("Alarm");
    EXPECT_EQ(alarm.starts, 1) << "the first step is already within the last ten seconds";

    // Stops about 0.2 s short of the end, so the fail screen must still be hidden. The next 0.5 s
    // then carries the timer through zero.
    StepWatching(4.8f, alarm);
    EXPECT_FALSE(Shown("LevelRig/Canvas/FailScreen"));
    StepWatching(0.5f, alarm);

    EXPECT_TRUE(Shown("LevelRig/Canvas/FailScreen"));
    EXPECT_TRUE(Shown("LevelRig/Canvas/FailScreen/TimesUp"));
    EXPECT_EQ(TextOf("LevelRig/Canvas/FailScreen/TimesUp"), "Time Over.");
    EXPECT_EQ(TextOf(kTime), "00:00");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the level goes on behind the time-out screen";
    EXPECT_GE(Sounding("LevelFailed"), 1);

    // Keeps running after the time-out to show that the alarm does not start a second time.
    StepWatching(3.0f, alarm);
    EXPECT_EQ(alarm.starts, 1);
    EXPECT_EQ(PPM::GetCash(), 10);
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 1);
}

TEST_F(GameStateManagerTest, PauseForThirtySecondsKeepsTheRemainingTime)
{
    StartPlaying({.map = 1}, {.minutes = 2.0f, .seconds = 0.0f});
    engine->StepSeconds(1.0f);

    Click(kPause);
    // Read after the press, because the press runs a frame of its own and could still change the
    // text.
    const std::string before = TextOf(kTime);
    EXPECT_TRUE(Shown(kPauseScreen));
    EXPECT_FALSE(Shown(kHud));
    EXPECT_FALSE(Shown(kControls));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(GameStateManager::isGameRunning);
    engine->StepSeconds(30.0f);
    EXPECT_EQ(TextOf(kTime), before);

    Click("LevelRig/Canvas/PauseScreen/Resume");
    EXPECT_FALSE(Shown(kPauseScreen));
    EXPECT_TRUE(Shown(kHud));
    EXPECT_TRUE(Shown(kControls));
    EXPECT_TRUE(GameStateManager::isGameRunning);
    // The label shows whole seconds, so more than one second has to pass before a different text
    // is certain.
    engine->StepSeconds(2.0f);
    EXPECT_NE(TextOf(kTime), before) << "the timer runs again";
}

TEST_F(GameStateManagerTest, CutSceneOffersTheSkipButtonOrPlayButNeverBoth)
{
    enum class Event
    {
        PathEnds,
        SkipPressed,
    };
    struct Case
    {
        const char* what;
        LevelSettings level;
        // Chosen against cutSceneSkipTime: 1.2 s is past a skip time of 1, 1.0 s is short of 4,
        // and 6.0 s is well past 1 to show that mustWatch holds the skip button back.
        float firstWait;
        bool skipAfterWait;
        Event event;
        bool playAfterEvent;
    };
    // Once Skip is on offer, the end of the path does not bring up Play; Skip stays and has to be
    // pressed. If the path ends first, at 1 s with a skip time of 4, Play appears and Skip must
    // stay away even when second 4 passes.
    const Case cases[] = {
        {"skip offered, then the path ends",
         {.haveCutScene = true, .cutSceneSkipTime = 1},
         1.2f,
         true,
         Event::PathEnds,
         false},
        {"skip offered and pressed",
         {.haveCutScene = true, .cutSceneSkipTime = 1},
         1.2f,
         true,
         Event::SkipPressed,
         true},
        {"path ends before the skip time",
         {.haveCutScene = true, .cutSceneSkipTime = 4},
         1.0f,
         false,
         Event::PathEnds,
         true},
        {"must watch",
         {.haveCutScene = true, .mustWatch = true, .cutSceneSkipTime = 1},
         6.0f,
         false,
         Event::PathEnds,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenLevel({.map = 1}, c.level);
        EXPECT_FALSE(Shown(kPlay));
        EXPECT_EQ(engine::FindWithTag("Player"), nullptr) << "a cut-scene level spawns the fighter with Play";

        engine->StepSeconds(c.firstWait);
        EXPECT_EQ(Shown(kSkip), c.skipAfterWait);
        EXPECT_FALSE(Shown(kPlay));

        if (c.event == Event::PathEnds)
        {
            Tell("CutSceneCompleted");
        }
        else
        {
            Click(kSkip);
            EXPECT_FALSE(Shown(kSkip));
        }
        engine->Step();
        EXPECT_EQ(Shown(kPlay), c.playAfterEvent);
        if (c.playAfterEvent)
        {
            // In the rows with a 1.0 s or 1.2 s wait, this comes before the two-second start-up
            // step, so the end of the cut-scene has to bring the object up itself.
            EXPECT_TRUE(Shown("LevelRig/LevelInit")) << "the start-up object is up before Play can be pressed";
        }
        // A wrapping path reports its end again and again; the skip time may still come round.
        Tell("CutSceneCompleted");
        // Long enough to pass the latest skip time in the table, 4 s, counted from the start of
        // the level.
        engine->StepSeconds(5.0f);
        EXPECT_EQ(Shown(kPlay), c.playAfterEvent);
        // True for the first row alone, where Skip was offered and nobody pressed it.
        EXPECT_EQ(Shown(kSkip), c.skipAfterWait && c.event == Event::PathEnds);
        if (c.playAfterEvent)
        {
            Click(kPlay);
            EXPECT_NE(engine::FindWithTag("Player"), nullptr);
            EXPECT_TRUE(Shown(kHud));
        }
    }
}

TEST_F(GameStateManagerTest, PlayBeforeTheAfterStartStepKeepsThePlayScreens)
{
    // Play is pressed right after the first frame, ahead of the two-second step, so the start-up
    // object must already be up through Play.
    StartPlaying({.map = 1});
    EXPECT_TRUE(Shown("LevelRig/LevelInit"));
    engine->StepSeconds(2.5f);
    EXPECT_TRUE(Shown(kHud)) << "the scheduled step must not hide the overlays of a level in play";
    EXPECT_TRUE(Shown(kControls));
}

TEST_F(GameStateManagerTest, LevelSetUpClearsTheRunningFlagATimeOutLeft)
{
    // Set by hand after the fixture's reset and before the level opens, to stand for a flag left
    // over from an earlier level.
    GameStateManager::isGameRunning = true;
    OpenLevel({.gameMode = 1, .map = 0});
    EXPECT_FALSE(GameStateManager::isGameRunning);
    EXPECT_TRUE(Shown("LevelRig/Canvas/EnemyCountPanel"));
    EXPECT_EQ(TextOf("LevelRig/Canvas/EnemyCountPanel/EnemyCount"), "Enemy Die  0");
}

TEST_F(GameStateManagerTest, PauseScreenSwitchesFollowAndStoreTheProfile)
{
    struct Case
    {
        int sound;
        int music;
    };
    for (const Case c : {Case{3, 3}, Case{0, 3}, Case{3, 0}, Case{0, 0}, Case{1, 1}})
    {
        SCOPED_TRACE("sound " + std::to_string(c.sound) + ", music " + std::to_string(c.music));
        TearDown();
        SetUp();
        // WriteProfile() sets both sound flags to FlagSet, so the row's values must be written
        // after it and before the scene loads. OpenLevel() does both in one go and would leave no
        // room for them.
        WriteProfile({.map = 1});
        PPM::SetAmbientSound(c.sound);
        PPM::SetAmbientMusic(c.music);
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("StoryOne_Levels", &error)) << error;
        ShowLevelGroup({});
        // Only FlagSet counts as on; a stored value that differs from it shows the switch as off,
        // and the next press stores FlagSet.
        const bool soundOn = c.sound == PPM::FlagSet;
        const bool musicOn = c.music == PPM::FlagSet;
        EXPECT_EQ(Object("LevelRig/Canvas/PauseScreen/Sound")->GetComponent<engine::Toggle>()->isOn(), soundOn);
        EXPECT_EQ(Object("LevelRig/Canvas/PauseScreen/Music")->GetComponent<engine::Toggle>()->isOn(), musicOn);
        EXPECT_EQ(Shown("LevelRig/Sound"), soundOn);
        EXPECT_EQ(Shown("LevelRig/Music"), musicOn);

        Click(kPlay);
        Click(kPause);
        Click("LevelRig/Canvas/PauseScreen/Sound");
        EXPECT_EQ(PPM::GetAmbientSound(), soundOn ? PPM::FlagUnset : PPM::FlagSet);
        EXPECT_EQ(Shown("LevelRig/Sound"), !soundOn);
        // The click comes after the switch: switching sound off is silent.
        EXPECT_EQ(Sounding("Click"), soundOn ? 0 : 1);
        Click("LevelRig/Canvas/PauseScreen/Music");
        EXPECT_EQ(PPM::GetAmbientMusic(), musicOn ? PPM::FlagUnset : PPM::FlagSet);
        EXPECT_EQ(Shown("LevelRig/Music"), !musicOn);
    }
}

TEST_F(GameStateManagerTest, PauseScreenSensitivityShowsAndStoresTheProfileValue)
{
    // Written before the level opens, and WriteProfile() leaves the sensitivity alone, so the
    // slider must pick up this value.
    PPM::SetSensitivity(7);
    StartPlaying({.map = 1});
    Click(kPause);
    auto* slider = Object("LevelRig/Canvas/PauseScreen/Sensitivity")->GetComponent<engine::Slider>();
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_EQ(TextOf("LevelRig/Canvas/PauseScreen/Sensitivity/Number"), "7");

    // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. Rounding halves up would
    // turn 2.5 into 3 and fail here.
    for (const auto& [value, stored] : {std::pair{2.5f, 2}, std::pair{3.5f, 4}, std::pair{8.2f, 8}})
    {
        slider->SetValue(value);
        EXPECT_EQ(PPM::GetSensitivity(), stored) << value;
        EXPECT_EQ(TextOf("LevelRig/Canvas/PauseScreen/Sensitivity/Number"), std::to_string(stored));
    }
}

TEST_F(GameStateManagerTest, MessageLineAndShowHideOperations)
{
    StartPlaying({.map = 1});
    Tell("SetInformation", std::string("Find the exit"));
    EXPECT_TRUE(Shown("LevelRig/Canvas/Gameplay/Message"));
    EXPECT_EQ(TextOf("LevelRig/Canvas/Gameplay/Message"), "Find the exit");

    engine::GameObject* panel = Object("LevelRig/Canvas/RatePrompt");
    struct Step
    {
        const char* operation;
        bool shownAfter;
    };
    // The steps build on each other. SetTrue and SetFalse are each sent twice to show that a
    // repeat changes nothing, while ToggleObject flips the state left by the step before.
    for (const Step s : {Step{"SetTrue", true}, Step{"SetTrue", true}, Step{"ToggleObject", false},
                         Step{"ToggleObject", true}, Step{"SetFalse", false}, Step{"SetFalse", false}})
    {
        Tell(s.operation, panel);
        EXPECT_EQ(panel->activeSelf(), s.shownAfter) << s.operation;
    }
}

TEST_F(GameStateManagerTest, SceneLoadRoutineShowsItsProgress)
{
    struct Case
    {
        bool byIndex;
        bool holdAtReady; ///< the load waits for permission at 0.9, as a held load does
        const char* lastReadOut;
        float lastFill;
    };
    // A free load switches scenes before the panel gets past 60%. A held load waits at 0.9, which
    // the panel shows as a full 100%. Index 1 and the name "Menus" must lead to the same scene.
    for (const Case c : {Case{false, false, "60%", 0.6f}, Case{true, false, "60%", 0.6f},
                         Case{false, true, "100%", 1.0f}, Case{true, true, "100%", 1.0f}})
    {
        SCOPED_TRACE(std::string(c.byIndex ? "by index" : "by name") + (c.holdAtReady ? ", held" : ""));
        TearDown();
        SetUp();
        OpenLevel({.map = 1});
        GameStateManager* controller = Controller();
        auto* probe = Object(testing_support::kRig)->AddComponent<LoadingProbe>();
        probe->text = Object("LevelRig/Canvas/Loading/Percent")->GetComponent<engine::Text>();
        probe->ring = Object("LevelRig/Canvas/Loading/Ring")->GetComponent<engine::Image>();
        controller->StartCoroutine(c.byIndex ? controller->LoadTheLevel(1)
                                             : controller->LoadTheLevel(std::string("Menus")));
        // No frame has run since StartCoroutine(), so the routine must have stored its load
        // operation before its first wait. The hold below depends on that.
        ASSERT_NE(controller->ao, nullptr);
        if (c.holdAtReady)
        {
            // The test does not give permission back, so reaching "Menus" shows that the routine
            // itself releases the load.
            controller->ao->allowSceneActivation = false;
        }
        EXPECT_TRUE(Shown("LevelRig/Canvas/Loading"));
        std::vector<LoadingProbe::Sample> samples;
        LoadingProbe::samples = &samples;
        // The limit of ten frames makes a stuck load fail the scene check below instead of looping
        // forever.
        for (int frame = 0; frame < 10 && SceneName() != "Menus"; ++frame)
        {
            engine->Step();
        }
        // Cleared before the assertion that may leave the test early, so the static does not keep
        // pointing at a destroyed vector.
        LoadingProbe::samples = nullptr;
        EXPECT_EQ(SceneName(), "Menus");
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples.front().readOut, "0%");
        EXPECT_EQ(samples.back().readOut, c.lastReadOut);
        EXPECT_EQ(samples.back().fill, c.lastFill);
    }
}

} // namespace
} // namespace game
