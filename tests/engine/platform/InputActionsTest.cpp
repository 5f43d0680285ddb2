/*
 * Checks that changes given to InputActions wait for the input stage of a frame, and that
 * listeners hear them then. One test lets Engine::Step run that stage, the other calls OnInput on
 * a stand-alone object.
 */
#include "engine/platform/InputActions.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{
namespace
{

TEST(InputActions, EveryEngineHasOneAndAppliesChangesInItsFrame)
{
    Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    auto* actions = engine.GetSystem<InputActions>();
    ASSERT_NE(actions, nullptr);
    actions->Press("Jump");
    // The vector (3, 4) has length 5, so it should be read back scaled to length 1, as (0.6, 0.8).
    actions->SetDirection({3.0f, 4.0f});
    EXPECT_FALSE(actions->IsHeld("Jump")) << "changes wait for the next frame";
    engine.Step();
    EXPECT_TRUE(actions->WasPressed("Jump"));
    EXPECT_NEAR(actions->Direction().x, 0.6f, 1e-6f);
    EXPECT_NEAR(actions->Direction().y, 0.8f, 1e-6f);
    engine.Step();
    EXPECT_FALSE(actions->WasPressed("Jump"));
    EXPECT_TRUE(actions->IsHeld("Jump"));
}

TEST(InputActions, ListenersSurviveEachOtherAndRemoval)
{
    InputActions actions;
    std::vector<std::string> heard;
    // Captured by reference, because the first listener needs this number before the second has
    // been added.
    int second = 0;
    actions.AddListener(
        [&](const InputActionEvent& e)
        {
            heard.push_back("first " + e.action);
            actions.RemoveListener(second);
            throw std::runtime_error("listener fault");
        });
    second = actions.AddListener([&](const InputActionEvent& e) { heard.push_back("second " + e.action); });
    actions.Press("Kick");
    actions.Release("Kick");
    actions.OnInput();
    // Two entries, one for the press and one for the release. The second listener is removed
    // during the press, before its turn.
    EXPECT_EQ(heard, (std::vector<std::string>{"first Kick", "first Kick"}))
        << "a throwing listener does not stop delivery; a removed one hears nothing more";
}

} // namespace
} // namespace engine
