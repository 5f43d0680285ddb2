/*
 * Checks that the static PlayerPrefs calls reach the store handed to Use, and a fallback in memory
 * when there is none. That choice is shared by the whole process, so the tests that depend on it
 * hold a FacadeReset to clear it at both ends. The path tests work on the environment instead:
 * ScopedEnv sets two variables, and DefaultPath is compared with a table of expected results.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace engine
{
namespace
{

/// Starts a test with no store in use and no fallback, and leaves it that way afterwards.
class FacadeReset
{
public:
    FacadeReset() { Reset(); }
    ~FacadeReset() { Reset(); }
    FacadeReset(const FacadeReset&) = delete;
    FacadeReset& operator=(const FacadeReset&) = delete;

private:
    static void Reset()
    {
        // The store is taken out of use first, so none is selected when the rest of the facade's
        // state is reset.
        PlayerPrefs::Use(nullptr);
        PlayerPrefs::ResetForTesting();
    }
};

TEST(PlayerPrefs, WithoutAStoreFallsBackToMemoryWithOneWarning)
{
    FacadeReset reset;
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Cash", 3), 3);
    EXPECT_TRUE(PlayerPrefs::SetInt("Cash", 40));
    EXPECT_TRUE(PlayerPrefs::SetString("Name", "Ink"));
    EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 40);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ink");
    // Two lookups must give the same object; a fallback built anew for each call would lose the
    // values set above.
    EXPECT_EQ(PlayerPrefs::Current(), PlayerPrefs::Current());
    // Seven facade calls ran above, so a warning per call instead of one in total would show up
    // here as extra lines.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PlayerPrefs, ForwardsEveryCallToTheStoreInUse)
{
    FacadeReset reset;
    PrefsStore store;
    std::string error;
    ASSERT_TRUE(store.Open(PrefsStore::MemoryPath, &error)) << error;
    PlayerPrefs::Use(&store);
    EXPECT_EQ(PlayerPrefs::Current(), &store);

    ASSERT_TRUE(PlayerPrefs::SetInt("Cash", 12));
    ASSERT_TRUE(PlayerPrefs::SetString("Name", "Ink"));
    // Reading from the store itself, not through the facade, proves that the value really arrived
    // there.
    EXPECT_EQ(store.GetInt("Cash"), 12);
    EXPECT_EQ(store.GetString("Name"), "Ink");
    EXPECT_TRUE(PlayerPrefs::HasKey("Cash"));
    ASSERT_TRUE(PlayerPrefs::DeleteKey("Cash"));
    EXPECT_FALSE(store.HasKey("Cash"));
    ASSERT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(store.HasKey("Name"));

    // Locals are destroyed in reverse order, so the store goes before reset does and is taken out
    // of use while it still exists.
    PlayerPrefs::Use(nullptr);
    EXPECT_NE(PlayerPrefs::Current(), &store);
}

TEST(PlayerPrefs, DestroyedStoreIsNoLongerUsed)
{
    FacadeReset reset;
    // Kept as an integer, because a pointer to a destroyed object may not be relied on even for a
    // comparison.
    std::uintptr_t gone = 0;
    {
        PrefsStore store;
        std::string error;
        ASSERT_TRUE(store.Open(PrefsStore::MemoryPath, &error)) << error;
        PlayerPrefs::Use(&store);
        gone = reinterpret_cast<std::uintptr_t>(&store);
    }
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(PlayerPrefs::Current()), gone);
    EXPECT_TRUE(PlayerPrefs::SetInt("Cash", 1));
}

/// Sets or unsets an environment variable for one test and restores it afterwards.
class ScopedEnv
{
public:
    // Keeps the variable pointer without copying the text, so the name must outlive this object;
    // the string literals used below do.
    ScopedEnv(const char* variable, const std::optional<std::string>& value) : name(variable)
    {
        // The old value is copied because setenv and unsetenv may invalidate what getenv returned.
        // A variable that was unset leaves previous without a value, and the destructor then
        // unsets it again.
        if (const char* old = std::getenv(variable))
        {
            previous = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(previous); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value unsets the variable, while an empty string sets it to empty; the path cases need
    // both.
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
        {
            setenv(name, value->c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    const char* name;
    std::optional<std::string> previous;
};

struct PathCase
{
    const char* name;
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    std::string expected;
};

class PlayerPrefsDefaultPath : public testing::TestWithParam<PathCase>
{
};

TEST_P(PlayerPrefsDefaultPath, FollowsTheDataFolderRules)
{
    ScopedEnv dataHome("XDG_DATA_HOME", GetParam().dataHome);
    ScopedEnv home("HOME", GetParam().home);
    EXPECT_EQ(PlayerPrefs::DefaultPath(), GetParam().expected);
}

// XDG_DATA_HOME counts only when it is an absolute path: "/data" is used as it is, while an unset,
// empty or relative value such as "data" gives way to .local/share under HOME. With neither
// variable set the path is empty.
INSTANTIATE_TEST_SUITE_P(PlayerPrefs, PlayerPrefsDefaultPath,
                         testing::Values(PathCase{"DataHome", "/data", "/home/ink", "/data/inkfist/profile.db"},
                                         PathCase{"HomeWhenDataHomeUnset", std::nullopt, "/home/ink",
                                                  "/home/ink/.local/share/inkfist/profile.db"},
                                         PathCase{"HomeWhenDataHomeEmpty", "", "/home/ink",
                                                  "/home/ink/.local/share/inkfist/profile.db"},
                                         PathCase{"HomeWhenDataHomeRelative", "data", "/home/ink",
                                                  "/home/ink/.local/share/inkfist/profile.db"},
                                         PathCase{"EmptyWhenNeitherIsSet", std::nullopt, std::nullopt, ""}),
                         [](const testing::TestParamInfo<PathCase>& named) { return std::string(named.param.name); });

} // namespace
} // namespace engine
