// Hands the profile reader an arbitrary file where the player's profile should be: a foreign SQLite file, a
// damaged one, or any bytes. The reader must either use the file as a profile (and then read and write it)
// or move it aside and start a fresh profile that works; it never crashes and never fails to open.

#include "FuzzCheck.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
std::string folder;
std::string path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Off);
    folder = fuzzcheck::ScratchFolder("profile");
    path = folder + "/profile.db";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fuzzcheck::WriteFile(path, data, size);
    engine::PrefsStore store;
    std::string error;
    if (!store.Open(path, &error))
    {
        fuzzcheck::Fault("the profile reader gave up on a file it could move aside: " + error);
    }
    (void)store.GetInt("Cash", 0);
    (void)store.GetString("PlayerName", "");
    if (!store.SetInt("Cash", 42) || store.GetInt("Cash", 0) != 42)
    {
        fuzzcheck::Fault("an opened profile does not keep a write");
    }
    store.Close();
    return 0;
}
