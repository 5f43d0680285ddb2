// The menu screens' free-coins offers over the real facade and the local networks: each screen tries
// network B, then C, then A, and says "No video found! Try again later." when none can play; a video
// watched through pays 50 coins once, on the flag road (A, B) and through network C's handler road to
// the live screen alike; a video closed early pays nothing.

#include "tests/game/menus/MenuSceneKit.h"

#include "tests/game/ads/AdsTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game
{
namespace
{

using testing_support::kInfoMessage;
using testing_support::MenuSceneTest;
using PPM = PlayerPrefsManager;

constexpr int kStartCash = 100;

struct Screen
{
    const char* name;
    const char* openButton; ///< pressed on the main menu to reach the screen; empty: the main menu itself
    const char* freeCoins;
};

const Screen kScreens[] = {
    {"main menu", "", "MenuCanvas/MainMenu/FreeCoinsButton"},
    {"level selection", "MenuCanvas/MainMenu/PlayButton", "MenuCanvas/LevelSelection/ModeSelection/FreeCoinsButton"},
    {"character selection", "MenuCanvas/MainMenu/CharactersButton", "MenuCanvas/Characters/Shop/FreeCoinsButton"},
};

class MenuVideoOffersTest : public MenuSceneTest
{
protected:
    void TearDown() override
    {
        MenuSceneTest::TearDown();
        service.reset();
    }

    /// A fresh run: local networks with these fill rates, the facade, the menu scene on `screen`.
    void Open(const Screen& screen, float fillA, float fillB, float fillC)
    {
        StartEngine();
        service = testing_support::UseLocalAds(fillA, fillB, fillC);
        PPM::SetCash(kStartCash - PPM::GetCash());
        engine->InstantiateTemplate("AdsManager");
        engine->Step();
        engine->StepSeconds(0.6f);
        OpenMenus();
        if (*screen.openButton != '\0')
        {
            Click(screen.openButton);
            engine->StepSeconds(0.5f);
        }
        ASSERT_TRUE(Shown(screen.freeCoins)) << screen.name;
    }

    std::unique_ptr<engine::LocalAdService> service;
};

TEST_F(MenuVideoOffersTest, EachScreenTriesBThenCThenAAndPaysFiftyCoinsOnce)
{
    struct Networks
    {
        float a, b, c;
        const char* caption; ///< empty: no video anywhere
    };
    const Networks cases[] = {
        {1, 1, 1, "Network B - rewarded video"},
        {1, 0, 1, "Network C - rewarded video"},
        {1, 0, 0, "Network A - rewarded video"},
        {0, 0, 0, ""},
    };
    for (const Screen& screen : kScreens)
    {
        for (const Networks& n : cases)
        {
            SCOPED_TRACE(std::string(screen.name) + " / " + (*n.caption != '\0' ? n.caption : "no video"));
            Open(screen, n.a, n.b, n.c);
            Click(screen.freeCoins);
            engine->Step();
            if (*n.caption == '\0')
            {
                EXPECT_FALSE(service->IsAdOnScreen());
                EXPECT_EQ(TextOf(kInfoMessage), "No video found! Try again later.");
                EXPECT_EQ(PPM::GetCash(), kStartCash);
                continue;
            }
            ASSERT_TRUE(service->IsAdOnScreen());
            EXPECT_EQ(service->CaptionOnScreen(), n.caption);
            engine->StepSeconds(2.1f);
            ASSERT_TRUE(driver->Click("AdPanel/CloseButton"));
            engine->Step();
            EXPECT_EQ(PPM::GetCash(), kStartCash + 50);
            EXPECT_EQ(TextOf(kInfoMessage), "You received 50 coins");
            engine->StepSeconds(1.0f);
            EXPECT_EQ(PPM::GetCash(), kStartCash + 50) << "one payment per watched video";
        }
    }
}

TEST_F(MenuVideoOffersTest, VideoClosedEarlyPaysNothingOnEveryNetwork)
{
    struct Networks
    {
        float a, b, c;
        const char* afterwards; ///< the flag road says nothing; network C's handler says there was no video
    };
    for (const Networks n :
         {Networks{0, 1, 0, ""}, Networks{0, 0, 1, "No video found! Try again later."}, Networks{1, 0, 0, ""}})
    {
        SCOPED_TRACE(n.b > 0 ? "B" : n.c > 0 ? "C" : "A");
        Open(kScreens[0], n.a, n.b, n.c);
        Click(kScreens[0].freeCoins);
        engine->StepSeconds(0.5f);
        ASSERT_TRUE(driver->Click("AdPanel/EarlyCloseButton"));
        engine->StepSeconds(1.0f);
        EXPECT_EQ(PPM::GetCash(), kStartCash);
        if (*n.afterwards != '\0')
        {
            EXPECT_EQ(TextOf(kInfoMessage), n.afterwards);
        }
    }
}

TEST_F(MenuVideoOffersTest, RewardRaisedWhileItsScreenIsAwayIsPaidWhenItComesBack)
{
    Open(kScreens[0], 1, 0, 0);
    AdsManager* ads = AdsManager::instance.get();
    ASSERT_NE(ads, nullptr);
    // The main menu is hidden while the level selection is up; its network A video ends meanwhile.
    Click("MenuCanvas/MainMenu/PlayButton");
    engine->StepSeconds(0.5f);
    ads->ShowRewardedVideoA(AdsManager::MainMenuPurpose);
    engine->StepSeconds(2.1f);
    ASSERT_TRUE(driver->Click("AdPanel/CloseButton"));
    engine->StepSeconds(0.5f);
    EXPECT_TRUE(ads->mainMenuReward) << "the flag waits for its screen";
    EXPECT_EQ(PPM::GetCash(), kStartCash);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
    engine->StepSeconds(0.2f);
    EXPECT_FALSE(ads->mainMenuReward);
    EXPECT_EQ(PPM::GetCash(), kStartCash + 50);
}

} // namespace
} // namespace game

namespace game
{
namespace
{

using testing_support::kInfoMessage;
using testing_support::MenuSceneTest;

TEST_F(MenuSceneTest, WithoutAFacadeEveryFreeCoinsOfferSaysNoVideo)
{
    ASSERT_FALSE(AdsManager::instance);
    const int cash = PlayerPrefsManager::GetCash();
    for (const Screen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        OpenMenus();
        if (*screen.openButton != '\0')
        {
            Click(screen.openButton);
            engine->StepSeconds(0.5f);
        }
        Click(screen.freeCoins);
        engine->Step();
        EXPECT_EQ(TextOf(kInfoMessage), "No video found! Try again later.");
        EXPECT_EQ(PlayerPrefsManager::GetCash(), cash);
    }
}

} // namespace
} // namespace game
