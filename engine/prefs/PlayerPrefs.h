#pragma once
// Static access to the player's preferences, for game code that reads and writes them by key
// (`PlayerPrefs::GetInt("Cash")`). It forwards to the store the app put in use and never owns it; with no
// store in use it falls back to a throwaway in-memory one, so headless tools and tests never crash.

#include <string>
#include <string_view>

namespace engine
{

class PrefsStore;

class PlayerPrefs
{
public:
    PlayerPrefs() = delete;

    /// Routes every call to `store` (not owned; null stops using it). The store must outlive its use or be
    /// destroyed, which stops its use by itself.
    static void Use(PrefsStore* store);
    /// The store calls go to; never null. With none in use, this opens the in-memory fallback (once, with
    /// one warning), whose values last until the process ends.
    static PrefsStore* Current();
    /// Stops using `store` if it is the current one; the store's destructor calls this.
    static void Release(const PrefsStore* store);
    /// Where the player's profile lives: `$XDG_DATA_HOME/inkfist/profile.db`, else
    /// `$HOME/.local/share/inkfist/profile.db`. Empty when neither variable is usable.
    static std::string DefaultPath();
    /// Test hook: drops the in-memory fallback so the next call opens (and warns about) a new one.
    static void ResetForTesting();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// True once the value is committed to disk (see PrefsStore::SetInt).
    static bool SetInt(std::string_view key, int value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
};

} // namespace engine
