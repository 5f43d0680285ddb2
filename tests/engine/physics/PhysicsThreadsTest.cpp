// Stepping on several threads: a crowd with props, a kinematic pusher that touches several islands and
// contacts appearing and vanishing every step (or a crowd that scatters and gathers again, so the solver's
// contacts thin out and grow back) comes out bit for bit the same on every run with the same thread count, and
// the same for any count above one (which share one solve order); a crowd solved in strips over the workers is
// held apart as well as by the serial solve; bodies that run into each other or into a resting one meet on
// every thread count; the worker pool runs every item of a loop exactly once.

#include "engine/physics/PhysicsWorkers.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace engine
{
namespace
{

struct Snapshot
{
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> velocities;
    std::size_t contactEvents = 0;

    bool operator==(const Snapshot& other) const
    {
        const auto same = [](const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b)
        { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0; };
        return same(positions, other.positions) && same(velocities, other.velocities) &&
               contactEvents == other.contactEvents;
    }
};

/// With `isScattering` the crowd runs apart for a while in the middle and gathers again, so the solver's
/// contacts thin out and grow back.
Snapshot RunCrowd(int threads, bool isScattering = false)
{
    PhysicsWorld world(LayerMatrix::FromLayers(), threads);
    BodyDef floor;
    floor.shapes.push_back({ShapeType::Box, {30.0f, 0.5f, 30.0f}});
    floor.position = {0.0f, -0.5f, 0.0f};
    (void)world.CreateBody(floor);
    std::vector<BodyId> bodies;
    // More bodies than a world needs before its steps are handed to the workers at all.
    for (int i = 0; i < 288; ++i)
    {
        BodyDef def;
        // Two groups far apart plus loose props: several islands of different sizes.
        const float group = i % 2 == 0 ? -12.0f : 12.0f;
        def.position = {group + static_cast<float>(i % 12) * 0.7f - 4.0f, 0.95f + static_cast<float>(i % 3) * 0.05f,
                        static_cast<float>(i / 24) * 0.7f - 3.5f};
        def.mass = 70.0f;
        def.freezeRotation = glm::bvec3(true);
        if (i % 10 == 9)
        {
            def.shapes.push_back({ShapeType::Box, glm::vec3(0.3f)});
            def.freezeRotation = glm::bvec3(false);
        }
        else
        {
            ShapeDef capsule;
            capsule.type = ShapeType::Capsule;
            capsule.radius = 0.4f;
            capsule.height = 1.8f;
            def.shapes.push_back(capsule);
        }
        bodies.push_back(world.CreateBody(def));
    }
    BodyDef pusher;
    pusher.shapes.push_back({ShapeType::Box, {1.0f, 1.0f, 14.0f}});
    pusher.position = {0.0f, 1.0f, 0.0f};
    pusher.mass = 1.0f;
    pusher.isKinematic = true;
    const BodyId kinematic = world.CreateBody(pusher);

    Snapshot snapshot;
    for (int step = 0; step < 120; ++step)
    {
        // The pusher sweeps through both groups, so it shares contacts with more than one island.
        world.SetPosition(kinematic, {std::sin(static_cast<float>(step) * 0.05f) * 14.0f, 1.0f, 0.0f});
        for (std::size_t i = 0; i < bodies.size(); ++i)
        {
            const glm::vec3 at = world.Position(bodies[i]);
            const glm::vec3 toCentre = glm::vec3(i % 2 == 0 ? -12.0f : 12.0f, 0.0f, 0.0f) - at;
            const float pull = isScattering && step >= 40 && step < 70 ? -0.8f : 0.5f;
            world.SetVelocity(bodies[i], {toCentre.x * pull, world.Velocity(bodies[i]).y, toCentre.z * pull});
        }
        world.Step(0.02f);
        snapshot.contactEvents += world.Enters().size() + world.Exits().size();
    }
    for (const BodyId id : bodies)
    {
        snapshot.positions.push_back(world.Position(id));
        snapshot.velocities.push_back(world.Velocity(id));
    }
    return snapshot;
}

TEST(PhysicsThreads, ResultsDependOnlyOnTheThreadCount)
{
    const Snapshot serial = RunCrowd(1);
    EXPECT_TRUE(serial == RunCrowd(1));
    const Snapshot four = RunCrowd(4);
    EXPECT_TRUE(four == RunCrowd(4));
    EXPECT_TRUE(four == RunCrowd(2));
    EXPECT_GT(four.contactEvents, 0u);
    // Every body is still above the floor and nothing blew up.
    for (const Snapshot* s : {&serial, &four})
    {
        for (const glm::vec3& p : s->positions)
        {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GT(p.y, 0.0f);
        }
    }
}

TEST(PhysicsThreads, ACrowdThatScattersAndGathersAgainComesOutTheSameOnEveryRun)
{
    const Snapshot four = RunCrowd(4, true);
    EXPECT_TRUE(four == RunCrowd(4, true));
    EXPECT_TRUE(four == RunCrowd(2, true));
    EXPECT_FALSE(four == RunCrowd(4)) << "the crowd did not scatter";
    for (const glm::vec3& p : four.positions)
    {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, 0.0f);
    }
}

// A crowd driven into a wall every step packs into one island large enough for the solve to be split over
// the workers. The deepest overlap of two fighters or of a fighter and the wall says how well the contacts
// were solved; a contact the split solve skipped or solved against stale velocities shows up as a deep one.
float DeepestOverlapOfPressedCrowd(int threads)
{
    constexpr float kRadius = 0.4f;
    PhysicsWorld world(LayerMatrix::FromLayers(), threads);
    BodyDef floor;
    floor.shapes.push_back({ShapeType::Box, {30.0f, 0.5f, 30.0f}});
    floor.position = {0.0f, -0.5f, 0.0f};
    (void)world.CreateBody(floor);
    BodyDef wall;
    wall.shapes.push_back({ShapeType::Box, {0.5f, 2.0f, 30.0f}});
    wall.position = {-0.5f, 2.0f, 0.0f};
    (void)world.CreateBody(wall);
    std::vector<BodyId> crowd;
    for (int i = 0; i < 300; ++i)
    {
        ShapeDef capsule;
        capsule.type = ShapeType::Capsule;
        capsule.radius = kRadius;
        capsule.height = 1.8f;
        BodyDef def;
        def.shapes.push_back(capsule);
        def.position = {1.0f + static_cast<float>(i % 15) * 0.9f, 0.91f, static_cast<float>(i / 15) * 0.9f - 9.0f};
        def.mass = 70.0f;
        def.freezeRotation = glm::bvec3(true);
        crowd.push_back(world.CreateBody(def));
    }
    for (int step = 0; step < 150; ++step)
    {
        for (const BodyId id : crowd)
        {
            world.SetVelocity(id, {-1.0f, world.Velocity(id).y, 0.0f});
        }
        world.Step(0.02f);
    }
    float deepest = 0.0f;
    std::vector<glm::vec3> at;
    for (const BodyId id : crowd)
    {
        at.push_back(world.Position(id));
        deepest = std::max(deepest, kRadius - at.back().x);
    }
    for (std::size_t i = 0; i < at.size(); ++i)
    {
        for (std::size_t j = i + 1; j < at.size(); ++j)
        {
            // Upright capsules: their axes are a metre long, so only a larger height difference separates them.
            const float above = std::max(0.0f, std::abs(at[i].y - at[j].y) - 1.0f);
            const glm::vec3 apart(at[i].x - at[j].x, above, at[i].z - at[j].z);
            deepest = std::max(deepest, 2.0f * kRadius - glm::length(apart));
        }
    }
    return deepest;
}

TEST(PhysicsThreads, SplitSolveHoldsAPressedCrowdApartAsTheSerialOneDoes)
{
    const float serial = DeepestOverlapOfPressedCrowd(1);
    const float split = DeepestOverlapOfPressedCrowd(4);
    EXPECT_LT(serial, 0.1f);
    EXPECT_LT(split, std::max(0.02f, serial * 1.5f)) << "serial " << serial;
}

// Balls in lanes a metre apart, each pair closing head on (or one rolling into a resting one) from different
// distances, so they meet on different steps after their broadphase boxes have moved several times. Returns
// every pair that began touching.
std::set<std::pair<BodyId, BodyId>> PairsThatMet(int threads, std::set<std::pair<BodyId, BodyId>>& expected)
{
    PhysicsWorld world(LayerMatrix::FromLayers(), threads);
    std::set<std::pair<BodyId, BodyId>> met;
    expected.clear();
    // 130 lanes: more bodies than a world needs before its steps are handed to the workers at all.
    for (int lane = 0; lane < 130; ++lane)
    {
        BodyDef ball;
        ShapeDef sphere;
        sphere.type = ShapeType::Sphere;
        sphere.radius = 0.25f;
        ball.shapes.push_back(sphere);
        ball.mass = 1.0f;
        ball.useGravity = false;
        const float gap = 1.5f + 0.05f * static_cast<float>(lane % 40);
        const float z = static_cast<float>(lane);
        ball.position = {-gap, 1.0f, z};
        const BodyId left = world.CreateBody(ball);
        ball.position = {gap, 1.0f, z};
        const BodyId right = world.CreateBody(ball);
        world.SetVelocity(left, {3.0f, 0.0f, 0.0f});
        world.SetVelocity(right, {lane % 2 == 0 ? -3.0f : 0.0f, 0.0f, 0.0f});
        expected.emplace(std::min(left, right), std::max(left, right));
    }
    for (int step = 0; step < 120; ++step)
    {
        world.Step(0.02f);
        for (const ContactEvent& e : world.Enters())
        {
            met.emplace(e.a, e.b);
        }
    }
    return met;
}

TEST(PhysicsThreads, BodiesThatRunIntoEachOtherMeetOnEveryThreadCount)
{
    for (const int threads : {1, 4})
    {
        std::set<std::pair<BodyId, BodyId>> expected;
        const auto met = PairsThatMet(threads, expected);
        EXPECT_EQ(met, expected) << threads << " threads";
    }
}

// Moving bodies ahead on the stepping threads: one that is not turning keeps its rotation to the bit while it
// slides and is pushed (no drift over many steps), and one that spins turns as far as its speed says.
TEST(PhysicsThreads, BodiesTurnOnlyAsFastAsTheySpin)
{
    PhysicsWorld world(LayerMatrix::FromLayers(), 4);
    BodyDef floor;
    floor.shapes.push_back({ShapeType::Box, {30.0f, 0.5f, 30.0f}});
    floor.position = {0.0f, -0.5f, 0.0f};
    (void)world.CreateBody(floor);
    BodyDef fighter;
    ShapeDef capsule;
    capsule.type = ShapeType::Capsule;
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    fighter.shapes.push_back(capsule);
    fighter.mass = 70.0f;
    fighter.freezeRotation = glm::bvec3(true);
    fighter.position = {0.0f, 0.9f, 0.0f};
    fighter.rotation = glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f));
    const BodyId walker = world.CreateBody(fighter);
    fighter.position = {2.0f, 0.9f, 0.1f};
    const BodyId pushed = world.CreateBody(fighter);
    BodyDef top;
    top.shapes.push_back({ShapeType::Box, glm::vec3(0.2f)});
    top.mass = 5.0f;
    top.useGravity = false;
    top.position = {0.0f, 5.0f, 0.0f};
    const BodyId spinner = world.CreateBody(top);
    world.SetAngularVelocity(spinner, {0.0f, 1.0f, 0.0f});
    const glm::quat upright = world.Rotation(walker);
    for (int step = 0; step < 100; ++step)
    {
        world.SetVelocity(walker, {3.0f, world.Velocity(walker).y, 0.0f});
        world.Step(0.02f);
        for (const BodyId id : {walker, pushed})
        {
            const glm::quat now = world.Rotation(id);
            ASSERT_EQ(std::memcmp(&now, &upright, sizeof now), 0) << "body " << id << " at step " << step;
        }
    }
    EXPECT_GT(world.Position(pushed).x, 2.5f); // it was pushed, not passed through
    // Two seconds at one radian a second about the vertical.
    const glm::quat turned = world.Rotation(spinner);
    EXPECT_NEAR(std::abs(glm::dot(turned, glm::angleAxis(2.0f, glm::vec3(0.0f, 1.0f, 0.0f)))), 1.0f, 1e-4f);
}

