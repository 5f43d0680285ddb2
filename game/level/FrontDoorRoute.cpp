/*
 * Taps a way from the start-up scene through the menus to a chosen level, using pointer samples on
 * the buttons it finds. BeforeFrame drives it once a frame: it releases the last press, sits out
 * the pause after it, then tries the possible taps in a fixed order until one step claims the
 * frame. Side trips for the tutorial, the free coins and a fighter purchase come before Play in
 * that order, and the two shop and coin trips keep their own step and timer. The taps share one
 * pointer position, one pause and one timer for being stuck, which a successful tap resets.
 */
#include "game/level/FrontDoorRoute.h"

#include "engine/ads/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <string>
#include <utility>

namespace game
{
namespace
{
using PPM = PlayerPrefsManager;

constexpr const char* kConsent = "SplashCanvas/ConsentPanel/Card/RelevantButton";
constexpr const char* kPlay = "MenuCanvas/MainMenu/PlayButton";
constexpr const char* kStory = "MenuCanvas/LevelSelection/ModeSelection/StoryButton";
constexpr const char* kStoryPage = "MenuCanvas/LevelSelection/StoryOne";
constexpr const char* kDifficultyButton = "MenuCanvas/LevelSelection/StoryOne/DifficultyButton";
constexpr const char* kDifficultyPage = "MenuCanvas/LevelSelection/GameDifficulty";
// Indexed by difficulty, 0 to 3, so the order of the entries matters.
constexpr const char* kToggles[] = {"MenuCanvas/LevelSelection/GameDifficulty/Toggles/EasyToggle",
                                    "MenuCanvas/LevelSelection/GameDifficulty/Toggles/MediumToggle",
                                    "MenuCanvas/LevelSelection/GameDifficulty/Toggles/HardToggle",
                                    "MenuCanvas/LevelSelection/GameDifficulty/Toggles/ImpossibleToggle"};
// Ends in a space because the level number is appended: level 4 gives the button named "Level 4".
constexpr const char* kLevelButtons = "MenuCanvas/LevelSelection/StoryOne/Levels/Level ";
constexpr const char* kMainMenu = "MenuCanvas/MainMenu";
constexpr const char* kFightersButton = "MenuCanvas/MainMenu/CharactersButton";
constexpr const char* kGunsButton = "MenuCanvas/MainMenu/GunsButton";
constexpr const char* kFightersBack = "MenuCanvas/Characters/BackButton";
constexpr const char* kGunsBack = "MenuCanvas/Guns/BackButton";
constexpr const char* kFightersNext = "MenuCanvas/Characters/NextButton";
constexpr const char* kFightersBuy = "MenuCanvas/Characters/Shop/BuyButton";
constexpr const char* kNeedCashClose = "MenuCanvas/Characters/NeedCash/Card/CloseButton";
constexpr const char* kFreeCoins = "MenuCanvas/MainMenu/FreeCoinsButton";
constexpr const char* kAdClose = "AdPanel/CloseButton";
constexpr const char* kInfoMessage = "MenuCanvas/InfoDialog/Panel/Card/Message";
constexpr const char* kInfoOk = "MenuCanvas/InfoDialog/Panel/Card/OkButton";
// This and the next message are compared with the dialog's whole text, so a change of wording
// there must be made here too, or the step waits until its time limit.
constexpr const char* kCoinsMessage = "You received 50 coins";
constexpr const char* kNoVideoMessage = "No video found! Try again later.";
constexpr float kErrandStepSeconds = 30.0f; ///< real seconds a coins or shop step may wait before the route moves on

constexpr float kSettleSeconds = 0.5f; ///< real seconds a screen gets to react to a tap (fades, waits)
constexpr float kLostSeconds = 30.0f;  ///< real seconds with nothing to tap before the route gives up

bool IsShown(std::string_view path)
{
    return engine::FindGameObject(path) != nullptr;
}
} // namespace

// Without a purchase the shop trip starts out as done, and BuyFighter then steps aside on every
// call.
FrontDoorRoute::FrontDoorRoute(int levelNumber, int difficultyLevel, bool buysFighter)
    : level(levelNumber), difficulty(difficultyLevel), shopStep(buysFighter ? ShopStep::Open : ShopStep::Done)
{
}

bool FrontDoorRoute::IsOnRoute(engine::Engine& e)
{
    const std::string& scene = e.ActiveScene().name();
    return scene == "Splash" || scene == "Menus";
}

std::string FrontDoorRoute::TakePictureRequest()
{
    // Hands the request over and empties it, so each picture is asked for once.
    return std::exchange(pendingPicture, std::string());
}

void FrontDoorRoute::PrepareMenus()
{
    // A player who reaches level N has beaten the ones before it; the profile of a fresh run only opens
    // level 1, so the route opens the levels up to N before the level selection draws its locks.
    hasPreparedMenus = true;
    // Only ever raises the number: a profile at 1 with level 4 wanted goes to 4, while one at 5
    // with level 3 wanted stays at 5.
    if (PPM::GetLevelsOfStory_One() < level)
    {
        PPM::SetLevelsOfStory_One(level);
    }
}

// True means the frame is taken and nothing further down the order may be tapped; false lets the
// route go on. It acts only while the Play button can be found, and needs both an ad service and
// an ads manager.
bool FrontDoorRoute::TakeFreeCoins(engine::Engine& e, float now)
{
    engine::LocalAdService* service = engine::LocalAdService::Current();
    const AdsManager* ads = AdsManager::instance.get();
    if (coinsStep == CoinsStep::Done || service == nullptr || ads == nullptr || !IsShown(kPlay))
    {
        return false;
    }
    // The clock starts on the first call that gets this far, not at program start, so the time
    // spent on the consent panel and tutorial does not count.
    if (coinsStepSince == 0.0f)
    {
        coinsStepSince = now;
    }
    // Returns true so that it can follow a tap with &&: the step moves on only if the tap was
    // made.
    const auto next = [&](CoinsStep step)
    {
        coinsStep = step;
        coinsStepSince = now;
        return true;
    };
    if (now - coinsStepSince > kErrandStepSeconds)
    {
        engine::Log::Warning("autoplay", "the free coins did not come; going on to the level");
        coinsStep = CoinsStep::Done;
        return false;
    }
    // The video may not come after all (none filled, or it failed): the menu says so and the route moves on.
    if (coinsStep == CoinsStep::Watching || coinsStep == CoinsStep::Message)
    {
        engine::GameObject* message = engine::FindGameObject(kInfoMessage);
        const auto* text = message != nullptr ? message->GetComponent<engine::Text>() : nullptr;
        if (text != nullptr && text->text == kNoVideoMessage)
        {
            // The step is closed first, so the trip ends even if the OK button cannot be tapped
            // now. BeforeFrame then closes a dialog left open.
            return next(CoinsStep::Done) && TapIfShown(e, kInfoOk);
        }
    }
    switch (coinsStep)
    {
    case CoinsStep::Offer:
    {
        const bool isReady =
            ads->IsRewardedVideoAvailableB() || ads->IsRewardedPlacementReadyC() || ads->IsRewardedVideoReadyA();
        // With no video ready on any network the trip is dropped for good, not tried again later.
        if (!isReady)
        {
            coinsStep = CoinsStep::Done;
            return false;
        }
        return TapIfShown(e, kFreeCoins) && next(CoinsStep::Watching);
    }
    case CoinsStep::Watching:
        // Returns true whether or not the close button is there yet, which keeps the menu buttons
        // behind the video from being tapped.
        if (TapIfShown(e, kAdClose, "video-close"))
        {
            next(CoinsStep::Message);
        }
        return true;
    case CoinsStep::Message:
    {
        engine::GameObject* message = engine::FindGameObject(kInfoMessage);
        const auto* text = message != nullptr ? message->GetComponent<engine::Text>() : nullptr;
        if (text == nullptr || text->text != kCoinsMessage)
        {
            return true;
        }
        if (pendingPicture.empty() && coinsStepSince + kSettleSeconds <= now)
        {
            // A moment to let the message type itself out, then its picture, then the close.
            pendingPicture = "coins";
            waitUntil = now + kSettleSeconds;
            return next(CoinsStep::Done) && TapIfShown(e, kInfoOk);
        }
        return true;
    }
    case CoinsStep::Done:
        break;
    }
    return false;
}

// Goes Open, Next, Buy, Back: into the fighters page, one fighter along, buy, and out again. A
// button that is not usable yet gives false and the same step is tried on a later frame.
bool FrontDoorRoute::BuyFighter(engine::Engine& e, float now)
{
    if (shopStep == ShopStep::Done || e.ActiveScene().name() != "Menus")
    {
        return false;
    }
    if (shopStepSince == 0.0f)
    {
        shopStepSince = now;
    }
    // Each step has 30 seconds. Repeated Buy taps share one allowance, because that step does not
    // restart the clock.
    if (now - shopStepSince > kErrandStepSeconds)
    {
        engine::Log::Warning("autoplay", "the fighters shop did not answer; going on to the level");
        shopStep = ShopStep::Done;
        return false;
    }
    const auto next = [&](ShopStep step)
    {
        shopStep = step;
        shopStepSince = now;
        return true;
    };
    switch (shopStep)
    {
    case ShopStep::Open:
        return IsShown(kPlay) && TapIfUsable(e, kFightersButton) && next(ShopStep::Next);
    case ShopStep::Next:
        return TapIfUsable(e, kFightersNext) && next(ShopStep::Buy);
    case ShopStep::Buy:
        // Looked at before the Buy button: with too little cash that button may still be there,
        // and the route would go on pressing it instead of leaving.
        if (IsShown(kNeedCashClose))
        {
            engine::Log::Warning("autoplay", "the profile's cash does not cover the fighter; nothing bought");
            return TapIfUsable(e, kNeedCashClose) && next(ShopStep::Back);
        }
        if (!IsShown(kFightersBuy))
        {
            // Owned already, or bought by the last tap.
            return next(ShopStep::Back);
        }
        // Stays in this step after the tap; the next look tells a purchase (button gone) from a
        // lack of cash (panel up).
        return TapIfUsable(e, kFightersBuy, "shop-buy");
    case ShopStep::Back:
        return TapIfUsable(e, kFightersBack) && next(ShopStep::Done);
    case ShopStep::Done:
        break;
    }
    return true;
}

// Only presses; BeforeFrame sends the release on its next call. It needs a RectTransform but no
// Button, so it also serves the difficulty toggles, and it does not check whether the control is
// locked.
bool FrontDoorRoute::TapIfShown(engine::Engine& e, std::string_view path, std::string_view picture)
{
    engine::GameObject* button = engine::FindGameObject(path);
    const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
    auto* ui = e.GetSystem<engine::UiSystem>();
    if (rect == nullptr || ui == nullptr)
    {
        return false;
    }
    // Set only once the press is certain, so a failed attempt asks for no picture.
    if (!picture.empty())
    {
        pendingPicture = picture;
    }
    const engine::UIRect box = rect->ScreenRect();
    // The middle of the control: a box at x = 100 that is 40 wide is pressed at x = 120.
    pointerAt = engine::Vector2(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
    ui->QueuePointer(engine::PointerInput{0, engine::PointerInput::Phase::Down, pointerAt});
    isPressed = true;
    waitUntil = engine::Time::realtimeSinceStartup() + kSettleSeconds;
    stuckSince = -1.0f;
    return true;
}

// Refuses a locked button, so the caller can fall through to another choice instead of spending
// the pause on a tap without effect.
bool FrontDoorRoute::TapIfUsable(engine::Engine& e, std::string_view path, std::string_view picture)
{
    engine::GameObject* object = engine::FindGameObject(path);
    const auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->IsInteractable() && TapIfShown(e, path, picture);
}

// Works until the profile's tutorial flag is set, visiting whichever shop the menu leaves
// unlocked. While a shop page is open it claims the frame even if Back is still locked, so nothing
// else is pressed meanwhile.
bool FrontDoorRoute::PassTutorial(engine::Engine& e)
{
    if (e.ActiveScene().name() != "Menus" || PPM::GetTutorials() == PPM::FlagSet)
    {
        return false;
    }
    // A shop's showcase locks every button while it runs; its back button opens again when it ends.
    if (IsShown(kFightersBack))
    {
        TapIfUsable(e, kFightersBack);
        return true;
    }
    if (IsShown(kGunsBack))
    {
        TapIfUsable(e, kGunsBack);
        return true;
    }
    if (!IsShown(kMainMenu))
    {
        return false;
    }
    // The lock state picks the shop: Guns is tried only when Fighters cannot be pressed. With both
    // locked this gives false.
    return TapIfUsable(e, kFightersButton, "tutorial-fighters") || TapIfUsable(e, kGunsButton, "tutorial-guns");
}

void FrontDoorRoute::BeforeFrame(engine::Engine& e)
{
    // Comes before the pause check, since the pause begins at the press: the button is held for
    // one frame, not for the whole half second.
    if (isPressed)
    {
        if (auto* ui = e.GetSystem<engine::UiSystem>())
        {
            ui->QueuePointer(engine::PointerInput{0, engine::PointerInput::Phase::Up, pointerAt});
        }
        isPressed = false;
        return;
    }
    const float now = engine::Time::realtimeSinceStartup();
    if (now < waitUntil)
    {
        return;
    }
    if (e.ActiveScene().name() == "Menus" && !hasPreparedMenus)
    {
        PrepareMenus();
    }
    // An advert shown on the way (an interstitial on entering the menus) or a message left open is closed
    // first, as a person would; while the free coins are being taken, those are theirs to close.
    const bool isTakingCoins = coinsStep == CoinsStep::Watching || coinsStep == CoinsStep::Message;
    // The first entry to give true ends the chain, so the order is the priority.
    // hasChosenDifficulty is set only after a toggle was really tapped; from then on the
    // difficulty button is left alone and the level button waits for the difficulty page to go.
    // The clamp keeps the index in the table: 2 picks Hard, 7 picks Impossible.
    const bool tapped =
        (!isTakingCoins && (TapIfUsable(e, kAdClose) || TapIfUsable(e, kInfoOk))) ||
        TapIfShown(e, kConsent, "consent") || PassTutorial(e) || TakeFreeCoins(e, now) || BuyFighter(e, now) ||
        TapIfShown(e, kPlay, "menu") || TapIfShown(e, kStory, "modes") ||
        (!hasChosenDifficulty && IsShown(kDifficultyPage) &&
         TapIfShown(e, kToggles[std::clamp(difficulty, 0, 3)], "difficulty") && (hasChosenDifficulty = true)) ||
        (!hasChosenDifficulty && TapIfShown(e, kDifficultyButton, "story")) ||
        (hasChosenDifficulty && IsShown(kStoryPage) && !IsShown(kDifficultyPage) &&
         TapIfShown(e, kLevelButtons + std::to_string(level)));
    // A scene about to load counts as progress, so loading does not start the stuck timer.
    if (tapped || e.HasPendingSceneLoad())
    {
        return;
    }
    // Waiting is normal (the start-up's loading pause, the difficulty page's wait); forever is not.
    if (stuckSince < 0.0f)
    {
        stuckSince = now;
    }
    else if (now - stuckSince > kLostSeconds && !isLost)
    {
        isLost = true;
        engine::Log::Warning("autoplay",
                             "the way through the menus is lost: no button to press in " + e.ActiveScene().name());
    }
}

} // namespace game
