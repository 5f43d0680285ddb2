/*
 * Checks when suspended routines resume within a frame, how nested routines hand control back, and
 * what ends a routine early. A probe on a fresh object starts the routines, whose notes land in
 * the same journal as its hooks, so a resume can be placed between two phases. To see a routine's
 * frame being destroyed, the tests put a sentinel in it that clears a flag on the way out. Those
 * flags are locals of the test, so each such routine must have ended before the test body returns.
 */
#include "CoreTestKit.h"

#include "engine/core/RoutineRunner.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::CoreFixture;
using coretest::Journal;
using coretest::Probe;

namespace
{
/// Lives in a routine's frame and says when that frame is destroyed.
struct FrameSentinel
{
    // Borrowed, and written again by the destructor, so the flag must outlive the routine's frame.
    bool* alive;
    explicit FrameSentinel(bool* flag) : alive(flag) { *alive = true; }
    ~FrameSentinel() { *alive = false; }
    // A copy would clear the flag when it died, while the original was still alive.
    FrameSentinel(const FrameSentinel&) = delete;
    FrameSentinel& operator=(const FrameSentinel&) = delete;
};

struct Routines : CoreFixture
{
    Probe* probe = nullptr;
    void SetUp() override
    {
        CoreFixture::SetUp();
        probe = AddProbe(Create("Runner"), "R");
        // Gets Start out of the way, so later journals hold nothing but repeating hooks and notes.
        engine->Step();
        journal.clear();
    }

    // Has no exit of its own: the flag turns false only when the suspended frame is destroyed from
    // outside.
    Routine Forever(bool* alive)
    {
        FrameSentinel sentinel(alive);
        for (;;)
        {
            co_await NextFrame();
        }
    }
};
} // namespace

TEST_F(Routines, EachWaitResumesInItsPhaseOfTheFrame)
{
    // The closure holds the captures that the routine reads after each wait, so it is kept in a
    // local instead of being called as a temporary.
    auto steps = [&]() -> Routine
    {
        probe->Note("begin");
        co_await NextFrame();
        probe->Note("frame");
        co_await NextFixedStep();
        probe->Note("fixed");
        co_await WaitSeconds(0.1f);
        probe->Note("seconds");
        co_await WaitRealtime(0.1f);
        probe->Note("realtime");
    };
    probe->StartCoroutine(steps());
    EXPECT_EQ(journal, (Journal{"R.begin"})) << "a routine runs at once up to its first wait";
    journal.clear();
    engine->Step();
    EXPECT_EQ(journal, (Journal{"R.FixedUpdate", "R.Update", "R.frame", "R.LateUpdate"}));
    journal.clear();
    // The fixed-step wait began after this frame's physics phase had passed, so it is met in the
    // next frame.
    engine->Step();
    EXPECT_EQ(journal, (Journal{"R.FixedUpdate", "R.fixed", "R.Update", "R.LateUpdate"}))
        << "a physics-step wait resumes right after FixedUpdate";
    // At 0.02 a step, four frames give 0.08, short of the 0.1 wait; the fifth reaches it. The
    // real-time wait below is counted in the same way.
    engine->StepFrames(4);
    EXPECT_EQ(Count("R.seconds"), 0);
    engine->Step();
    EXPECT_EQ(Count("R.seconds"), 1);
    Time::SetTimeScale(0.0f);
    engine->StepFrames(4);
    EXPECT_EQ(Count("R.realtime"), 0);
    engine->Step();
    EXPECT_EQ(Count("R.realtime"), 1) << "real-time waits ignore the time scale";
}

