#pragma once
// The menus test engine with a profile of its own: every test starts on an empty in-memory store, like a
// player who has never run the game, and sees the null audio backend's book of what played.

#include "MenusTestKit.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <string>

struct ShopTest : MenusTest
{
    using PPM = game::PlayerPrefsManager;
    engine::PrefsStore store;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        MenusTest::SetUp();
    }

    void TearDown() override
    {
        MenusTest::TearDown();
        engine::PlayerPrefs::Use(nullptr);
    }

    [[nodiscard]] static engine::NullAudioBackend* Audio()
    {
        engine::AudioSystem* audio = engine::AudioSystem::Current();
        return audio != nullptr ? audio->NullBackend() : nullptr;
    }

    /// How many voices of this clip are sounding now.
    [[nodiscard]] static int Playing(const std::string& clip)
    {
        const auto names = Audio()->PlayingClipNames();
        return static_cast<int>(std::count(names.begin(), names.end(), clip));
    }

    [[nodiscard]] bool Shown(std::string_view path) const { return Object(path)->activeSelf(); }
};
