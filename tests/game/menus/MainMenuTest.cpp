// The main menu and the name dialog of the shipped menu scene.

#include "MenuSceneKit.h"

#include "engine/platform/Application.h"
#include "engine/ui/InputField.h"
#include "game/menus/MainMenu.h"
#include "game/menus/NameManager.h"
#include "game/menus/OutsidePages.h"

#include <string>

namespace
{

using game::testing_support::MenuSceneTest;
using game::testing_support::PPM;
using namespace game::testing_support;

constexpr const char* kNameDialog = "MenuCanvas/NameDialog";
constexpr const char* kNameField = "MenuCanvas/NameDialog/Card/NameInput";
constexpr const char* kNameOk = "MenuCanvas/NameDialog/Card/OkButton";
constexpr const char* kRequired = "MenuCanvas/NameDialog/Card/Required";
constexpr const char* kTopBarName = "MenuCanvas/MainMenu/TopBar/Name";

using MainMenuTest = MenuSceneTest;

// The return request and the chosen story go into the profile before the scene loads, because
// opening the menus is what reads them. The load uses the request up, so its effect can be seen
// once only.
TEST_F(MainMenuTest, AReturnFromALevelOpensTheLevelSelectionAloneOnce)
{
    PPM::SetNext(3);
    PPM::SetSMap(2);
    OpenMenus();
    EXPECT_TRUE(Shown(kLevelSelection));
    EXPECT_FALSE(Shown(kMainMenu)) << "hidden even on the scene's very first enabling";
    EXPECT_FALSE(Shown(kCharacters));
    EXPECT_EQ(PPM::GetNext(), 0) << "the request is used up";
    EXPECT_EQ(PPM::GetMap(), 2) << "the chosen story is kept on the way back";

    // The next opening is an ordinary one.
    Load("Menus");
    // A plain Load is enough here, since OpenMenus has already marked the name and the guide as
    // done in this profile. With the request back at 0, the main menu opens and the story choice
    // is cleared as well.
    EXPECT_TRUE(Shown(kMainMenu));
    EXPECT_FALSE(Shown(kLevelSelection));
    EXPECT_EQ(PPM::GetMap(), 0);
}

TEST_F(MainMenuTest, TheNameDialogOpensWithoutANameAndTypesItsPromptBeforeTheFieldAppears)
{
    // Only the name is stored, not the flag that says the player chose one. The dialog therefore
    // still opens, and the stored name serves as the placeholder.
    PPM::SetPlayerName("Brawlix");
    Load("Menus");
    ASSERT_TRUE(Shown(kNameDialog));
    EXPECT_FALSE(Shown(kNameField));
    EXPECT_EQ(TextOf("MenuCanvas/NameDialog/Card/NameInput/Placeholder"), "Brawlix");
    // Stops short of the two-second wait. The StepUntil below allows one more second, so the
    // button has to appear between about 1.5 and 2.5 seconds after the first frame.
    engine->StepSeconds(1.5f);
    EXPECT_FALSE(Shown(kNameOk)) << "the field waits two seconds";
    StepUntil([this] { return Shown(kNameOk); }, 1.0f);
    EXPECT_TRUE(Shown(kNameField));
    StepUntil([this] { return TextOf("MenuCanvas/NameDialog/Card/Prompt") == game::NameManager::kPrompt; }, 10.0f);
    // Repeats the awaited condition so that a prompt that never completes fails with both texts
    // printed.
    EXPECT_EQ(TextOf("MenuCanvas/NameDialog/Card/Prompt"), game::NameManager::kPrompt);
}

TEST_F(MainMenuTest, ANameIsStoredCleanedAndShownOnTheTopBarsAtOnce)
{
    struct Case
    {
        std::string typed;
        std::string stored;
    };
    // The second literal is split because a hex escape takes in every hex digit after it: written
    // in one piece, \x01F would be a single character and the F of Fist would be lost. In the
    // third, the limit counts characters, not bytes: the accented name is 6, dash, star and dash
    // make 9, and 11 digits reach 20, which take 23 bytes in UTF-8.
    const Case cases[] = {
        {" ", " "}, // one blank is a name
        {"Kai\tthe\x01"
         "Fist",
         "KaitheFist"}, // control characters dropped
        {"\xc3\xa9lodie-\xe2\x98\x85-123456789012345",
         "\xc3\xa9lodie-\xe2\x98\x85-12345678901"}, // cut to 20 characters
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The profile outlives the engine restart, and the previous case left the flag set.
        // Without clearing it the dialog would not open for the next name.
        PPM::SetIsPlayerNameSet(0);
        StartEngine();
        Load("Menus");
        StepUntil([this] { return Shown(kNameOk); }, 3.0f);
        Get<engine::InputField>(kNameField)->SetText(c.typed);
        Get<game::NameManager>(kNameDialog)->SetName();
        EXPECT_EQ(PPM::GetPlayerName(), c.stored);
        EXPECT_EQ(PPM::GetIsPlayerNameSet(), PPM::FlagSet);
        EXPECT_FALSE(Shown(kNameDialog));
        EXPECT_EQ(TextOf(kTopBarName), c.stored);
        EXPECT_EQ(Get<engine::Text>("MenuCanvas/LevelSelection/TopBar/Name")->text, c.stored)
            << "the hidden panels' bars are refreshed too";
    }
}

// The field is left empty while a stored name shows as its placeholder. Pressing OK must not take
// that placeholder for typed text, so both the flag and the stored name have to stay as they were.
TEST_F(MainMenuTest, AnEmptyNameIsRefusedAndTheDialogStays)
{
    PPM::SetPlayerName("Brawlix");
    Load("Menus");
    StepUntil([this] { return Shown(kNameOk); }, 3.0f);
    Click(kNameOk);
    EXPECT_TRUE(Shown(kNameDialog));
    EXPECT_TRUE(Shown(kRequired));
    EXPECT_NE(PPM::GetIsPlayerNameSet(), PPM::FlagSet);
    EXPECT_EQ(PPM::GetPlayerName(), "Brawlix");
}

TEST_F(MainMenuTest, PromotionOpensOnlyWellFormedPackageIdentifiers)
{
    struct Case
    {
        const char* id;
        bool isPackage;
    };
    // An identifier is one or more non-empty parts joined by single dots, so "game_2" passes while
    // a leading, trailing or doubled dot fails. It is later appended to the store address, where
    // characters such as & and / would change the meaning of the link.
    const Case cases[] = {{"com.maker.game", true},    {"game_2", true},
                          {"a.b_c.d9", true},          {"", false},
                          {"com..game", false},        {".com.game", false},
                          {"com.game.", false},        {"com.game&x=1", false},
                          {"com.game/../evil", false}, {"https://evil.example", false},
                          {"com game", false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(game::OutsidePages::IsPackageIdentifier(c.id), c.isPackage) << c.id;
    }
    OpenMenus();
    const auto pages = game::OutsidePages::Get();
    ASSERT_NE(pages, nullptr) << "the outside pages are settings of the build";
    EXPECT_TRUE(engine::Application::IsOpenableUrl(pages->storeDetailsUrl + "com.maker.game"));
    EXPECT_TRUE(engine::Application::IsOpenableUrl(pages->developerPageUrl));
    EXPECT_TRUE(engine::Application::IsOpenableUrl(pages->socialPageUrl));
}

TEST_F(MainMenuTest, FreeCoinsWithoutAVideoSayTheresNoneAndThePlaceholdersDoNothing)
{
    OpenMenus();
    // Read after the menus are open, so the comparison covers just the press on the offer.
    const int cash = PPM::GetCash();
    Click("MenuCanvas/MainMenu/FreeCoinsButton");
    EXPECT_TRUE(Shown(kInfoPanel));
    EXPECT_EQ(TextOf(kInfoMessage), "No video found! Try again later.");
    EXPECT_EQ(PPM::GetCash(), cash);
    Click("MenuCanvas/InfoDialog/Panel/Card/OkButton");
    EXPECT_FALSE(Shown(kInfoPanel));
}

TEST_F(MainMenuTest, QuitAsksFirstThenEndsTheRun)
{
    OpenMenus();
    EXPECT_TRUE(Shown("MenuCanvas/MainMenu/QuitButton"));
    Click("MenuCanvas/MainMenu/QuitButton");
    ASSERT_TRUE(Shown("MenuCanvas/MainMenu/QuitConfirm"));
    Click("MenuCanvas/MainMenu/QuitConfirm/Card/NoButton");
    EXPECT_FALSE(Shown("MenuCanvas/MainMenu/QuitConfirm"));
    EXPECT_FALSE(engine->QuitRequested());
    // Asking a second time shows that answering no closes the question without using it up.
    Click("MenuCanvas/MainMenu/QuitButton");
    Click("MenuCanvas/MainMenu/QuitConfirm/Card/YesButton");
    EXPECT_TRUE(engine->QuitRequested());
}

} // namespace
