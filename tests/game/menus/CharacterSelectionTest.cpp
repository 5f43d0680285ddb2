// The character shop of the shipped menu scene, and its orbit camera.

#include "MenuSceneKit.h"

#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/DragMouseOrbit.h"
#include "game/profile/GameData.h"

#include <glm/glm.hpp>

#include <string>

namespace
{

using game::testing_support::MenuSceneTest;
using game::testing_support::PPM;
using namespace game::testing_support;

constexpr const char* kShop = "MenuCanvas/Characters/Shop";
constexpr const char* kBuy = "MenuCanvas/Characters/Shop/BuyButton";
constexpr const char* kSelect = "MenuCanvas/Characters/Shop/SelectButton";
constexpr const char* kNext = "MenuCanvas/Characters/NextButton";
constexpr const char* kNeedCash = "MenuCanvas/Characters/NeedCash";

class CharacterSelectionTest : public MenuSceneTest
{
protected:
    /// Opens the shop from the main menu's fighters button.
    void OpenShop()
    {
        OpenMenus();
        Click("MenuCanvas/MainMenu/CharactersButton");
        engine->Step();
    }
    // Looks the component up on each call, so it stays right after StartEngine has replaced the
    // engine and its scene.
    game::CharacterSelection* Shop() const { return Get<game::CharacterSelection>(kCharacters); }
    // Takes the price from the game data, so the tests follow a change of prices. The index must
    // lie within that list.
    int PriceOf(int index) const { return game::GameData::Get()->characterPrices[static_cast<std::size_t>(index)]; }
    // Goes straight to a character without paging through the ones between, then runs a frame so
    // the screen has settled before it is read.
    void ShowCharacter(int index)
    {
        Shop()->SelectCharacterByIndex(index);
        engine->Step();
    }
};

TEST_F(CharacterSelectionTest, OpensOnTheStoredCharacterWithItsFigureNameStatsAndLock)
{
    // Ownership and selection are stored before the shop opens, because the opening view is what
    // is tested.
    PPM::SetUnlockCharacter(0, PPM::FlagSet);
    PPM::SetCurrentlySelectedCharacter(0);
    OpenShop();
    ASSERT_TRUE(Shown(kCharacters));
    EXPECT_FALSE(Shown(kMainMenu));
    EXPECT_TRUE(Shown("Showcase/Turntable/Figures/Figure0"));
    EXPECT_FALSE(Shown("Showcase/Turntable/Figures/Figure1"));
    EXPECT_TRUE(Shown("MenuCanvas/Characters/NamePlates/Plate0"));
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_FALSE(Shown(kBuy));
    EXPECT_FALSE(Shown("MenuCanvas/Characters/Shop/PriceBox")) << "an owned character shows no price";
    EXPECT_FLOAT_EQ(Shop()->accuracySlider->fillAmount, 0.5f);
    EXPECT_NE(Shop()->cam.get(), nullptr) << "the showcase camera is made for the character";

    Click(kNext);
    EXPECT_TRUE(Shown("Showcase/Turntable/Figures/Figure1"));
    EXPECT_FALSE(Shown("Showcase/Turntable/Figures/Figure0"));
    EXPECT_TRUE(Shown(kBuy));
    EXPECT_TRUE(Shown("MenuCanvas/Characters/Shop/LockBadge"));
    EXPECT_EQ(TextOf("MenuCanvas/Characters/Shop/PriceBox/Price"), std::to_string(PriceOf(1)));
    EXPECT_FLOAT_EQ(Shop()->HealthSlider->fillAmount, 0.7f);

    // Later characters keep the bars of the one shown before.
    ShowCharacter(3);
    ShowCharacter(5);
    EXPECT_FLOAT_EQ(Shop()->HealthSlider->fillAmount, 1.0f);
}

TEST_F(CharacterSelectionTest, AStoredIndexOutsideTheListShowsTheFirstCharacter)
{
    // One value below the list, the first one past its end and one far beyond.
    for (const int stored : {-1, 6, 99})
    {
        SCOPED_TRACE(stored);
        PPM::SetCurrentlySelectedCharacter(stored);
        // A new engine for each value, so the shop reads the stored index afresh and keeps nothing
        // from the round before.
        StartEngine();
        OpenShop();
        EXPECT_EQ(Shop()->currentCharacterIndex, 0);
        EXPECT_TRUE(Shown("Showcase/Turntable/Figures/Figure0"));
    }
}

TEST_F(CharacterSelectionTest, BrowsingStopsAtBothEndsAndRebuildsTheCamera)
{
    OpenShop();
    ShowCharacter(0);
    // Already at index 0, so stepping back must neither wrap round to the last character nor go
    // below 0.
    Shop()->PreviousCharacter();
    EXPECT_EQ(Shop()->currentCharacterIndex, 0);
    const int last = static_cast<int>(Shop()->characters.size()) - 1;
    ShowCharacter(last);
    // Kept only to compare addresses; it is not followed after the redraw, when the old camera may
    // be gone.
    const engine::GameObject* before = Shop()->cam.get();
    Shop()->NextCharacter();
    EXPECT_EQ(Shop()->currentCharacterIndex, last);
    EXPECT_NE(Shop()->cam.get(), before) << "the same character is redrawn with a fresh camera";
}

TEST_F(CharacterSelectionTest, BuyingWithExactlyThePriceOwnsTheCharacterAndLeavesNothing)
{
    OpenShop();
    ShowCharacter(2);
    // Writes the stored amount directly to set the exact boundary: the full price is enough, and 0
    // is left. The test with one less covers the other side.
    engine::PlayerPrefs::SetInt("Cash", PriceOf(2));
    Click(kBuy);
    EXPECT_EQ(PPM::GetUnlockCharacter(2), PPM::FlagSet);
    EXPECT_EQ(PPM::GetCash(), 0);
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_FALSE(Shown(kBuy));
    EXPECT_EQ(TextOf("MenuCanvas/Characters/TopBar/Cash/Amount"), "0");
    EXPECT_NE(PPM::GetCurrentlySelectedCharacter(), 2) << "buying does not select";
}

TEST_F(CharacterSelectionTest, APurchaseInterruptedWhileSavingLeavesBothOrNeither)
{
    // The medium gives out after 0 or 1 more saves: ownership and payment land together or not at all.
    for (const int savesBeforeTheFault : {0, 1})
    {
        // With 0 the very next save is refused; with 1 the next goes through and the one after it
        // is refused. A purchase written as two separate saves would be split by the second case.
        SCOPED_TRACE(savesBeforeTheFault);
        StartEngine();
        OpenShop();
        ShowCharacter(1);
        PPM::SetUnlockCharacter(1, 0);
        engine::PlayerPrefs::SetInt("Cash", 5000);
        // Set up only after the lock and the cash are stored, since those saves would otherwise
        // use up the count.
        ASSERT_TRUE(store.SimulateWriteFault(engine::PrefsWriteFault::CommitRefused, savesBeforeTheFault));
        Shop()->BuyCharacter();
        const bool isOwned = PPM::GetUnlockCharacter(1) == PPM::FlagSet;
        const bool isCharged = PPM::GetCash() == 5000 - PriceOf(1);
        // Either outcome is accepted, as long as ownership and payment agree.
        EXPECT_EQ(isOwned, isCharged) << "owned " << isOwned << ", charged " << isCharged;
        // Rules out a third amount. Without this, an unowned character with, say, 4999 cash left
        // would pass the line above, as both flags would be false.
        EXPECT_TRUE(isCharged || PPM::GetCash() == 5000);
        std::string error;
        // The store is closed, opened again and handed back to PlayerPrefs, so the next round does
        // not go on with the one the fault was set on.
        store.Close();
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
    }
}

TEST_F(CharacterSelectionTest, TooLittleCashOpensTheDialogAndChargesNothing)
{
    OpenShop();
    ShowCharacter(3);
    // One short of the price, the largest amount that must still be refused.
    engine::PlayerPrefs::SetInt("Cash", PriceOf(3) - 1);
    Click(kBuy);
    EXPECT_TRUE(Shown(kNeedCash));
    EXPECT_NE(PPM::GetUnlockCharacter(3), PPM::FlagSet);
    EXPECT_EQ(PPM::GetCash(), PriceOf(3) - 1);
    // Its video offer finds none: the dialog closes and the message says so.
    Click("MenuCanvas/Characters/NeedCash/Card/VideoButton");
    EXPECT_FALSE(Shown(kNeedCash));
    EXPECT_EQ(TextOf(kInfoMessage), "No video found! Try again later.");
}

TEST_F(CharacterSelectionTest, OwnedCharactersAreNotSoldAgainAndUnownedOnesAreNotSelected)
{
    OpenShop();
    ShowCharacter(0);
    engine::PlayerPrefs::SetInt("Cash", 5000);
    // Called directly, because the buy button is hidden for an owned character. The method itself
    // has to refuse.
    Shop()->BuyCharacter();
    EXPECT_EQ(PPM::GetCash(), 5000) << "no charge for a character already owned";

    ShowCharacter(1);
    // Sets a known selection first, so a wrong change to 1 would show.
    PPM::SetCurrentlySelectedCharacter(0);
    Shop()->SelectCharacter();
    EXPECT_EQ(PPM::GetCurrentlySelectedCharacter(), 0) << "an unowned character is not selected";
}

TEST_F(CharacterSelectionTest, CharacterFourWaitsForStoryOnesTenthLevel)
{
    OpenShop();
    struct Case
    {
        int currentLevel;
        bool isSelected;
    };
    // The rule reads the current level of Story One, not the unlocked count.
    PPM::SetLevelsOfStory_One(10);
    // Ownership is given here, so a refusal below can come only from the level rule.
    PPM::SetUnlockCharacter(4, PPM::FlagSet); // as the first run leaves it
    // 9 and 10 are the two sides of the limit. In the first two cases 10 levels are unlocked and
    // selecting is still refused, which shows that the unlocked count plays no part.
    for (const Case c : {Case{1, false}, Case{9, false}, Case{10, true}, Case{11, true}})
    {
        SCOPED_TRACE(c.currentLevel);
        // Put back to 0 each time, so the 4 stored by the case with level 10 cannot make the next
        // one pass.
        PPM::SetCurrentlySelectedCharacter(0);
        PPM::SetCurrentLevelOfStoryOne(c.currentLevel);
        ShowCharacter(4);
        ASSERT_TRUE(Shown(kSelect)) << "a fresh profile owns character 4";
        Click(kSelect);
        EXPECT_EQ(PPM::GetCurrentlySelectedCharacter(), c.isSelected ? 4 : 0);
        EXPECT_EQ(Shown(kInfoPanel), !c.isSelected);
        if (!c.isSelected)
        {
            EXPECT_EQ(TextOf(kInfoMessage), game::CharacterSelection::kLateCharacterMessage);
            // Closes the dialog, or it would still be open when the next case expects it hidden.
            Click("MenuCanvas/InfoDialog/Panel/Card/OkButton");
        }
    }
}

TEST_F(CharacterSelectionTest, BackReturnsToTheScreenThatOpenedItOrTheMainMenu)
{
    OpenMenus();
    Click("MenuCanvas/MainMenu/PlayButton");
    Click("MenuCanvas/LevelSelection/ModeSelection/CharactersButton");
    ASSERT_TRUE(Shown(kCharacters));
    EXPECT_FALSE(Shown(kLevelSelection));
    Click("MenuCanvas/Characters/BackButton");
    EXPECT_TRUE(Shown(kLevelSelection));
    EXPECT_FALSE(Shown(kCharacters));

    // Clears the remembered screen and sets the two screens by hand, to get a shop that was opened
    // from nowhere.
    Shop()->previousScreen.reset();
    Object(kLevelSelection)->SetActive(false);
    Object(kCharacters)->SetActive(true);
    Shop()->GoToPreviousScreen();
    EXPECT_TRUE(Shown(kMainMenu)) << "with no screen to return to";
}

TEST_F(CharacterSelectionTest, TheShowcaseLocksEveryButtonAndGivesBackEachOnesOwnState)
{
    PPM::SetCurrentlySelectedCharacter(0);
    OpenShop();
    ShowCharacter(2);
    Click("MenuCanvas/Characters/BackButton");
    Click("MenuCanvas/MainMenu/PlayButton");
    // Opens the story page so that its level buttons take on their locked state before the
    // showcase begins.
    Click("MenuCanvas/LevelSelection/ModeSelection/StoryButton");
    auto* lockedLevel = Get<engine::Button>("MenuCanvas/LevelSelection/StoryOne/Levels/Level 5");
    ASSERT_FALSE(lockedLevel->interactable);
    // Swaps the screens by hand. The locked button is now on an inactive screen, and its state has
    // to survive the showcase there as well.
    Object(kLevelSelection)->SetActive(false);
    Object(kCharacters)->SetActive(true);
    engine->Step();

    Shop()->ForTurorial();
    engine->Step();
    auto* next = Get<engine::Button>(kNext);
    EXPECT_FALSE(next->interactable) << "no button responds during the showcase";
    EXPECT_TRUE(Shown("MenuCanvas/Characters/TutorialGuide"));
    const int count = static_cast<int>(Shop()->characters.size());
    // Two and a half turns in is the middle of the third character's turn: index 0 up to 1, index
    // 1 up to 2, then index 2. Staying off the exact change keeps frame rounding out of it.
    engine->StepSeconds(game::CharacterSelection::kShowcaseSeconds * 2.5f);
    EXPECT_EQ(Shop()->currentCharacterIndex, 2) << "the showcase walks through the characters";
    // Adds a full round to the time already run. With six characters that makes 8.5 turns in all,
    // well past the 6 the walk needs.
    engine->StepSeconds(game::CharacterSelection::kShowcaseSeconds * static_cast<float>(count));
    EXPECT_EQ(Shop()->currentCharacterIndex, 0) << "afterwards character 0 is shown";
    EXPECT_FALSE(Shown("MenuCanvas/Characters/TutorialGuide"));
    EXPECT_TRUE(next->interactable);
    // Switching every button on at the end would pass the check on the next button but fail here,
    // so each button's earlier state must be restored.
    EXPECT_FALSE(lockedLevel->interactable) << "a locked level stays locked";
    EXPECT_EQ(PPM::GetCurrentlySelectedCharacter(), 0) << "the stored selection is unchanged";
}

TEST_F(CharacterSelectionTest, TheOrbitCameraTurnsWithADragAndStaysInFrontOfAnObstacle)
{
    EXPECT_FLOAT_EQ(game::DragMouseOrbit::ClampAngle(-400.0f, -20.0f, 80.0f), -20.0f);
    // 370 comes out as 10, not as the upper limit 80: a full turn is taken off before the limits
    // apply.
    EXPECT_FLOAT_EQ(game::DragMouseOrbit::ClampAngle(370.0f, -20.0f, 80.0f), 10.0f);
    EXPECT_FLOAT_EQ(game::DragMouseOrbit::ClampAngle(50.0f, -20.0f, 80.0f), 50.0f);

    OpenShop();
    engine->StepFrames(3);
    auto* orbit = Shop()->cam->GetComponent<game::DragMouseOrbit>();
    ASSERT_NE(orbit, nullptr);
    const float yawBefore = orbit->rotationYAxis;
    // A finger drag across the empty middle of the screen.
    driver->Down(engine::Vector2(640.0f, 600.0f), 3);
    driver->DragTo(engine::Vector2(760.0f, 600.0f), 3, 6);
    driver->Up(engine::Vector2(760.0f, 600.0f), 3);
    // Takes the absolute value, since the direction of the turn is not what is tested.
    EXPECT_GT(std::abs(orbit->rotationYAxis - yawBefore), 1.0f) << "the drag turned the camera";

    // A wall between the target and the camera: the camera sits in front of it, the zoom is kept. The drag's
    // turning has died away first, so the camera stays behind the wall.
    orbit->velocityX = 0.0f;
    orbit->velocityY = 0.0f;
    // Runs a frame without any turning speed, so the position measured next is one the camera
    // keeps.
    engine->Step();
    const float zoom = orbit->distance;
    const engine::Vector3 target = orbit->targetToLook->position();
    // The unit direction from the target to the camera, used to place the wall on the line between
    // them.
    const engine::Vector3 outwards = glm::normalize(orbit->transform()->position() - target);
    engine::GameObject* wall = engine->CreateGameObject("Wall");
    // Halfway along the view line: at a zoom of 6 the wall's centre is 3 from the target.
    wall->transform().SetPosition(target + outwards * (zoom * 0.5f));
    // Turned like the camera, so the wall's broad side crosses the view and its 0.5 thickness lies
    // along it.
    wall->transform().SetRotation(orbit->transform()->rotation());
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->size = engine::Vector3(10.0f, 10.0f, 0.5f);
    engine->StepFrames(5);
    const float shown = glm::length(orbit->transform()->position() - target);
    // Unblocked, the camera would stand at the full zoom distance. Below 0.6 of it, the camera has
    // been pulled in to about the wall.
    EXPECT_LT(shown, zoom * 0.6f);
    // Only the camera's position is shortened; the distance field must stay as it was, so the view
    // can go back once nothing is in the way.
    EXPECT_FLOAT_EQ(orbit->distance, zoom) << "the player's zoom is kept";
}

} // namespace
