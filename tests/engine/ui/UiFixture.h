#pragma once
// A headless engine with the UI system, a test driver, and scenes built from inline JSON.

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

struct UiFixture : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine;
    engine::UiSystem* ui = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;

    void SetUp() override
    {
        engine::Screen::Reset();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        ui = engine->GetSystem<engine::UiSystem>();
        ASSERT_NE(ui, nullptr) << "every engine installs the UI system";
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    void TearDown() override
    {
        driver.reset();
        engine.reset();
        engine::Screen::Reset();
    }

    /// Builds a scene from a description and runs one frame so every component has started.
    void Load(std::string_view json)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(json), "inline.json", &error)) << error;
        engine->Step();
    }

    template <class T> T* Get(std::string_view path)
    {
        engine::GameObject* go = engine::FindGameObject(path);
        EXPECT_NE(go, nullptr) << "no object at " << path;
        T* c = go != nullptr ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path << " lacks the component";
        return c;
    }
};
