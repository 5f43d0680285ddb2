/*
 * Checks the typed layer over the player's stored settings: key names, defaults, which setters
 * replace and which add, and how sums behave at the limits of int. Tests call the manager's static
 * functions and look at the same store directly, so a wrong key or a cached value shows up. The
 * store has to be opened and handed to PlayerPrefs::Use before any manager call, and detached
 * before it goes away. Most tests use an in-memory store; the last one uses a real file to prove
 * that values persist.
 */
#include "game/profile/PlayerPrefsManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace game
{
namespace
{

using engine::PlayerPrefs;
using engine::PrefsStore;
using PPM = PlayerPrefsManager;

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

/// Each test talks to its own empty in-memory profile through the facade, as the game does.
class PlayerPrefsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A failed ASSERT leaves SetUp here, so a store that did not open is never handed to
        // PlayerPrefs.
        ASSERT_TRUE(store.Open(PrefsStore::MemoryPath, &error)) << error;
        PlayerPrefs::Use(&store);
    }
    // The fixture's members are destroyed after TearDown, so PlayerPrefs lets go of the store
    // while it still exists.
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // Tests also read and write this directly, to see what the manager really stored.
    PrefsStore store;
};

// One row of the table below. The manager's functions are static, so plain function pointers are
// enough to run the same checks over every key.
struct IntKeyCase
{
    std::string_view key;      // the literal the stored profile uses
    std::string_view constant; // the class constant holding it
    int (*get)();
    void (*set)(int);
};

// Every int key whose setter replaces the stored value.
const IntKeyCase intKeys[] = {
    {"FirstRun2", PPM::FirstRunPref, PPM::GetFirstRun, PPM::SetFirstRun},
    {"IsGDPRSet", PPM::IsGDPRSetPref, PPM::GetIsGDPRSet, PPM::SetIsGDPRSet},
    {"GDPRValue", PPM::GDPRValuePref, PPM::GetGDPRValue, PPM::SetGDPRValue},
    {"AmbientSound", PPM::AmbientSoundPref, PPM::GetAmbientSound, PPM::SetAmbientSound},
    {"AmbientMusic", PPM::AmbientMusicPref, PPM::GetAmbientMusic, PPM::SetAmbientMusic},
    {"AmbientColor", PPM::AmbientColorPref, PPM::GetAmbientColor, PPM::SetAmbientColor},
    {"Quality", PPM::QualityPref, PPM::GetQuality, PPM::SetQuality},
    {"Resolution", PPM::ResolutionPref, PPM::GetResolution, PPM::SetResolution},
    {"GameDifficulty", PPM::GameDifficultyPref, PPM::GetGameDifficulty, PPM::SetGameDifficulty},
    {"IsPlayerNameSet", PPM::IsPlayerNameSetPref, PPM::GetIsPlayerNameSet, PPM::SetIsPlayerNameSet},
    {"LevelsOfStory_One", PPM::LevelsOfStory_OnePref, PPM::GetLevelsOfStory_One, PPM::SetLevelsOfStory_One},
    {"LevelsOfStory_Two", PPM::LevelsOfStory_TwoPref, PPM::GetLevelsOfStory_Two, PPM::SetLevelsOfStory_Two},
    {"Map", PPM::MapPref, PPM::GetMap, PPM::SetSMap},
    {"GameMode", PPM::GameModePref, PPM::GetGameMode, PPM::SetGameMode},
    {"NightMode", PPM::NightModePref, PPM::GetNightMode, PPM::SetNightMode},
    {"CurrentlySelectedGun", PPM::CurrentlySelectedGunPref, PPM::GetCurrentlySelectedGun, PPM::SetCurrentlySelectedGun},
    {"CurrentlySelectedPlayer", PPM::CurrentlySelectedCharacterPref, PPM::GetCurrentlySelectedCharacter,
     PPM::SetCurrentlySelectedCharacter},
    {"CurrentlySelectedSkin", PPM::CurrentlySelectedSkinPref, PPM::GetCurrentlySelectedSkinPref,
     PPM::SetCurrentlySelectedSkinPref},
    {"CurrentLevelOfStoryOne", PPM::CurrentLevelOfStoryOnePref, PPM::GetCurrentLevelOfStoryOne,
     PPM::SetCurrentLevelOfStoryOne},
    {"CurrentLevelOfStoryTwo", PPM::CurrentLevelOfStoryTwoPref, PPM::GetCurrentLevelOfStoryTwo,
     PPM::SetCurrentLevelOfStoryTwo},
    {"RateGame", PPM::RateGamePref, PPM::GetRateGame, PPM::SetRateGame},
    {"Sensitivity", PPM::SensitivityPref, PPM::GetSensitivity, PPM::SetSensitivity},
    {"SwipeTut", PPM::TutorialPref, PPM::GetTutorials, PPM::SetTutorials},
    {"Next", PPM::NextPref, PPM::GetNext, PPM::SetNext},
    {"Energy", PPM::EnergyPref, PPM::GetEnergy, PPM::SetEnergy},
    {"ScreenShakeOff", PPM::ScreenShakeOffPref, PPM::GetScreenShakeOff, PPM::SetScreenShakeOff},
    {"VibrationOff", PPM::VibrationOffPref, PPM::GetVibrationOff, PPM::SetVibrationOff},
};

