#pragma once
// The shipped start-up and menu scenes on a headless engine with a fresh in-memory profile, driven through
// the widgets with the UI test driver and the virtual clock.

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/QualitySettings.h"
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

using PPM = game::PlayerPrefsManager;

inline constexpr const char* kMainMenu = "MenuCanvas/MainMenu";
inline constexpr const char* kLevelSelection = "MenuCanvas/LevelSelection";
inline constexpr const char* kModePage = "MenuCanvas/LevelSelection/ModeSelection";
inline constexpr const char* kStoryOnePage = "MenuCanvas/LevelSelection/StoryOne";
inline constexpr const char* kStoryTwoPage = "MenuCanvas/LevelSelection/StoryTwo";
inline constexpr const char* kDifficultyPage = "MenuCanvas/LevelSelection/GameDifficulty";
inline constexpr const char* kCharacters = "MenuCanvas/Characters";
inline constexpr const char* kInfoPanel = "MenuCanvas/InfoDialog/Panel";
inline constexpr const char* kInfoMessage = "MenuCanvas/InfoDialog/Panel/Card/Message";

class MenuSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        StartEngine();
    }

    void TearDown() override
    {
        driver.reset();
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
        engine::Time::SetTimeScale(1.0f);
    }

    /// A new process on the same profile.
    void StartEngine()
    {
        driver.reset();
        engine.reset();
        game::ResetClassWideState();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    void Load(const std::string& scene)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scene, &error)) << error;
        engine->Step();
    }

    /// The menu scene on a profile that has been through a first run (a name is set).
    void OpenMenus()
    {
        if (PPM::GetIsPlayerNameSet() != PPM::FlagSet)
        {
            PPM::SetIsPlayerNameSet(PPM::FlagSet);
        }
        Load("Menus");
    }

    [[nodiscard]] engine::GameObject* Object(std::string_view path) const
    {
        if (engine::GameObject* go = engine->ActiveScene().Find(path))
        {
            return go;
        }
        return engine->PersistentScene().Find(path);
    }

    template <class T> T* Get(std::string_view path) const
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
        const auto* text = Object(path) != nullptr ? Object(path)->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no label at " + std::string(path) + ">";
    }

    /// Taps a widget; fails the test when it is not on screen.
    void Click(std::string_view path)
    {
        ASSERT_TRUE(Shown(path)) << path << " is not shown";
        ASSERT_TRUE(driver->Click("/" + std::string(path))) << "could not press " << path;
    }

    /// Runs frames until the condition holds or `seconds` of virtual real time have passed.
    template <class Condition> bool StepUntil(Condition condition, float seconds)
    {
        const auto frames = static_cast<int>(seconds / engine->Options().virtualFrameDelta);
        for (int i = 0; i < frames && !condition(); ++i)
        {
            engine->Step();
        }
        return condition();
    }

    [[nodiscard]] std::string SceneName() const { return engine->ActiveScene().name(); }

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
};

} // namespace game::testing_support
