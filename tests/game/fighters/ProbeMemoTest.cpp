// A remembered probe answer holds only while the physics world cannot have changed: no physics step or forced
// sync, no object, component or activity change, the same trigger setting; and only for the same inputs, bit
// for bit.

#include "FightersTestKit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/fighters/ProbeMemo.h"

#include <functional>

namespace game
{
namespace
{

// Supplies a wall with a box collider for the rows to move, disable and deactivate, and a way to
// run frames with or without a physics step.
struct ProbeMemoTest : fighterstest::FightersFixture
{
    engine::GameObject* wall = nullptr;
    engine::BoxCollider* box = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        wall = Create("Wall");
        box = wall->AddComponent<engine::BoxCollider>();
    }

    /// Runs frames until one steps the physics, or one frame of no time, which steps nothing.
    void Frame(bool withStep)
    {
        const std::uint64_t steps = engine->SystemStepCount();
        if (!withStep)
        {
            engine->Frame(0.0f);
        }
        // One frame may add too little time for a physics step, so frames run until the step count
        // changes.
        while (withStep && engine->SystemStepCount() == steps)
        {
            engine->Step();
        }
        ASSERT_EQ(engine->SystemStepCount() != steps, withStep);
    }
};

TEST_F(ProbeMemoTest, TheWorldHoldsUntilAStepOrAChangeOfObjectsComponentsOrTriggerSetting)
{
    struct Case
    {
        const char* what;
        std::function<void()> change;
        // Whether an answer kept before the change may still be used after it.
        bool isSameWorld;
    };
    // The rows run in order on the same wall and build on each other: enabling the collider is a
    // change only because the row before disabled it.
    const Case cases[] = {
        {"a frame without a physics step", [this] { Frame(false); }, true},
        {"a transform moved",
         [this] {
             // Moving a transform alone leaves the physics world as it was until a step or a sync
             // carries the move over, so the old answer still holds.
             wall->transform().SetPosition({0.0f, 3.0f, 0.0f});
         },
         true},
        {"a frame with a physics step", [this] { Frame(true); }, false},
        {"a moved transform synced into the world",
         [this]
         {
             wall->transform().SetPosition({0.0f, 5.0f, 0.0f});
             engine::Physics::SyncTransforms();
         },
         false},
        {"an object made", [this] { Create("Crate"); }, false},
        {"a collider disabled", [this] { box->SetEnabled(false); }, false},
        {"a collider enabled", [this] { box->SetEnabled(true); }, false},
        {"an object deactivated", [this] { wall->SetActive(false); }, false},
        {"queries stop reporting triggers", [] { engine::Physics::SetQueriesHitTriggers(false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken afresh for each row, so that changes made by earlier rows do not count against
        // this one.
        const ProbeWorld before = ProbeWorld::Now();
        ProbeMemo<ProbeKey<2>, int> memo;
        memo.Keep(MakeProbeKey(1.0f, 7), before, 42);
        c.change();
        // The key is the same as the one kept, so only a difference between the two worlds can
        // make this lookup miss.
        const int* kept = memo.Find(MakeProbeKey(1.0f, 7), ProbeWorld::Now());
        EXPECT_EQ(kept != nullptr, c.isSameWorld);
        EXPECT_EQ(ProbeWorld::Now() == before, c.isSameWorld);
    }
}

TEST_F(ProbeMemoTest, OnlyTheSameInputsBitForBitFindTheAnswer)
{
    const ProbeWorld world = ProbeWorld::Now();
    ProbeMemo<ProbeKey<2>, int> memo;
    EXPECT_EQ(memo.Find(MakeProbeKey(0.0f, 1), world), nullptr) << "nothing kept yet";
    memo.Keep(MakeProbeKey(0.0f, 1), world, 5);
    ASSERT_NE(memo.Find(MakeProbeKey(0.0f, 1), world), nullptr);
    EXPECT_EQ(*memo.Find(MakeProbeKey(0.0f, 1), world), 5);
    // 0.0f == -0.0f is true, but the sign bit differs. Keys compare bits, so this costs at most a
    // repeated probe and never mixes up two inputs.
    EXPECT_EQ(memo.Find(MakeProbeKey(-0.0f, 1), world), nullptr) << "equal, but other bits";
    EXPECT_EQ(memo.Find(MakeProbeKey(0.0f, 2), world), nullptr);
    // The memo has a single slot: keeping the answer for 0.5 replaces the one for 0.0, although
    // the world is unchanged.
    memo.Keep(MakeProbeKey(0.5f, 1), world, 6);
    EXPECT_EQ(memo.Find(MakeProbeKey(0.0f, 1), world), nullptr) << "only the last probe is kept";
}

} // namespace
} // namespace game