// A new replacing setter is covered by adding a row to the table. Setters that add belong in
// CountersAndCashSettersAdd, as they would fail here.
TEST_F(PlayerPrefsManagerTest, IntKeysReadZeroWhenAbsentAndReplaceUnderTheirOwnKey)
{
    for (const IntKeyCase& c : intKeys)
    {
        SCOPED_TRACE(std::string(c.key));
        // Wiping the store for each row makes the next read a true absent-key read, untouched by
        // earlier rows.
        ASSERT_TRUE(store.DeleteAll());
        // The literal is spelled out apart from the constant, so changing a constant, which would
        // orphan values in existing profiles, fails here.
        EXPECT_EQ(c.constant, c.key);
        EXPECT_EQ(c.get(), 0);

        c.set(7);
        // Two writes tell replacing from adding: a setter that added would leave 5, not -2.
        c.set(-2);
        // The default of 99 differs from both written values, so a value stored under another key
        // is noticed.
        EXPECT_EQ(store.GetInt(c.key, 99), -2) << "the setter replaces, under exactly this key";
        EXPECT_EQ(c.get(), -2);

        // Written behind the manager's back: a cached value would still read -2.
        ASSERT_TRUE(store.SetInt(c.key, 41));
        EXPECT_EQ(c.get(), 41);
    }
}

struct StringKeyCase
{
    std::string_view key;
    std::string_view constant;
    // What the getter returns while the key is missing; it differs between the two keys.
    std::string_view absent;
    std::string (*get)();
    void (*set)(std::string_view);
};

TEST_F(PlayerPrefsManagerTest, StringKeysReadTheirAbsentValueAndStoreText)
{
    const StringKeyCase cases[] = {
        {"PlayerName", PPM::PlayerNamePref, "", PPM::GetPlayerName, PPM::SetPlayerName},
        {"LastChestOpen", PPM::LastChestOpenPref, "0", PPM::GetLastChestOpen, PPM::SetLastChestOpen},
    };
    for (const StringKeyCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.key));
        ASSERT_TRUE(store.DeleteAll());
        EXPECT_EQ(c.constant, c.key);
        EXPECT_EQ(c.get(), c.absent);

        // The number is far above what an int can hold, so it must pass through as text, digit for
        // digit.
        c.set("638400000000000000");
        // The marker default shows whether the key exists, which the manager's own absent value
        // could hide.
        EXPECT_EQ(store.GetString(c.key, "<none>"), "638400000000000000");
        c.set("Ink Fist");
        EXPECT_EQ(c.get(), "Ink Fist");
        c.set("");
        EXPECT_EQ(c.get(), "") << "an empty value is stored, not mistaken for an absent one";
    }
}