TEST(PhysicsThreads, WorkerPoolRunsEveryItemOnce)
{
    PhysicsWorkers workers(4);
    ASSERT_EQ(workers.ThreadCount(), 4);
    for (const int count : {1, 3, 64, 1000})
    {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        std::atomic<bool> isWorkerInRange{true};
        for (int repeat = 0; repeat < 50; ++repeat)
        {
            workers.ParallelFor(count, 7,
                                [&](int begin, int end, int worker)
                                {
                                    isWorkerInRange = isWorkerInRange && worker >= 0 && worker < 4;
                                    for (int i = begin; i < end; ++i)
                                    {
                                        ++runs[static_cast<std::size_t>(i)];
                                    }
                                });
        }
        for (const auto& r : runs)
        {
            EXPECT_EQ(r.load(), 50) << count;
        }
        EXPECT_TRUE(isWorkerInRange);
    }
}

TEST(PhysicsThreads, ThreadCountSetting)
{
    PhysicsWorld::SetDefaultThreadCount(3);
    EXPECT_EQ(PhysicsWorld::DefaultThreadCount(), 3);
    EXPECT_EQ(PhysicsWorld().ThreadCount(), 3);
    PhysicsWorld::SetDefaultThreadCount(100);
    EXPECT_EQ(PhysicsWorld::DefaultThreadCount(), PhysicsWorld::kMaxThreads);
    PhysicsWorld::SetDefaultThreadCount(0);
    const int machine = PhysicsWorld::DefaultThreadCount();
    EXPECT_GE(machine, 1);
    EXPECT_EQ(PhysicsWorld(LayerMatrix::FromLayers(), 1).ThreadCount(), 1);
    EXPECT_EQ(PhysicsWorld(LayerMatrix::FromLayers(), 0).ThreadCount(), 1);
}

} // namespace
} // namespace engine
