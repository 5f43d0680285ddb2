#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdlib>
#include <memory>

namespace engine
{
namespace
{
// A plain pointer with constant initialisation: still valid while the fallback below is destroyed at exit
// and its destructor calls Release.
PrefsStore* current = nullptr;
std::unique_ptr<PrefsStore> fallback;

/// An environment variable usable as a base folder: set, and absolute as the XDG rules require.
const char* BaseFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}
} // namespace

void PlayerPrefs::Use(PrefsStore* store)
{
    current = store;
}

PrefsStore* PlayerPrefs::Current()
{
    if (current != nullptr)
    {
        return current;
    }
    if (fallback == nullptr)
    {
        fallback = std::make_unique<PrefsStore>();
        std::string error;
        if (fallback->Open(PrefsStore::MemoryPath, &error))
        {
            Log::Warning("prefs", "no profile in use; keeping preferences in memory, they will not be saved");
        }
        else
        {
            // A closed store still answers: reads give defaults, writes fail with an error line.
            Log::Error("prefs",
                       "no profile in use and no in-memory one either (" + error + "); preferences cannot be kept");
        }
    }
    return fallback.get();
}

void PlayerPrefs::Release(const PrefsStore* store)
{
    if (current == store)
    {
        current = nullptr;
    }
}

std::string PlayerPrefs::DefaultPath()
{
    if (const char* dataHome = BaseFolder("XDG_DATA_HOME"))
    {
        return std::string(dataHome) + "/inkfist/profile.db";
    }
    if (const char* home = BaseFolder("HOME"))
    {
        return std::string(home) + "/.local/share/inkfist/profile.db";
    }
    return {};
}

void PlayerPrefs::ResetForTesting()
{
    fallback.reset();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue)
{
    return Current()->GetInt(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return Current()->GetString(key, defaultValue);
}

bool PlayerPrefs::SetInt(std::string_view key, int value)
{
    return Current()->SetInt(key, value);
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    return Current()->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    return Current()->HasKey(key);
}

bool PlayerPrefs::DeleteKey(std::string_view key)
{
    return Current()->DeleteKey(key);
}

bool PlayerPrefs::DeleteAll()
{
    return Current()->DeleteAll();
}

} // namespace engine