// Like IntKeyCase, but the setter adds its argument to the stored value despite its Set name.
struct AddingCase
{
    std::string_view key;
    std::string_view constant;
    int (*get)();
    void (*add)(int);
};

TEST_F(PlayerPrefsManagerTest, CountersAndCashSettersAdd)
{
    const AddingCase cases[] = {
        {"Cash", PPM::CashPref, PPM::GetCash, PPM::SetCash},
        {"TotalEnemyKilled", PPM::TotalEnemyKilledPref, PPM::GetTotalEnemyKilled, PPM::SetTotalEnemyKilled},
        {"EnemyKilled", PPM::EnemyKilledPred, PPM::GetEnemyKilled, PPM::SetEnemyKilled},
    };
    for (const AddingCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.key));
        ASSERT_TRUE(store.DeleteAll());
        EXPECT_EQ(c.constant, c.key);
        EXPECT_EQ(c.get(), 0);
        c.add(0);
        // Reading alone cannot show this, since an absent key gives 0 as well.
        EXPECT_TRUE(store.HasKey(c.key)) << "adding 0 still writes the key";
        c.add(100);
        c.add(50);
        c.add(50);
        // 100 + 50 + 50 makes 200; a replacing setter would have left 50. The repeated 50 also
        // shows that an equal amount is not skipped.
        EXPECT_EQ(store.GetInt(c.key), 200);
        // 200 - 250 gives -50, so callers who must not go below zero have to check the balance
        // first.
        c.add(-250);
        EXPECT_EQ(c.get(), -50) << "a negative amount lowers the value, with no floor";
    }
}

// Deducting does not check the balance: 200 - 300 gives -100. A negative deduction adds, so taking
// off -40 raises it to -60.
TEST_F(PlayerPrefsManagerTest, DeductCashSubtractsBelowZero)
{
    PPM::SetCash(200);
    PPM::DeductCash(300);
    EXPECT_EQ(PPM::GetCash(), -100);
    PPM::DeductCash(-40);
    EXPECT_EQ(PPM::GetCash(), -60);
}

// Signed overflow is undefined in C++, so sums must be limited to the int range before they are
// stored.
TEST_F(PlayerPrefsManagerTest, CashSaturatesInsteadOfWrappingAround)
{
    struct Case
    {
        int start;
        // Chooses DeductCash over SetCash for the row.
        bool deduct;
        int amount;
        int expected;
    };
    // The first three rows pass a limit by 95 and must stop at it. In the fourth, 0 minus IntMin
    // would be one more than IntMax, so the result stops at IntMax. The last lands exactly on 0,
    // showing that large amounts inside the range stay exact.
    const Case cases[] = {
        {IntMax - 5, false, 100, IntMax}, {IntMin + 5, false, -100, IntMin},
        {IntMin + 5, true, 100, IntMin},  {0, true, IntMin, IntMax}, // negating the minimum must not overflow either
        {IntMax, true, IntMax, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.start << (c.deduct ? " - " : " + ") << c.amount);
        // The start value goes straight into the store, because SetCash would add it to the result
        // of the row before.
        ASSERT_TRUE(store.SetInt("Cash", c.start));
        c.deduct ? PPM::DeductCash(c.amount) : PPM::SetCash(c.amount);
        EXPECT_EQ(PPM::GetCash(), c.expected);
    }
    // The kill counter must stop at the limit in the same way as cash.
    ASSERT_TRUE(store.SetInt("TotalEnemyKilled", IntMax));
    PPM::SetTotalEnemyKilled(1);
    EXPECT_EQ(PPM::GetTotalEnemyKilled(), IntMax);
}

