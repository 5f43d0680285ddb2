/*
 * Drives the first-run guide of the main menu through its three steps: characters, guns, then the
 * whole menu. Tests open the real menu scene on a prepared profile, press buttons by path, and
 * check which buttons are usable, which markers are lit and what the profile stores. The step
 * lives in the Tutorial component's tutCounter, while the lasting "done" flag is the profile's
 * tutorial value of 3, written only when the last step is reached.
 */
#include "ShopSceneKit.h"

#include "game/menus/Tutorial.h"

namespace
{
constexpr const char* kMenu = "/MenuCanvas/MainMenu";

struct TutorialTest : ShopSceneTest
{
    [[nodiscard]] bool Usable(const char* button) const { return IsUsable(std::string(kMenu) + "/" + button); }
    [[nodiscard]] bool Marked(const char* notify) const { return IsActive(std::string(kMenu) + "/" + notify); }

    /// Waits out a shop's showcase and goes back to the main menu.
    void FinishShowcaseAndGoBack(const std::string& panel)
    {
        // The showcase keeps the shop's back button locked while it runs, so the wait has to
        // outlast it before the tap can work.
        engine->StepSeconds(12.0f);
        Tap(panel + "/BackButton");
        ASSERT_TRUE(IsActive(kMenu));
    }
};

TEST_F(TutorialTest, FreshProfileIsLedThroughCharactersThenGunsThenTheWholeMenu)
{
    // Passing false stores 0 for the tutorial, which starts the guide at its first step.
    OpenMenus(false);
    // Step 0: only the fighters button.
    EXPECT_TRUE(Usable("CharactersButton"));
    EXPECT_FALSE(Usable("GunsButton"));
    EXPECT_FALSE(Usable("PlayButton"));
    EXPECT_FALSE(Usable("SettingsButton"));
    EXPECT_TRUE(Marked("CharacterNotify"));
    EXPECT_FALSE(Marked("WeaponNotify"));

    Tap(std::string(kMenu) + "/CharactersButton");
    EXPECT_TRUE(IsActive("/MenuCanvas/Characters/TutorialGuide")) << "the character showcase runs";
    FinishShowcaseAndGoBack("/MenuCanvas/Characters");

    // Step 1: only the guns button.
    EXPECT_FALSE(Usable("CharactersButton"));
    EXPECT_TRUE(Usable("GunsButton"));
    EXPECT_FALSE(Usable("PlayButton"));
    EXPECT_FALSE(Marked("CharacterNotify"));
    EXPECT_TRUE(Marked("WeaponNotify"));
    EXPECT_EQ(PPM::GetTutorials(), 0) << "done is stored only at the last step";

    Tap(std::string(kMenu) + "/GunsButton");
    EXPECT_TRUE(IsActive("/MenuCanvas/Guns/TutorialGuide")) << "the gun showcase runs";
    FinishShowcaseAndGoBack("/MenuCanvas/Guns");

    // Step 2: everything.
    for (const char* button : {"PlayButton", "CharactersButton", "GunsButton", "FreeCoinsButton", "SettingsButton"})
    {
        EXPECT_TRUE(Usable(button)) << button;
    }
    EXPECT_FALSE(Marked("CharacterNotify"));
    EXPECT_FALSE(Marked("WeaponNotify"));
    EXPECT_TRUE(IsActive(std::string(kMenu) + "/PlayButton/Extra"));
    EXPECT_EQ(PPM::GetTutorials(), 3);
}

TEST_F(TutorialTest, TheGunStepCannotBeSkippedByTheCharacterButton)
{
    OpenMenus(false);
    auto* tutorial = Get<game::Tutorial>(kMenu);
    tutorial->OnSelectCharacters();
    // The first call moves tutCounter from 0 to 1; the second finds it at 1 and must leave it
    // there.
    tutorial->OnSelectCharacters();
    EXPECT_EQ(tutorial->tutCounter, 1) << "the character button only advances from its own step";
    // Init draws the current step and stores "done" at the last one, so calling it at step 1 must
    // not write 3.
    tutorial->Init();
    EXPECT_NE(PPM::GetTutorials(), 3);
    tutorial->OnSelectGears();
    EXPECT_EQ(tutorial->tutCounter, 2);
}

TEST_F(TutorialTest, ADoneTutorialNeverShowsAgainNorStartsAShowcase)
{
    OpenMenus(true);
    EXPECT_TRUE(Usable("PlayButton"));
    EXPECT_FALSE(Marked("CharacterNotify"));
    Tap(std::string(kMenu) + "/CharactersButton");
    EXPECT_FALSE(IsActive("/MenuCanvas/Characters/TutorialGuide"));
    // The counter stays at 0 even though the characters button was pressed, because a stored 3
    // keeps the guide from advancing at all.
    EXPECT_EQ(Get<game::Tutorial>(kMenu)->tutCounter, 0);
    EXPECT_TRUE(IsUsable("/MenuCanvas/Characters/BackButton")) << "no showcase locked the screen";
}

TEST_F(TutorialTest, InitTwiceAtOneStepRedrawsTheSameStep)
{
    OpenMenus(false);
    auto* tutorial = Get<game::Tutorial>(kMenu);
    // The scene has already drawn step 0 by now; these further calls must neither advance the step
    // nor leave the menu half switched.
    tutorial->Init();
    tutorial->Init();
    EXPECT_TRUE(Usable("CharactersButton"));
    EXPECT_FALSE(Usable("GunsButton"));
    EXPECT_TRUE(Marked("CharacterNotify"));
}
} // namespace
