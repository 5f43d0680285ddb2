#pragma once
// How every menu screen offers a rewarded video for free coins: the networks are tried in one fixed order
// (B, then C, then A) and the first that can play shows the video for the screen's purpose code.

#include "game/ads/AdsManager.h"

namespace engine
{
class AudioSource;
}

namespace game
{

class InfoDialoge;
class TopBarScript;

class VideoOffer
{
public:
    VideoOffer() = delete;

    /// Coins a watched menu video pays.
    static constexpr int kRewardCoins = 50;
    static constexpr const char* kRewardMessage = "You received 50 coins";
    static constexpr const char* kNoVideoMessage = "No video found! Try again later.";

    // Purpose codes of the menu screens' videos.
    static constexpr int kCharacterSelectionCoins = 4;
    static constexpr int kMainMenuCoins = 5;
    static constexpr int kLevelSelectionCoins = 6;
    static constexpr int kGunSelectionCoins = 7;

    /// Shows a video for `purpose` on the first network that can play; network C plays through `showC`.
    /// False when there is no facade or no network has a video: the screen then says so and pays nothing.
    static bool Show(int purpose, void (AdsManager::*showC)());

    /// Adds the video's coins to the balance, as one profile batch: a killed process keeps them or not.
    static void PayRewardCoins();

    /// The live facade's flag, lowered when it was raised: true means the screen grants its reward now.
    static bool TakeFlag(bool AdsManager::*flag);

    /// A watched video's pay: the coins, the message in the screen's dialog and the screen's top bar
    /// redrawn. Either pointer may be null.
    static void GrantCoins(InfoDialoge* dialog, TopBarScript* bar);
    /// Tells the player there is no video; pays nothing.
    static void SayNoVideo(InfoDialoge* dialog);
    /// A menu button's click sound (the source may be null).
    static void Click(engine::AudioSource* source);
};

} // namespace game