TEST_F(PlayerPrefsManagerTest, PerIndexKeysAppendThePlainDecimalIndex)
{
    struct Case
    {
        int index;
        std::string_view gunKey;
        std::string_view characterKey;
    };
    // Index 12 covers more than one digit, and -1 shows that the index is not checked: it simply
    // becomes part of the key.
    const Case cases[] = {
        {0, "UnlockGun0", "UnlockCharacter0"},
        {4, "UnlockGun4", "UnlockCharacter4"},
        {12, "UnlockGun12", "UnlockCharacter12"},
        {-1, "UnlockGun-1", "UnlockCharacter-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(store.DeleteAll());
        EXPECT_EQ(PPM::GetUnlockGun(c.index), 0);
        EXPECT_EQ(PPM::GetUnlockCharacter(c.index), 0);
        PPM::SetUnlockGun(c.index, 3);
        // The two families get different values, 3 and 5, so a mix-up of gun and character keys
        // cannot pass.
        PPM::SetUnlockCharacter(c.index, 5);
        EXPECT_EQ(store.GetInt(c.gunKey), 3);
        EXPECT_EQ(store.GetInt(c.characterKey), 5);
        EXPECT_EQ(PPM::GetUnlockGun(c.index), 3);
        EXPECT_EQ(PPM::GetUnlockCharacter(c.index), 5);
    }
}

TEST_F(PlayerPrefsManagerTest, OwningOneCharacterLeavesTheOthersUnowned)
{
    // Only one key is written, so any other index that reads as owned would mean two indices share
    // a key.
    PPM::SetUnlockCharacter(4, PPM::FlagSet);
    EXPECT_EQ(store.GetInt("UnlockCharacter4"), PPM::FlagSet);
    for (int index = 0; index < 40; ++index)
    {
        // Compares two truth values: the character must be owned at index 4 and unowned at each
        // other index from 0 to 39.
        EXPECT_EQ(PPM::GetUnlockCharacter(index) == PPM::FlagSet, index == 4) << index;
        EXPECT_EQ(PPM::GetUnlockGun(index), 0) << index;
    }
    // These are the keys that padding the index or adding a stray digit would have produced for
    // character 4.
    EXPECT_FALSE(store.HasKey("UnlockCharacter04"));
    EXPECT_FALSE(store.HasKey("UnlockCharacter40"));
}

TEST_F(PlayerPrefsManagerTest, DeleteAllDataErasesEveryKey)
{
    PPM::SetCash(100);
    PPM::SetPlayerName("Brawlix");
    PPM::SetUnlockGun(0, 3);
    PPM::SetLastChestOpen("123");
    // The erase covers int, text and per-index keys alike, so one of each kind was written above.
    PPM::DeleteAllData();
    EXPECT_FALSE(store.HasKey("Cash"));
    EXPECT_FALSE(store.HasKey("PlayerName"));
    EXPECT_FALSE(store.HasKey("UnlockGun0"));
    EXPECT_EQ(PPM::GetLastChestOpen(), "0");
}

// Uses no fixture, because the profile must be a file that two stores open one after the other.
TEST(PlayerPrefsManager, ValuesSurviveClosingAndReopeningTheProfile)
{
    testing_support::TempFolder folder;
    const std::string path = folder.Path("profile.db");
    std::string error;
    {
        // The inner scope destroys this store before the second one opens the same path, so the
        // values read later must come from the file.
        PrefsStore first;
        ASSERT_TRUE(first.Open(path, &error)) << error;
        PlayerPrefs::Use(&first);
        PPM::SetCash(250);
        // 250 - 30 leaves the 220 expected after reopening; both the added and the deducted amount
        // have to reach the file.
        PPM::DeductCash(30);
        PPM::SetPlayerName("Ink");
        PPM::SetUnlockGun(2, 3);
        PPM::SetLastChestOpen("638400000000000000");
    } // the store's destructor stops its use
    {
        PrefsStore second;
        ASSERT_TRUE(second.Open(path, &error)) << error;
        // PlayerPrefs must be pointed at the new store before the manager is used again, as the
        // first one is gone.
        PlayerPrefs::Use(&second);
        EXPECT_EQ(PPM::GetCash(), 220);
        EXPECT_EQ(PPM::GetPlayerName(), "Ink");
        EXPECT_EQ(PPM::GetUnlockGun(2), 3);
        EXPECT_EQ(PPM::GetLastChestOpen(), "638400000000000000");
        PlayerPrefs::Use(nullptr);
    }
}

} // namespace
} // namespace game
