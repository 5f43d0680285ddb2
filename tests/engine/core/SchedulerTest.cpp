/*
 * Covers calls that a component schedules by operation name. Invoke and InvokeRepeating queue
 * them, a pass between Update and LateUpdate runs those that are due in game time, and
 * CancelInvoke or destruction takes them out, even in the middle of that pass. The tests step the
 * engine frame by frame and count how often Ready ran.
 */
#include "CoreTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;
using coretest::CoreFixture;
using coretest::Probe;

namespace
{
// Adds one started probe to the core fixture, so that its first hooks do not mix with the
// scheduled calls.
struct SchedulerCalls : CoreFixture
{
    Probe* probe = nullptr;
    void SetUp() override
    {
        CoreFixture::SetUp();
        probe = AddProbe(Create("Caller"), "S");
        engine->Step();
    }
    /// Frames (0.02 s each) until the probe's Ready has run `calls` times, or -1.
    int FramesUntil(int calls, int limit = 200)
    {
        // The limit makes a call that never comes fail the test instead of hanging it. Since
        // readyCalls is never reset here, `calls` is a running total, while the returned frames
        // count from this call on.
        for (int frame = 1; frame <= limit; ++frame)
        {
            engine->Step();
            if (probe->readyCalls >= calls)
            {
                return frame;
            }
        }
        return -1;
    }
};
} // namespace

TEST_F(SchedulerCalls, InvokeRunsOnceAfterItsDelayOfGameTime)
{
    probe->Invoke("Ready", 0.3f);
    EXPECT_TRUE(probe->IsInvoking("Ready"));
    // 0.3 s at 0.02 s a frame is 15 frames. At half speed a frame brings 0.01 s of game time,
    // hence the 30 below.
    EXPECT_EQ(FramesUntil(1), 15);
    engine->StepFrames(30);
    EXPECT_EQ(probe->readyCalls, 1);
    EXPECT_FALSE(probe->IsInvoking());

    Time::SetTimeScale(0.5f);
    probe->Invoke("Ready", 0.3f);
    EXPECT_EQ(FramesUntil(2), 30) << "half speed doubles the real wait";
}

TEST_F(SchedulerCalls, RunsAfterUpdateAndBeforeLateUpdate)
{
    // Even without a delay the call waits for the pass of the next Step.
    probe->Invoke("Ready", 0.0f);
    journal.clear();
    engine->Step();
    EXPECT_EQ(journal, (coretest::Journal{"S.FixedUpdate", "S.Update", "S.Ready", "S.LateUpdate"}));
}

TEST_F(SchedulerCalls, RepeatingCallKeepsItsRateUntilCancelled)
{
    probe->InvokeRepeating("Ready", 0.1f, 0.2f);
    // The first delay of 0.1 s takes 5 frames, each repeat of 0.2 s another 10.
    EXPECT_EQ(FramesUntil(1), 5);
    EXPECT_EQ(FramesUntil(2), 10);
    EXPECT_EQ(FramesUntil(3), 10);
    probe->CancelInvoke("Ready");
    engine->StepFrames(50);
    EXPECT_EQ(probe->readyCalls, 3);
}

TEST_F(SchedulerCalls, CancelInvokeDropsEveryPendingCallOfThatComponentOnly)
{
    Probe* other = AddProbe(Create("Other"), "O");
    probe->Invoke("Ready", 0.1f);
    probe->InvokeRepeating("Ready", 0.05f, 0.05f);
    other->Invoke("Ready", 0.1f);
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking());
    EXPECT_TRUE(other->IsInvoking());
    engine->StepFrames(20);
    EXPECT_EQ(probe->readyCalls, 0);
    EXPECT_EQ(other->readyCalls, 1);
}

TEST_F(SchedulerCalls, CallsOfADestroyedComponentNeverRun)
{
    Probe* doomed = AddProbe(Create("Doomed"), "D");
    doomed->Invoke("Ready", 0.04f);
    // Due in the very next pass, before the end of the frame where the object is torn down, so the
    // pending destroy alone must hold it back.
    doomed->InvokeRepeating("Ready", 0.0f, 0.02f);
    Destroy(doomed->gameObject());
    engine->StepFrames(10);
    EXPECT_EQ(Count("D.Ready"), 0);

    // A call cancelled or destroyed by an earlier call of the same pass does not run either.
    Probe* victim = AddProbe(Create("Victim"), "V");
    probe->on["Ready"] = [&](Probe&) { engine->DestroyImmediate(victim->gameObject()); };
    probe->Invoke("Ready", 0.02f);
    victim->Invoke("Ready", 0.02f);
    engine->StepFrames(5);
    EXPECT_EQ(probe->readyCalls, 1);
    EXPECT_EQ(Count("V.Ready"), 0);
    // The dropped calls, the repeating one included, must leave the queue as well.
    EXPECT_EQ(engine->scheduler().PendingCount(), 0u);
}

TEST_F(SchedulerCalls, UnknownOrThrowingOperationIsReportedAndTheFrameGoesOn)
{
    LogCapture log;
    probe->Invoke("NoSuchOperation", 0.0f);
    // No frame has run yet: the name is checked when the call is scheduled.
    EXPECT_TRUE(log.Contains("no operation named NoSuchOperation"));
    // Queued ahead of Ready for the same pass, so its exception must not cost Ready its turn.
    probe->Invoke("Fail", 0.0f);
    probe->Invoke("Ready", 0.0f);
    engine->Step();
    EXPECT_TRUE(log.Contains("probe failure"));
    EXPECT_EQ(probe->readyCalls, 1);
}

TEST_F(SchedulerCalls, ACallCancelledByAnEarlierCallOfTheSamePassDoesNotRun)
{
    // As a hit's cancel drops the Ready of an interrupted attack due in the same frame; the canceller is
    // the component itself or another one.
    for (const bool isSameComponent : {true, false})
    {
        SCOPED_TRACE(isSameComponent ? "cancelled by itself" : "cancelled by another component");
        // Replaces the engine that the framework set up, so the second case starts with no calls
        // or journal lines from the first; the framework's own TearDown ends the last one.
        TearDown();
        SetUp();
        Probe* canceller = isSameComponent ? probe : AddProbe(Create("Hitter"), "H");
        canceller->on["Count"] = [this](Probe&) { probe->CancelInvoke("Ready"); };
        // Both due in the same pass; the cancel comes first by order of scheduling.
        canceller->Invoke("Count", 0.1f);
        probe->Invoke("Ready", 0.1f);
        engine->StepFrames(10);
        // Without this check the test would also pass if neither call had come due.
        EXPECT_NE(std::find(journal.begin(), journal.end(), canceller->label + ".Count"), journal.end())
            << "the cancelling call ran";
        EXPECT_EQ(probe->readyCalls, 0) << "the cancelled call must not run in the same pass";
        EXPECT_FALSE(probe->IsInvoking("Ready"));
    }
}
