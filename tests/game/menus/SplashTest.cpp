// The start-up scene: first-run profile, consent asked once per profile, the ads switch, the stored quality
// and the way on to the menus behind the loading ring.

#include "MenuSceneKit.h"

#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsManager.h"
#include "game/profile/Splash.h"

#include <regex>
#include <string>
#include <vector>

namespace
{

using game::testing_support::MenuSceneTest;
using game::testing_support::PPM;

// The lookups below go by full object path, so a renamed or moved object in the Splash scene must
// be changed here too.
constexpr const char* kConsentPanel = "SplashCanvas/ConsentPanel";
constexpr const char* kConsentYes = "SplashCanvas/ConsentPanel/Card/RelevantButton";
constexpr const char* kConsentNo = "SplashCanvas/ConsentPanel/Card/LessRelevantButton";
constexpr const char* kLoading = "SplashCanvas/Loading";
constexpr const char* kPercent = "SplashCanvas/Loading/Percent";

using SplashTest = MenuSceneTest;

// The scene is loaded with no first-run marker set by the test, so the start-up has to erase the
// store, write every starting value and then stop at the consent panel.
TEST_F(SplashTest, FirstRunWritesTheStartingProfileAndAsksForConsent)
{
    // SetCash adds to the stored amount, so without the erase the starting 100 would come out as
    // 5100.
    PPM::SetCash(5000); // a leftover of an earlier, broken profile: the first run erases it
    Load("Splash");
    struct Expected
    {
        std::string_view key;
        int value;
    };
    const Expected ints[] = {{"FirstRun2", 3},
                             {"IsGDPRSet", 0},
                             {"AmbientSound", 3},
                             {"AmbientMusic", 3},
                             {"Quality", 0},
                             {"GameDifficulty", 1},
                             {"TotalEnemyKilled", 0},
                             {"IsPlayerNameSet", 3},
                             {"LevelsOfStory_One", 1},
                             {"LevelsOfStory_Two", 1},
                             {"SwipeTut", 0},
                             {"UnlockGun0", 3},
                             {"UnlockCharacter0", 3},
                             {"UnlockCharacter4", 3},
                             {"CurrentlySelectedGun", 0},
                             {"CurrentlySelectedPlayer", 0},
                             {"Sensitivity", 3},
                             {"Energy", 10},
                             {"Cash", 100},
                             {"Next", 0}};
    for (const Expected& e : ints)
    {
        // The default of -1 tells a missing key from a stored 0, so entries such as SwipeTut and
        // Next pass only if the first run really wrote them.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(e.key, -1), e.value) << e.key;
    }
    EXPECT_EQ(PPM::GetPlayerName(), "Brawlix");
    // Characters 0 and 4 are the ones granted at the start. An ungranted one only has to differ
    // from FlagSet, because ownership is that one value and not simply a nonzero number.
    for (int other : {1, 2, 3, 5})
    {
        EXPECT_NE(PPM::GetUnlockCharacter(other), PPM::FlagSet) << "character " << other;
    }
    EXPECT_NE(PPM::GetUnlockGun(1), PPM::FlagSet);
    // GetLastChestOpen gives "0" for an absent key, so a different text proves that something was
    // stored.
    EXPECT_NE(PPM::GetLastChestOpen(), "0") << "the energy meter's time stamp is written";
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(Shown(kConsentPanel));
    // Loading must stay hidden while the question is open, since it is the answer that lets the
    // start-up go on.
    EXPECT_FALSE(Shown(kLoading));
}

// The profile is carried from one pass to the next, so each marker is tried on a store that
// already holds a complete first run.
TEST_F(SplashTest, AFirstRunCutShortIsDoneAgainAndAnyMarkerButThreeCountsAsUnset)
{
    for (int marker : {0, 1, 2, 7})
    {
        SCOPED_TRACE(marker);
        PPM::SetFirstRun(marker);
        // After the first pass the stored cash is already 100, and adding 999 makes 1099. Only an
        // erase followed by the starting grant brings it back to 100.
        PPM::SetCash(999);
        StartEngine();
        Load("Splash");
        EXPECT_EQ(PPM::GetFirstRun(), PPM::FlagSet);
        EXPECT_EQ(PPM::GetCash(), 100) << "the profile was set up again";
    }
}

// Two launches on one profile: the first sets it up and answers consent, the second must find the
// marker and leave the player's values alone.
TEST_F(SplashTest, ASecondStartRewritesOnlyNext)
{
    Load("Splash");
    Click(kConsentYes);
    // The player's own values by now, all different from the first run's.
    engine::PlayerPrefs::SetInt("Cash", 345);
    PPM::SetPlayerName("Zed");
    PPM::SetLevelsOfStory_One(6);
    PPM::SetCurrentlySelectedCharacter(2);
    PPM::SetQuality(3);
    PPM::SetGameDifficulty(2);
    PPM::SetTutorials(3);
    // Next is moved off 0 first, as otherwise the reset expected on the second start could not be
    // told from doing nothing.
    PPM::SetNext(3);
    const std::string stamp = PPM::GetLastChestOpen();

    StartEngine();
    Load("Splash");
    // The 345 was written with PlayerPrefs::SetInt because SetCash would have added it to the
    // first run's 100 and stored 445.
    EXPECT_EQ(PPM::GetCash(), 345);
    EXPECT_EQ(PPM::GetPlayerName(), "Zed");
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 6);
    EXPECT_EQ(PPM::GetCurrentlySelectedCharacter(), 2);
    EXPECT_EQ(PPM::GetGameDifficulty(), 2);
    EXPECT_EQ(PPM::GetTutorials(), 3);
    EXPECT_EQ(PPM::GetLastChestOpen(), stamp);
    EXPECT_EQ(PPM::GetNext(), 0);
    // The first run left the level at 0, so 3 can only come from the stored Quality value.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3) << "the stored quality is applied at every start";
    EXPECT_FALSE(Shown(kConsentPanel)) << "consent was answered on the first run";
    EXPECT_TRUE(Shown(kLoading));
}

