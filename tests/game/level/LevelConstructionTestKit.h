#pragma once
// A headless engine over the shipped content with a fresh in-memory profile per test, for the level
// construction pieces: the loader, the level settings, the details panel, the environment patches, the
// cut-scene path and the shipped scenes. Small scenes are given inline as JSON.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace game::testing_support
{

class LevelConstructionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    void TearDown() override
    {
        driver.reset();
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// A fresh engine and class-wide state, the profile kept: one table case each.
    void RestartEngine()
    {
        driver.reset();
        engine.reset();
        game::ResetClassWideState();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    /// Builds a scene description into the active scene; fails the test when it does not load.
    void LoadJson(std::string_view json)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(json), "inline scene", &error)) << error;
    }

    void LoadScene(const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(name, &error)) << error;
    }

    /// An object of the open scene or of the objects kept across loads, active or not.
    [[nodiscard]] engine::GameObject* Object(std::string_view path) const
    {
        if (engine::GameObject* go = engine->ActiveScene().Find(path))
        {
            return go;
        }
        return engine->PersistentScene().Find(path);
    }

    template <class T> [[nodiscard]] T* Get(std::string_view path) const
    {
        engine::GameObject* go = Object(path);
        EXPECT_NE(go, nullptr) << "no object " << path;
        return go != nullptr ? go->GetComponent<T>() : nullptr;
    }

    [[nodiscard]] bool Shown(std::string_view path) const
    {
        const engine::GameObject* go = Object(path);
        return go != nullptr && go->activeInHierarchy();
    }

    [[nodiscard]] std::string TextOf(std::string_view path) const
    {
        const engine::GameObject* go = Object(path);
        const auto* text = go != nullptr ? go->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no label at " + std::string(path) + ">";
    }

    /// Presses a widget the way a finger would; fails the test when it is not there to press.
    void Click(std::string_view path)
    {
        ASSERT_TRUE(Shown(path)) << path << " is not shown";
        std::string absolute = "/";
        absolute += path;
        ASSERT_TRUE(driver->Click(absolute)) << "could not press " << path;
    }

    /// Profile as the level selection leaves it for a story level.
    static void ChooseStoryLevel(int map, int level)
    {
        using PPM = PlayerPrefsManager;
        PPM::SetGameMode(0);
        PPM::SetSMap(map);
        if (map == 1)
        {
            PPM::SetCurrentLevelOfStoryOne(level);
        }
        else
        {
            PPM::SetCurrentLevelOfStoryTwo(level);
        }
    }

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
};

} // namespace game::testing_support
