#include "game/fighters/CamSlowMotionDelay.h"

#include "engine/core/Log.h"
#include "tests/game/fighters/FightersTestKit.h"

#include <string>

namespace game
{
namespace
{

struct CamSlowMotionDelayTest : fighterstest::FightersFixture
{
    CamSlowMotionDelay* slowMotion = nullptr;

    void UseContent(const std::string& root)
    {
        StartEngine(root);
        slowMotion = Create("Camera")->AddComponent<CamSlowMotionDelay>();
        engine->Step();
    }

    /// Runs frames for this many more real seconds.
    void StepFor(double seconds) { StepUntilRealtime(engine::Time::realtimeAsDouble() + seconds); }
};

TEST_F(CamSlowMotionDelayTest, SlowsForRealSecondsThenRestoresTheConfiguredScale)
{
    struct Case
    {
        const char* content;
        float restored;
    };
    const Case cases[] = {
        {INK_CONTENT_DIR, 1.0f},
        {INK_FIXTURE_DIR "/fighters/SlowSettings", 0.5f},
        {INK_FIXTURE_DIR "/fighters/NoSettings", 1.0f}, // no settings asset: back to normal speed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        engine::LogCapture log;
        UseContent(c.content);
        slowMotion->StartSlowMotionDelay(0.2f);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
        // 0.2 s of game time at this scale would be a full real second.
        StepFor(0.18);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
        StepFor(0.05);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.restored);
    }
}

TEST_F(CamSlowMotionDelayTest, ANewSlowMotionReplacesTheRunningOne)
{
    UseContent(INK_FIXTURE_DIR "/fighters/SlowSettings");
    slowMotion->slowMotionTimeScale = 0.1f;
    slowMotion->StartSlowMotionDelay(0.3f);
    StepFor(0.2);
    slowMotion->StartSlowMotionDelay(0.3f);
    StepFor(0.15); // past the end of the first
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    StepFor(0.2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(CamSlowMotionDelayTest, TheEndLeavesAScaleThatSomethingElseSetMeanwhile)
{
    // A pause (0) or a result screen (1e-7) taken during the slow motion must survive its end.
    for (const float other : {0.0f, 1e-7f})
    {
        SCOPED_TRACE(other);
        UseContent(INK_FIXTURE_DIR "/fighters/SlowSettings");
        slowMotion->StartSlowMotionDelay(0.2f);
        StepFor(0.1);
        engine::Time::SetTimeScale(other); // the real-time wait goes on
        StepFor(0.15);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), other);
    }
}

} // namespace
} // namespace game
