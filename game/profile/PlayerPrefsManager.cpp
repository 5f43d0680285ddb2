/*
 * Turns typed calls into reads and writes of engine::PlayerPrefs entries. Most pairs pass one int
 * or string straight through under a fixed key, with no range check. Cash and the two kill
 * counters differ: their setters go through AddToInt, which reads the stored number, adds and
 * writes back. Gun and character ownership uses one entry per index, with the key built by
 * IndexedKey. Splash relies on these differences when it erases the store and then fills in a new
 * profile.
 */
#include "game/profile/PlayerPrefsManager.h"

#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <limits>

namespace game
{

using engine::PlayerPrefs;

// Read, add, clamp, write: a key never written reads as 0, so the first call stores delta itself.
// With 2147483600 stored, adding 50 gives 2147483650, which is stored as 2147483647; the surplus
// is dropped without telling the caller.
void PlayerPrefsManager::AddToInt(std::string_view key, long long delta)
{
    // Widened so that neither the sum nor a negated int minimum can overflow before the clamp.
    const long long sum = static_cast<long long>(PlayerPrefs::GetInt(key)) + delta;
    // The type is spelled out because the limits are ints while sum is long long, and std::clamp
    // cannot deduce one type from both.
    const long long clamped =
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    PlayerPrefs::SetInt(key, static_cast<int>(clamped));
}

// Nothing separates prefix and number, so a prefix must not end in a digit, or two different pairs
// could build the same key.
std::string PlayerPrefsManager::IndexedKey(std::string_view prefix, int index)
{
    // Plain decimal, minus sign included: gun 0 is "UnlockGun0", gun -1 "UnlockGun-1".
    return std::string(prefix) + std::to_string(index);
}

// Splash compares this with FlagSet at start-up; any other value makes it erase and rebuild the
// profile.
int PlayerPrefsManager::GetFirstRun()
{
    return PlayerPrefs::GetInt(FirstRunPref);
}

void PlayerPrefsManager::SetFirstRun(int value)
{
    PlayerPrefs::SetInt(FirstRunPref, value);
}

int PlayerPrefsManager::GetIsGDPRSet()
{
    return PlayerPrefs::GetInt(IsGDPRSetPref);
}

void PlayerPrefsManager::SetIsGDPRSet(int value)
{
    PlayerPrefs::SetInt(IsGDPRSetPref, value);
}

// An answer of 0 reads the same as no answer, so check GetIsGDPRSet to know whether the player has
// chosen.
int PlayerPrefsManager::GetGDPRValue()
{
    return PlayerPrefs::GetInt(GDPRValuePref);
}

void PlayerPrefsManager::SetGDPRValue(int value)
{
    PlayerPrefs::SetInt(GDPRValuePref, value);
}

int PlayerPrefsManager::GetAmbientSound()
{
    return PlayerPrefs::GetInt(AmbientSoundPref);
}

void PlayerPrefsManager::SetAmbientSound(int value)
{
    PlayerPrefs::SetInt(AmbientSoundPref, value);
}

int PlayerPrefsManager::GetAmbientMusic()
{
    return PlayerPrefs::GetInt(AmbientMusicPref);
}

void PlayerPrefsManager::SetAmbientMusic(int value)
{
    PlayerPrefs::SetInt(AmbientMusicPref, value);
}

int PlayerPrefsManager::GetAmbientColor()
{
    return PlayerPrefs::GetInt(AmbientColorPref);
}

void PlayerPrefsManager::SetAmbientColor(int value)
{
    PlayerPrefs::SetInt(AmbientColorPref, value);
}

int PlayerPrefsManager::GetQuality()
{
    return PlayerPrefs::GetInt(QualityPref);
}

// Stores the level only. Splash hands it to the engine's quality settings at start-up, so a change
// meant to show at once needs that call too.
void PlayerPrefsManager::SetQuality(int value)
{
    PlayerPrefs::SetInt(QualityPref, value);
}

int PlayerPrefsManager::GetResolution()
{
    return PlayerPrefs::GetInt(ResolutionPref);
}

void PlayerPrefsManager::SetResolution(int value)
{
    PlayerPrefs::SetInt(ResolutionPref, value);
}

int PlayerPrefsManager::GetGameDifficulty()
{
    return PlayerPrefs::GetInt(GameDifficultyPref);
}

void PlayerPrefsManager::SetGameDifficulty(int value)
{
    PlayerPrefs::SetInt(GameDifficultyPref, value);
}

int PlayerPrefsManager::GetIsPlayerNameSet()
{
    return PlayerPrefs::GetInt(IsPlayerNameSetPref);
}

void PlayerPrefsManager::SetIsPlayerNameSet(int value)
{
    PlayerPrefs::SetInt(IsPlayerNameSetPref, value);
}

int PlayerPrefsManager::GetLevelsOfStory_One()
{
    return PlayerPrefs::GetInt(LevelsOfStory_OnePref);
}

// Replaces the count without comparing it with the old one. Storing 3 over 7 locks levels 4 to 7
// again, so a caller recording progress must keep the larger number.
void PlayerPrefsManager::SetLevelsOfStory_One(int value)
{
    PlayerPrefs::SetInt(LevelsOfStory_OnePref, value);
}

int PlayerPrefsManager::GetLevelsOfStory_Two()
{
    return PlayerPrefs::GetInt(LevelsOfStory_TwoPref);
}

void PlayerPrefsManager::SetLevelsOfStory_Two(int value)
{
    PlayerPrefs::SetInt(LevelsOfStory_TwoPref, value);
}

int PlayerPrefsManager::GetMap()
{
    return PlayerPrefs::GetInt(MapPref);
}

// Writes the same entry that GetMap reads, in spite of the different name.
void PlayerPrefsManager::SetSMap(int value)
{
    PlayerPrefs::SetInt(MapPref, value);
}

int PlayerPrefsManager::GetGameMode()
{
    return PlayerPrefs::GetInt(GameModePref);
}

void PlayerPrefsManager::SetGameMode(int value)
{
    PlayerPrefs::SetInt(GameModePref, value);
}

int PlayerPrefsManager::GetNightMode()
{
    return PlayerPrefs::GetInt(NightModePref);
}

void PlayerPrefsManager::SetNightMode(int value)
{
    PlayerPrefs::SetInt(NightModePref, value);
}

int PlayerPrefsManager::GetCurrentlySelectedGun()
{
    return PlayerPrefs::GetInt(CurrentlySelectedGunPref);
}

void PlayerPrefsManager::SetCurrentlySelectedGun(int value)
{
    PlayerPrefs::SetInt(CurrentlySelectedGunPref, value);
}

int PlayerPrefsManager::GetCurrentlySelectedCharacter()
{
    return PlayerPrefs::GetInt(CurrentlySelectedCharacterPref);
}

// The stored key is "CurrentlySelectedPlayer", which does not match the method's name; search for
// that text when inspecting a profile.
void PlayerPrefsManager::SetCurrentlySelectedCharacter(int value)
{
    PlayerPrefs::SetInt(CurrentlySelectedCharacterPref, value);
}

int PlayerPrefsManager::GetCurrentlySelectedSkinPref()
{
    return PlayerPrefs::GetInt(CurrentlySelectedSkinPref);
}

void PlayerPrefsManager::SetCurrentlySelectedSkinPref(int value)
{
    PlayerPrefs::SetInt(CurrentlySelectedSkinPref, value);
}

int PlayerPrefsManager::GetCurrentLevelOfStoryOne()
{
    return PlayerPrefs::GetInt(CurrentLevelOfStoryOnePref);
}

void PlayerPrefsManager::SetCurrentLevelOfStoryOne(int value)
{
    PlayerPrefs::SetInt(CurrentLevelOfStoryOnePref, value);
}

int PlayerPrefsManager::GetCurrentLevelOfStoryTwo()
{
    return PlayerPrefs::GetInt(CurrentLevelOfStoryTwoPref);
}

void PlayerPrefsManager::SetCurrentLevelOfStoryTwo(int value)
{
    PlayerPrefs::SetInt(CurrentLevelOfStoryTwoPref, value);
}

int PlayerPrefsManager::GetRateGame()
{
    return PlayerPrefs::GetInt(RateGamePref);
}

void PlayerPrefsManager::SetRateGame(int value)
{
    PlayerPrefs::SetInt(RateGamePref, value);
}

int PlayerPrefsManager::GetSensitivity()
{
    return PlayerPrefs::GetInt(SensitivityPref);
}

void PlayerPrefsManager::SetSensitivity(int value)
{
    PlayerPrefs::SetInt(SensitivityPref, value);
}

int PlayerPrefsManager::GetTutorials()
{
    return PlayerPrefs::GetInt(TutorialPref);
}

void PlayerPrefsManager::SetTutorials(int value)
{
    PlayerPrefs::SetInt(TutorialPref, value);
}

int PlayerPrefsManager::GetNext()
{
    return PlayerPrefs::GetInt(NextPref);
}

// Splash puts this back to 0 on each start, so a request does not outlive the run that made it.
void PlayerPrefsManager::SetNext(int value)
{
    PlayerPrefs::SetInt(NextPref, value);
}

int PlayerPrefsManager::GetEnergy()
{
    return PlayerPrefs::GetInt(EnergyPref);
}

// Replaces the amount, unlike SetCash: to spend 2 of 10 points, pass 8, not -2.
void PlayerPrefsManager::SetEnergy(int value)
{
    PlayerPrefs::SetInt(EnergyPref, value);
}

std::string PlayerPrefsManager::GetPlayerName()
{
    return PlayerPrefs::GetString(PlayerNamePref);
}

void PlayerPrefsManager::SetPlayerName(std::string_view value)
{
    PlayerPrefs::SetString(PlayerNamePref, value);
}

int PlayerPrefsManager::GetScreenShakeOff()
{
    return PlayerPrefs::GetInt(ScreenShakeOffPref);
}

void PlayerPrefsManager::SetScreenShakeOff(int value)
{
    PlayerPrefs::SetInt(ScreenShakeOffPref, value);
}

int PlayerPrefsManager::GetVibrationOff()
{
    return PlayerPrefs::GetInt(VibrationOffPref);
}

void PlayerPrefsManager::SetVibrationOff(int value)
{
    PlayerPrefs::SetInt(VibrationOffPref, value);
}

std::string PlayerPrefsManager::GetLastChestOpen()
{
    // The explicit default gives callers a text that parses as a number even on a new profile,
    // where the empty string would not.
    return PlayerPrefs::GetString(LastChestOpenPref, LastChestOpenAbsent);
}

// Kept as text because a present-day tick count has 18 digits, far beyond what an int entry can
// hold.
void PlayerPrefsManager::SetLastChestOpen(std::string_view value)
{
    PlayerPrefs::SetString(LastChestOpenPref, value);
}

int PlayerPrefsManager::GetCash()
{
    return PlayerPrefs::GetInt(CashPref);
}

// Because this adds, Splash must erase the store before paying the starting score: with 200 left
// over, a score of 100 would give 300. Passing 0 does not empty the balance.
void PlayerPrefsManager::SetCash(int value)
{
    AddToInt(CashPref, value);
}

void PlayerPrefsManager::DeductCash(int value)
{
    // The cast has to come before the minus sign: negating -2147483648 as an int overflows, while
    // as long long it gives 2147483648. A negative value raises the balance.
    AddToInt(CashPref, -static_cast<long long>(value));
}

int PlayerPrefsManager::GetTotalEnemyKilled()
{
    return PlayerPrefs::GetInt(TotalEnemyKilledPref);
}

// Passing 0 leaves an existing count as it is, so this cannot serve as a reset. On a store just
// erased, the same call creates the entry with 0.
void PlayerPrefsManager::SetTotalEnemyKilled(int value)
{
    AddToInt(TotalEnemyKilledPref, value);
}

int PlayerPrefsManager::GetEnemyKilled()
{
    return PlayerPrefs::GetInt(EnemyKilledPred);
}

// Uses a different entry from the lifetime total and does not touch it; a kill that counts in both
// needs both setters.
void PlayerPrefsManager::SetEnemyKilled(int value)
{
    AddToInt(EnemyKilledPred, value);
}

int PlayerPrefsManager::GetUnlockGun(int index)
{
    // The temporary key string lives until the full call ends, so passing it on as a view is valid
    // here.
    return PlayerPrefs::GetInt(IndexedKey(UnlockGunsPref, index));
}

void PlayerPrefsManager::SetUnlockGun(int index, int value)
{
    PlayerPrefs::SetInt(IndexedKey(UnlockGunsPref, index), value);
}

int PlayerPrefsManager::GetUnlockCharacter(int index)
{
    return PlayerPrefs::GetInt(IndexedKey(UnlockCharacterPref, index));
}

// Pass FlagSet to unlock; 1 would be stored but read as locked. Index 4 writes "UnlockCharacter4",
// one of the two characters Splash grants to a new profile.
void PlayerPrefsManager::SetUnlockCharacter(int index, int value)
{
    PlayerPrefs::SetInt(IndexedKey(UnlockCharacterPref, index), value);
}

// Takes settings, consent, purchases and the first-run marker together, so the next Splash builds
// a new profile and shows the consent panel again. Anything meant to survive must be read before
// this call and written after it.
void PlayerPrefsManager::DeleteAllData()
{
    PlayerPrefs::DeleteAll();
}

} // namespace game
