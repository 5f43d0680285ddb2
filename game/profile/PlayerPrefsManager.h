#pragma once
// The only gateway the game's screens use to the player's profile: one static accessor per key of the
// preferences store. Nothing is cached; every call reads or writes the store in use (engine::PlayerPrefs),
// so a value written by one scene is what the next scene reads.

#include <string>
#include <string_view>

namespace game
{

class PlayerPrefsManager
{
public:
    PlayerPrefsManager() = delete;

    /// Flags are ints in which only this value means set; readers compare with it, so 1 counts as unset.
    static constexpr int FlagSet = 3;
    static constexpr int FlagUnset = 0;

    // Key literals of the profile. They are the stored format: renaming one loses the players' saved value.
    static constexpr std::string_view FirstRunPref = "FirstRun2";
    static constexpr std::string_view IsGDPRSetPref = "IsGDPRSet";
    static constexpr std::string_view GDPRValuePref = "GDPRValue";
    static constexpr std::string_view AmbientSoundPref = "AmbientSound";
    static constexpr std::string_view AmbientMusicPref = "AmbientMusic";
    static constexpr std::string_view AmbientColorPref = "AmbientColor";
    static constexpr std::string_view QualityPref = "Quality";
    static constexpr std::string_view ResolutionPref = "Resolution";
    static constexpr std::string_view GameDifficultyPref = "GameDifficulty";
    static constexpr std::string_view PlayerNamePref = "PlayerName";
    static constexpr std::string_view IsPlayerNameSetPref = "IsPlayerNameSet";
    static constexpr std::string_view CashPref = "Cash";
    static constexpr std::string_view TotalEnemyKilledPref = "TotalEnemyKilled";
    static constexpr std::string_view EnemyKilledPred = "EnemyKilled";
    static constexpr std::string_view LevelsOfStory_OnePref = "LevelsOfStory_One";
    static constexpr std::string_view LevelsOfStory_TwoPref = "LevelsOfStory_Two";
    static constexpr std::string_view MapPref = "Map";
    static constexpr std::string_view GameModePref = "GameMode";
    static constexpr std::string_view NightModePref = "NightMode";
    static constexpr std::string_view CurrentlySelectedGunPref = "CurrentlySelectedGun";
    static constexpr std::string_view CurrentlySelectedCharacterPref = "CurrentlySelectedPlayer";
    static constexpr std::string_view CurrentlySelectedSkinPref = "CurrentlySelectedSkin";
    /// Prefix of the per-gun ownership keys: "UnlockGun" followed by the gun index in decimal.
    static constexpr std::string_view UnlockGunsPref = "UnlockGun";
    /// Prefix of the per-character ownership keys: "UnlockCharacter" followed by the index in decimal.
    static constexpr std::string_view UnlockCharacterPref = "UnlockCharacter";
    static constexpr std::string_view CurrentLevelOfStoryOnePref = "CurrentLevelOfStoryOne";
    static constexpr std::string_view CurrentLevelOfStoryTwoPref = "CurrentLevelOfStoryTwo";
    static constexpr std::string_view RateGamePref = "RateGame";
    static constexpr std::string_view SensitivityPref = "Sensitivity";
    static constexpr std::string_view TutorialPref = "SwipeTut";
    static constexpr std::string_view NextPref = "Next";
    static constexpr std::string_view EnergyPref = "Energy";
    static constexpr std::string_view LastChestOpenPref = "LastChestOpen";

    /// Desktop comfort switches; 3 means the player switched the effect off, so a fresh profile has both on.
    static constexpr std::string_view ScreenShakeOffPref = "ScreenShakeOff";
    static constexpr std::string_view VibrationOffPref = "VibrationOff";
    /// The energy meter's time stamp before one was ever stored.
    static constexpr std::string_view LastChestOpenAbsent = "0";