TEST_F(SplashTest, EachConsentAnswerIsStoredAndTheStartUpGoesOnOnce)
{
    struct Case
    {
        const char* button;
        int gdprValue;
    };
    for (const Case c : {Case{kConsentYes, 0}, Case{kConsentNo, 1}})
    {
        SCOPED_TRACE(c.button);
        // Clearing the marker forces a new first run, which puts IsGDPRSet back to 0. Without it
        // the second case would find consent already answered and no panel to click.
        PPM::SetFirstRun(0);
        StartEngine();
        Load("Splash");
        ASSERT_TRUE(Shown(kConsentPanel));
        Click(c.button);
        EXPECT_EQ(PPM::GetGDPRValue(), c.gdprValue);
        EXPECT_EQ(PPM::GetIsGDPRSet(), PPM::FlagSet);
        EXPECT_FALSE(Shown(kConsentPanel));
        EXPECT_TRUE(Shown(kLoading));
        // Late answers (a second tap, the other button called directly) start nothing more.
        auto* splash = Get<game::Splash>("SplashCanvas");
        splash->SeeReleventAds();
        splash->SeeLessReleventAds();
        EXPECT_EQ(splash->IsCoroutineRunning("Method") ? 1 : 0, 1);
        // Five seconds leave room for the three-second wait on the loading panel and for the
        // change of scene after it.
        EXPECT_TRUE(StepUntil([this] { return SceneName() == "Menus"; }, 5.0f));
    }
}

TEST_F(SplashTest, LoadingWaitsItsDelayThenShowsProgressWithABlankBeforeThePercentSign)
{
    // With both flags set beforehand the start-up skips the profile setup and the question and
    // goes straight to loading, so the delay is counted from the scene load.
    PPM::SetFirstRun(PPM::FlagSet);
    PPM::SetIsGDPRSet(PPM::FlagSet);
    Load("Splash");
    // This stops 0.2 seconds short of the three-second delay, so a shortened delay shows up as an
    // early scene change or early text.
    engine->StepSeconds(2.8f);
    EXPECT_EQ(SceneName(), "Splash") << "the panel waits three seconds";
    EXPECT_EQ(TextOf(kPercent), "");
    std::vector<std::string> readOuts;
    StepUntil(
        [&]
        {
            // Once Menus replaces Splash the percent object is gone, so it is looked up on each
            // step before its text is read.
            if (Object(kPercent) != nullptr)
            {
                readOuts.push_back(TextOf(kPercent));
            }
            return SceneName() == "Menus";
        },
        3.0f);
    EXPECT_EQ(SceneName(), "Menus");
    ASSERT_FALSE(readOuts.empty());
    for (const std::string& readOut : readOuts)
    {
        // Samples taken in the rest of the delay may still be blank, so only texts with content
        // are matched.
        if (!readOut.empty())
        {
            // regex_match must cover the whole text: "45 %" passes, while "45%" and "45.5 %" fail.
            EXPECT_TRUE(std::regex_match(readOut, std::regex("[0-9]+ %"))) << readOut;
        }
    }
}

TEST_F(SplashTest, TheAdFacadeIsCreatedOnceAfterConsentAndTheBuildsAdsSettingHoldsForTheRun)
{
    Load("Splash");
    EXPECT_FALSE(game::AdsManager::adsSuppressed);
    EXPECT_FALSE(game::AdsManager::instance) << "not before the consent answer";
    Click(kConsentYes);
    engine->Step();
    ASSERT_TRUE(game::AdsManager::instance) << "made from its template once consent is known";
    // The plain pointer is kept only to compare identity after the late answer below.
    const game::AdsManager* facade = game::AdsManager::instance.get();
    Get<game::Splash>("SplashCanvas")->SeeLessReleventAds();
    engine->Step();
    EXPECT_EQ(game::AdsManager::instance.get(), facade) << "a late answer makes no second facade";

    PPM::SetFirstRun(0);
    StartEngine();
    std::string error;
    // The scene is held in a local document, so the two component settings can be changed for this
    // load alone.
    engine::Json scene = *engine->assets().SceneFile("Splash", &error);
    for (auto& object : scene["objects"])
    {
        if (object["name"] == "SplashCanvas")
        {
            for (auto& component : object["components"])
            {
                if (component["type"] == "Splash")
                {
                    component["seeAds"] = "No";
                    component["deleteAllWhenStart"] = true;
                }
            }
        }
    }
    // The marker says the first run is done, so the reset to 100 can come only from
    // deleteAllWhenStart erasing it before it is checked.
    PPM::SetFirstRun(PPM::FlagSet);
    // This adds to the 100 left by the first load and makes 877, which must not survive the start.
    PPM::SetCash(777);
    ASSERT_TRUE(engine->LoadSceneJson(scene, "Splash.json", &error)) << error;
    engine->Step();
    EXPECT_TRUE(game::AdsManager::adsSuppressed);
    EXPECT_EQ(PPM::GetCash(), 100) << "erasing at every start makes every start a first run";
}

} // namespace
