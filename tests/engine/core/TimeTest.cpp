/*
 * Checks how frame lengths turn into game time, real time and fixed steps. Frame takes a length in
 * real seconds: game time advances by it after capping and scaling, while realtimeSinceStartup
 * takes it whole. Fixed steps are counted through the probe's FixedUpdate entries in the journal.
 * Coroutine waits and scheduled calls then show which of the two clocks each of them follows.
 */
#include "CoreTestKit.h"

#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using coretest::CoreFixture;
using coretest::Probe;

namespace
{
struct TimeClock : CoreFixture
{
    Probe* probe = nullptr;
    void SetUp() override
    {
        CoreFixture::SetUp();
        probe = AddProbe(Create("Clock"), "T");
    }
    // Counts over the whole journal, so a test that wants a difference takes a reading first.
    [[nodiscard]] int FixedSteps() const { return Count("T.FixedUpdate"); }
};
} // namespace

TEST_F(TimeClock, FixedStepsAccumulateScaledTime)
{
    struct Case
    {
        float frameDelta;
        float scale;
        int frames;
        int steps; // whole 0.02 s steps in frames * frameDelta * scale
    };
    // Time left over from one frame carries into the next. In the second row the first 0.05 s
    // frame runs 2 steps and leaves 0.01 s; the next makes that 0.06 s and runs 3 more, 5 in all.
    // Dropping the remainder would give 4.
    const Case cases[] = {
        {0.05f, 1.0f, 1, 2}, {0.05f, 1.0f, 2, 5},  {0.05f, 1.0f, 4, 10}, {0.01f, 1.0f, 7, 3},
        {0.05f, 0.5f, 4, 5}, {0.05f, 0.2f, 10, 5}, {0.1f, 0.0f, 30, 0},
    };
    for (const Case& c : cases)
    {
        // A new engine for each row, so that the clock, the leftover time and the journal start
        // empty. SetUp has already run once for the test, so TearDown comes first, and the pair
        // stays balanced with the final TearDown.
        TearDown();
        SetUp();
        Time::SetTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i)
        {
            engine->Frame(c.frameDelta);
        }
        EXPECT_EQ(FixedSteps(), c.steps) << c.frames << " frames of " << c.frameDelta << " s at scale " << c.scale;
        EXPECT_NEAR(Time::time(), c.frames * c.frameDelta * c.scale, 1e-5f);
        EXPECT_NEAR(Time::realtimeSinceStartup(), c.frames * c.frameDelta, 1e-5f);
    }
}

TEST_F(TimeClock, InsideAStepDeltaTimeIsTheFixedStep)
{
    float seen = 0.0f;
    bool flagged = false;
    probe->on["FixedUpdate"] = [&](Probe&)
    {
        seen = Time::deltaTime();
        flagged = Time::inFixedTimeStep();
    };
    Time::SetTimeScale(0.5f);
    engine->Frame(0.1f);
    // The frame is 0.1 * 0.5 = 0.05 s of game time. Inside a step deltaTime reads as the fixed
    // 0.02 s, and after the frame it has to be 0.05 s again.
    EXPECT_FLOAT_EQ(seen, Time::kFixedDeltaTime);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
}

TEST_F(TimeClock, LongFramesAreCappedButRealTimeIsNot)
{
    engine->Frame(2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::time(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f);
    EXPECT_EQ(FixedSteps(), 16) << "0.333 s holds 16 whole steps";
    // A length that is negative or not finite adds nothing to real time. It must not reach game
    // time either, because a NaN once added would stay in every later sum.
    for (float bad : {-1.0f, NAN, INFINITY})
    {
        engine->Frame(bad);
        EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f) << bad;
        EXPECT_TRUE(std::isfinite(Time::time()));
        EXPECT_GE(Time::deltaTime(), 0.0f);
    }
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "time never runs backwards";
    // NaN compares false with everything, so a plain test for a negative scale would let it
    // through.
    Time::SetTimeScale(NAN);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeClock, ScaleZeroStopsStepsAndScaledWaitsButNotRealTime)
{
    engine->Step();
    const int stepsBefore = FixedSteps();
    bool realDone = false;
    bool scaledDone = false;
    auto realWait = [&]() -> Routine
    {
        co_await WaitRealtime(0.5f);
        realDone = true;
    };
    auto scaledWait = [&]() -> Routine
    {
        co_await WaitSeconds(0.05f);
        scaledDone = true;
    };
    probe->StartCoroutine(realWait());
    probe->StartCoroutine(scaledWait());
    probe->Invoke("Ready", 0.05f);
    // Set after the waits have begun, so both routines and the scheduled call are pending when
    // game time stops.
    Time::SetTimeScale(0.0f);
    const float gameTime = Time::time();
    engine->StepSeconds(1.0f);
    EXPECT_EQ(FixedSteps(), stepsBefore);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(probe->readyCalls, 0);
    Time::SetTimeScale(1.0f);
    // Four frames are 0.08 s of game time, enough for the 0.05 s that the scaled wait and the call
    // still have to run.
    engine->StepFrames(4);
    EXPECT_TRUE(scaledDone);
    EXPECT_EQ(probe->readyCalls, 1);
}

TEST_F(TimeClock, NearlyStillScaleCrawlsWithoutStepsOrNonFiniteValues)
{
    // Result screens hold the game at 1e-7: time must keep crawling forward, finite, with no physics step.
    bool scaledDone = false;
    auto scaledWait = [&]() -> Routine
    {
        co_await WaitSeconds(0.01f);
        scaledDone = true;
    };
    probe->StartCoroutine(scaledWait());
    probe->Invoke("Ready", 0.01f);
    Time::SetTimeScale(1e-7f);
    const int stepsBefore = FixedSteps();
    // Read as a double because a frame adds only 0.02 * 1e-7 = 2e-9 s. Floats near 1 s lie about
    // 1.2e-7 apart, so a float clock that had run for a while would lose such a step.
    double last = Time::timeAsDouble();
    for (int i = 0; i < 600; ++i)
    {
        engine->Step();
        EXPECT_GT(Time::timeAsDouble(), last);
        last = Time::timeAsDouble();
        for (float v : {Time::deltaTime(), Time::time(), Time::unscaledDeltaTime(), Time::fixedTime(),
                        Time::realtimeSinceStartup()})
        {
            ASSERT_TRUE(std::isfinite(v));
        }
        ASSERT_GT(Time::deltaTime(), 0.0f);
    }
    // 600 frames add about 1.2e-6 s of game time, far less than a 0.02 s step or the 0.01 s waits,
    // while real time gains the full 600 * 0.02 = 12 s.
    EXPECT_EQ(FixedSteps(), stepsBefore);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(probe->readyCalls, 0);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 12.0f, 1e-3f);
}