    // Every getter returns 0 (or "") for a key never written; every setter replaces the value unless noted.
    [[nodiscard]] static int GetFirstRun();
    static void SetFirstRun(int value);
    [[nodiscard]] static int GetIsGDPRSet();
    static void SetIsGDPRSet(int value);
    /// 0 = personalised ads, 1 = non-personalised ads.
    [[nodiscard]] static int GetGDPRValue();
    static void SetGDPRValue(int value);
    [[nodiscard]] static int GetAmbientSound();
    static void SetAmbientSound(int value);
    [[nodiscard]] static int GetAmbientMusic();
    static void SetAmbientMusic(int value);
    [[nodiscard]] static int GetAmbientColor();
    static void SetAmbientColor(int value);
    [[nodiscard]] static int GetQuality();
    static void SetQuality(int value);
    [[nodiscard]] static int GetResolution();
    static void SetResolution(int value);
    /// 0 easy, 1 medium, 2 hard, 3 impossible.
    [[nodiscard]] static int GetGameDifficulty();
    static void SetGameDifficulty(int value);
    [[nodiscard]] static std::string GetPlayerName();
    static void SetPlayerName(std::string_view value);
    [[nodiscard]] static int GetIsPlayerNameSet();
    static void SetIsPlayerNameSet(int value);

    [[nodiscard]] static int GetCash();
    /// Adds `value` to the balance (a negative value lowers it). Every reward in the game goes through here.
    static void SetCash(int value);
    /// Subtracts `value` from the balance; the shops check the balance first, so it may go below zero.
    static void DeductCash(int value);
    [[nodiscard]] static int GetTotalEnemyKilled();
    /// Adds `value` to the lifetime kill counter.
    static void SetTotalEnemyKilled(int value);
    [[nodiscard]] static int GetEnemyKilled();
    /// Adds `value` to the kill counter.
    static void SetEnemyKilled(int value);

    /// Number of unlocked story-one levels: levels 1 to N are playable.
    [[nodiscard]] static int GetLevelsOfStory_One();
    static void SetLevelsOfStory_One(int value);
    [[nodiscard]] static int GetLevelsOfStory_Two();
    static void SetLevelsOfStory_Two(int value);
    /// The chosen story: 0 none, 1 story one, 2 story two (other values match neither).
    [[nodiscard]] static int GetMap();
    static void SetSMap(int value);
    /// 0 story, 1 survival.
    [[nodiscard]] static int GetGameMode();
    static void SetGameMode(int value);
    [[nodiscard]] static int GetNightMode();
    static void SetNightMode(int value);

    [[nodiscard]] static int GetCurrentlySelectedGun();
    static void SetCurrentlySelectedGun(int value);
    [[nodiscard]] static int GetCurrentlySelectedCharacter();
    static void SetCurrentlySelectedCharacter(int value);
    [[nodiscard]] static int GetCurrentlySelectedSkinPref();
    static void SetCurrentlySelectedSkinPref(int value);
    /// Ownership flag of gun `index`.
    [[nodiscard]] static int GetUnlockGun(int index);
    static void SetUnlockGun(int index, int value);
    /// Ownership flag of character `index`.
    [[nodiscard]] static int GetUnlockCharacter(int index);
    static void SetUnlockCharacter(int index, int value);

    /// Number, counted from 1, of the story-one level being played; 0 until the level selection picks one.
    [[nodiscard]] static int GetCurrentLevelOfStoryOne();
    static void SetCurrentLevelOfStoryOne(int value);
    [[nodiscard]] static int GetCurrentLevelOfStoryTwo();
    static void SetCurrentLevelOfStoryTwo(int value);

    [[nodiscard]] static int GetRateGame();
    static void SetRateGame(int value);
    [[nodiscard]] static int GetSensitivity();
    static void SetSensitivity(int value);
    /// The menu tutorial's done flag ("SwipeTut").
    [[nodiscard]] static int GetTutorials();
    static void SetTutorials(int value);
    /// 3 asks the menu scene to open on the level selection; the main menu consumes it.
    [[nodiscard]] static int GetNext();
    static void SetNext(int value);
    [[nodiscard]] static int GetEnergy();
    static void SetEnergy(int value);
    /// Decimal count of 100 ns ticks since 0001-01-01 local time; "0" before one was stored.
    [[nodiscard]] static std::string GetLastChestOpen();
    static void SetLastChestOpen(std::string_view value);

    [[nodiscard]] static int GetScreenShakeOff();
    static void SetScreenShakeOff(int value);
    [[nodiscard]] static int GetVibrationOff();
    static void SetVibrationOff(int value);
    /// Erases every key of the store.
    static void DeleteAllData();

private:
    /// Adds `delta` to the int under `key`, saturating at the int limits so a huge balance never wraps
    /// around to a negative one.
    static void AddToInt(std::string_view key, long long delta);
    [[nodiscard]] static std::string IndexedKey(std::string_view prefix, int index);
};

} // namespace game
