#pragma once
// A headless engine for the screen components: inline scenes, a frame clock, and lookups of the objects a
// test built. Class-wide state is reset around each test.

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/ClassWideState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

struct MenusTest : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override { StartEngine(INK_CONTENT_DIR); }

    void TearDown() override
    {
        engine.reset();
        engine::Screen::Reset();
        game::ResetClassWideState();
    }

    void StartEngine(const std::string& contentRoot)
    {
        engine.reset();
        game::ResetClassWideState();
        engine::Screen::Reset();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = contentRoot, .seed = 1});
    }

    /// Builds a scene from a description and runs one frame so every component has started.
    void Load(std::string_view json)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(json), "inline.json", &error)) << error;
        engine->Step();
    }

    /// An object by name or path, active or not.
    engine::GameObject* Object(std::string_view pathOrName) const
    {
        engine::GameObject* go = engine->ActiveScene().Find(pathOrName);
        if (go == nullptr)
        {
            go = engine->PersistentScene().Find(pathOrName);
        }
        return go;
    }

    template <class T> T* Get(std::string_view pathOrName) const
    {
        engine::GameObject* go = Object(pathOrName);
        EXPECT_NE(go, nullptr) << "no object " << pathOrName;
        T* c = go != nullptr ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << pathOrName << " lacks the component";
        return c;
    }

    /// Game seconds since start-up.
    [[nodiscard]] static double Now() { return engine::Time::timeAsDouble(); }
};
