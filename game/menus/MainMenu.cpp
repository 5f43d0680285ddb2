/*
 * On each enabling, a stored flag from PlayerPrefsManager decides whether this panel stays or
 * gives way to the level selection, after which the top bar, the name dialog, the exit button and
 * the settings are brought up to date. Button handlers sound the click first and then hand over to
 * VideoOffer, OutsidePages or Application. A video reward can arrive by two routes, the flag
 * polled in Update or a call to YesMainMenuReward, and both end in GrantVideoReward. Awake has to
 * run before OnEnable, because the hiding relies on mainMenuScreen being filled.
 */
#include "game/menus/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/OutsidePages.h"
#include "game/menus/TopBarScript.h"
#include "game/menus/VideoOffer.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
// Accepts null so that a reference the scene leaves unset is skipped and the callers need no test
// of their own.
void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}
} // namespace

void MainMenu::Awake()
{
    // Recorded before the first enabling, so a return to the level selection can hide this panel even then.
    if (!mainMenuScreen)
    {
        mainMenuScreen = gameObject();
    }
}

void MainMenu::OnEnable()
{
    if (PPM::GetNext() == PPM::FlagSet)
    {
        // Cleared as soon as it is read: the request counts for one opening, and the next enabling
        // shows the main menu again.
        PPM::SetNext(0);
        // This may switch off the object this component sits on; the call carries on regardless,
        // so the steps below still run on a return to the level selection.
        SetShown(mainMenuScreen.get(), false);
        if (CharacterSelection* characters = gearSelection.get())
        {
            characters->gameObject()->SetActive(false);
        }
        SetShown(levelSelection.get(), true);
    }
    else
    {
        // Only a plain opening resets the story choice. On a return from a level the stored value
        // is kept for the level selection that is about to show.
        PPM::SetSMap(0);
    }
    if (TopBarScript* bar = topBar.get())
    {
        bar->Initialization();
    }
    InitializeName();
    CheckForExitButton();
    if (engine::GameObject* panel = settings.get())
    {
        panel->SendMessage("Initialization");
    }
}

void MainMenu::InitializeName()
{
    // Any value other than FlagSet counts as "no name yet". NameManager::SetName stores the flag,
    // which stops the dialog from opening here again.
    if (PPM::GetIsPlayerNameSet() != PPM::FlagSet)
    {
        SetShown(nameDialouge.get(), true);
    }
}

void MainMenu::CheckForExitButton()
{
    SetShown(exitButton.get(), true);
}

void MainMenu::Update()
{
    if (VideoOffer::TakeFlag(&AdsManager::mainMenuReward))
    {
        GrantVideoReward();
    }
}

void MainMenu::Click() const
{
    VideoOffer::Click(buttonAudioSource.get());
}

void MainMenu::GetFreeCoins()
{
    Click();
    // A false result is answered at once with the no-video notice, through the same method that is
    // registered as an operation.
    if (!VideoOffer::Show(VideoOffer::kMainMenuCoins, &AdsManager::ShowRewardedVideoCForMainMenu))
    {
        NoMainMenuReward();
    }
}

void MainMenu::GrantVideoReward()
{
    VideoOffer::GrantCoins(infoDialoge.get(), topBar.get());
}

void MainMenu::YesMainMenuReward()
{
    GrantVideoReward();
}

void MainMenu::NoMainMenuReward()
{
    VideoOffer::SayNoVideo(infoDialoge.get());
}

void MainMenu::Exit()
{
    Click();
    // Every profile write has already been committed; nothing is left to save.
    engine::Application::Quit();
}

// Joins the address and the identifier as they are, without escaping, so callers must pass a
// well-formed identifier: RateUs passes the application's own, and Promotion checks its argument
// first. Without the asset nothing opens.
void MainMenu::OpenStorePage(const std::string& packageId) const
{
    const std::shared_ptr<const OutsidePages> pages = OutsidePages::Get();
    if (pages != nullptr)
    {
        engine::Application::OpenURL(pages->storeDetailsUrl + packageId);
    }
}

void MainMenu::RateUs()
{
    Click();
    OpenStorePage(engine::Application::identifier());
}

void MainMenu::Promotion(std::string s)
{
    Click();
    // Checked before anything is appended to the store address. For example, "com.maker.game" goes
    // on to OpenStorePage, while "com..game" is logged and dropped; the click has sounded in both
    // cases.
    if (!OutsidePages::IsPackageIdentifier(s))
    {
        engine::DebugLog("promotion: \"" + s + "\" is not a package identifier; nothing opened");
        return;
    }
    OpenStorePage(s);
}

void MainMenu::MoreGames()
{
    Click();
    if (const std::shared_ptr<const OutsidePages> pages = OutsidePages::Get())
    {
        engine::Application::OpenURL(pages->developerPageUrl);
    }
}

void MainMenu::OpenSocialPage()
{
    Click();
    if (const std::shared_ptr<const OutsidePages> pages = OutsidePages::Get())
    {
        engine::Application::OpenURL(pages->socialPageUrl);
    }
}

void MainMenu::ToggleObject(engine::GameObject* target)
{
    Click();
    if (target != nullptr)
    {
        target->SetActive(!target->activeSelf());
    }
}

void MainMenu::OpenURL(std::string val)
{
    Click();
    engine::Application::OpenURL(val);
}

void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t)
{
    using M = MainMenu;
    t.Field("buttonAudioSource", &M::buttonAudioSource)
        .Field("mainMenuScreen", &M::mainMenuScreen)
        .Field("levelSelection", &M::levelSelection)
        .Field("gearSelection", &M::gearSelection)
        .Field("topBar", &M::topBar)
        .Field("settings", &M::settings)
        .Field("nameDialouge", &M::nameDialouge)
        .Field("exitButton", &M::exitButton)
        .Field("infoDialoge", &M::infoDialoge);
    // The two handlers with empty bodies are registered as well, since buttons are bound to them.
    t.Operation("GetFreeCoins", &M::GetFreeCoins)
        .Operation("YesMainMenuReward", &M::YesMainMenuReward)
        .Operation("NoMainMenuReward", &M::NoMainMenuReward)
        .Operation("Exit", &M::Exit)
        .Operation("RateUs", &M::RateUs)
        .Operation("Promotion", &M::Promotion)
        .Operation("MoreGames", &M::MoreGames)
        .Operation("OpenSocialPage", &M::OpenSocialPage)
        .Operation("ToggleObject", &M::ToggleObject)
        .Operation("OpenURL", &M::OpenURL)
        .Operation("ShowAchievements", &M::ShowAchievements)
        .Operation("ShowLeaderboard", &M::ShowLeaderboard);
}

INK_REGISTER_COMPONENT(MainMenu)

} // namespace game
