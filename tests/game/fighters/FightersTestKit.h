#pragma once
// Shared by the fighter suites: a headless engine over a content folder (the shipped one by default) with
// the class-wide state put back to its process-start values, and a frame stepper counted in real seconds.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/ClassWideState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fighterstest
{

struct FightersFixture : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override { StartEngine(INK_CONTENT_DIR); }
    void TearDown() override
    {
        engine.reset();
        game::ResetClassWideState();
    }

    void StartEngine(const std::string& contentRoot)
    {
        engine.reset();
        game::ResetClassWideState();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = contentRoot, .seed = 1});
    }

    engine::GameObject* Create(const std::string& name) { return engine->CreateGameObject(name); }

    /// Runs virtual frames until the real clock has advanced by this much since the engine started.
    void StepUntilRealtime(double seconds)
    {
        while (engine::Time::realtimeAsDouble() + engine::Time::kDueSlack < seconds)
        {
            engine->Step();
        }
    }
};

} // namespace fighterstest