TEST_F(Routines, WaitUntilPollsOncePerFrameAndNeverResumesTwice)
{
    int polls = 0;
    bool open = false;
    int resumed = 0;
    auto gate = [&]() -> Routine
    {
        co_await WaitUntil(
            [&]
            {
                ++polls;
                return open;
            });
        ++resumed;
        for (int i = 0; i < 3; ++i)
        {
            co_await NextFrame();
            ++resumed;
        }
    };
    probe->StartCoroutine(gate());
    engine->StepFrames(3);
    EXPECT_EQ(resumed, 0);
    // The first check happens inside StartCoroutine; three frames add three more.
    EXPECT_EQ(polls, 4) << "checked once on the wait itself, then once per frame";
    open = true;
    // One poll sees the open gate and resumes the routine. The NextFrame it then reaches must not
    // be met in that same frame.
    engine->Step();
    EXPECT_EQ(resumed, 1);
    engine->Step();
    EXPECT_EQ(resumed, 2) << "one resume per frame";
    engine->StepFrames(5);
    // Two loop passes were left, so five frames add 2 to the earlier 2 and the routine ends, which
    // also takes it off the runner.
    EXPECT_EQ(resumed, 4);
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(Routines, NestedRoutineRunsToTheEndBeforeItsParentGoesOn)
{
    bool childAlive = false;
    auto child = [&](int frames) -> Routine
    {
        FrameSentinel sentinel(&childAlive);
        for (int i = 0; i < frames; ++i)
        {
            co_await NextFrame();
            probe->Note("child");
        }
    };
    auto parent = [&]() -> Routine
    {
        co_await child(2);
        probe->Note("parent");
        // With zero frames the child ends without suspending, so the parent goes on at once: both
        // of its notes land in the second frame.
        co_await child(0);
        probe->Note("after empty child");
        // Long enough to be still waiting when the test stops the parent.
        co_await child(100);
        probe->Note("never");
    };
    probe->StartCoroutine(parent(), "outer");
    engine->StepFrames(2);
    EXPECT_EQ(Of("R"), (Journal{"R.FixedUpdate", "R.Update", "R.child", "R.LateUpdate", "R.FixedUpdate", "R.Update",
                                "R.child", "R.parent", "R.after empty child", "R.LateUpdate"}));
    engine->StepFrames(3);
    EXPECT_TRUE(childAlive);
    probe->StopCoroutine("outer");
    EXPECT_FALSE(childAlive) << "stopping the parent destroys the nested routine's frame";
    EXPECT_FALSE(probe->IsCoroutineRunning("outer"));
}

TEST_F(Routines, StopByNameStopAllAndDeactivationEndThem)
{
    bool a = false;
    bool b = false;
    bool c = false;
    probe->StartCoroutine(Forever(&a), "a");
    probe->StartCoroutine(Forever(&b), "b");
    EXPECT_TRUE(probe->IsCoroutineRunning("a"));
    probe->StopCoroutine("a");
    EXPECT_FALSE(a);
    // Stopping by name leaves the other routine running.
    EXPECT_TRUE(b);
    probe->StopAllCoroutines();
    EXPECT_FALSE(b);

    probe->StartCoroutine(Forever(&c));
    probe->gameObject()->SetActive(false);
    EXPECT_FALSE(c) << "deactivating the object ends its routines";
    // An id of 0 reports that nothing was started.
    EXPECT_EQ(probe->StartCoroutine(Forever(&c)), 0u) << "an inactive object cannot start one";
    EXPECT_FALSE(c);
    probe->gameObject()->SetActive(true);
    // Reactivation must not bring back the routines ended earlier.
    engine->StepFrames(3);
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(Routines, FrameNeverOutlivesItsComponent)
{
    bool alive = false;
    probe->StartCoroutine(Forever(&alive));
    Destroy(probe);
    EXPECT_TRUE(alive) << "destruction waits for the end of the frame";
    engine->Step();
    EXPECT_FALSE(alive);

    // A routine that destroys its own object mid-step is cleaned up once it suspends.
    Probe* other = AddProbe(Create("Other"), "O");
    bool selfAlive = false;
    auto selfDestruct = [&]() -> Routine
    {
        FrameSentinel sentinel(&selfAlive);
        co_await NextFrame();
        // The routine is running at this moment, so its frame cannot be torn down yet; the frame
        // goes when the object is removed.
        Destroy(other->gameObject());
        co_await NextFrame();
        other->Note("never");
    };
    other->StartCoroutine(selfDestruct());
    engine->StepFrames(3);
    EXPECT_FALSE(selfAlive);
    EXPECT_EQ(Count("O.never"), 0);
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(Routines, StartedByNameWithAnArgument)
{
    // The registered name doubles as the routine's name for IsCoroutineRunning.
    EXPECT_NE(probe->StartCoroutine("Wait", MessageArg(0.1f)), 0u);
    EXPECT_TRUE(probe->IsCoroutineRunning("Wait"));
    // Five steps of 0.02 make up the 0.1 wait.
    engine->StepFrames(5);
    EXPECT_EQ(Count("R.WaitEnd"), 1);
    EXPECT_FALSE(probe->IsCoroutineRunning("Wait"));
    LogCapture log;
    EXPECT_EQ(probe->StartCoroutine("NoSuchRoutine"), 0u);
    EXPECT_TRUE(log.Contains("no routine named NoSuchRoutine"));
}
