/*
 * Runs short simulations and checks which pairs of bodies the physics world reports as entering,
 * touching and leaving, for solid collisions and for trigger overlaps. A test builds bodies
 * through Body(), advances the world with Step, then reads the event lists before stepping again,
 * because they describe the latest step only. Tally adds those per-step lists up over a run, while
 * IsTouching asks about the pairs in contact now. Both helpers put the two ids in ascending order
 * first, since an event keeps the lower id in a.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
constexpr float kStep = 0.02f; // seconds

// One size argument serves boxes and spheres alike: the radius is taken from halfExtents.x, so a
// sphere built with glm::vec3(0.25f) has radius 0.25. A mass of 0 makes the body static.
BodyDef Body(ShapeType type, const glm::vec3& halfExtents, const glm::vec3& position, float mass,
             bool isTrigger = false)
{
    ShapeDef shape;
    shape.type = type;
    shape.halfExtents = halfExtents;
    shape.radius = halfExtents.x;
    BodyDef def;
    def.shapes.push_back(shape);
    def.position = position;
    def.mass = mass;
    def.isTrigger = isTrigger;
    return def;
}

// Counts enter and exit events naming one pair of bodies over a run of steps.
struct Tally
{
    int enters = 0;
    int exits = 0;

    // Call once after a Step: a skipped step loses its events, and a second call counts the same
    // events again. The trigger flag is part of the match, so solid contacts and overlaps of one
    // pair need separate tallies.
    void Add(const PhysicsWorld& world, BodyId x, BodyId y, bool isTrigger)
    {
        const BodyId a = std::min(x, y);
        const BodyId b = std::max(x, y);
        for (const ContactEvent& e : world.Enters())
        {
            enters += e.a == a && e.b == b && e.isTrigger == isTrigger ? 1 : 0;
        }
        for (const ContactEvent& e : world.Exits())
        {
            exits += e.a == a && e.b == b && e.isTrigger == isTrigger ? 1 : 0;
        }
    }
};

bool IsTouching(const PhysicsWorld& world, BodyId x, BodyId y)
{
    for (const ContactEvent& e : world.Touching())
    {
        if (e.a == std::min(x, y) && e.b == std::max(x, y))
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST(PhysicsWorld, BodyMovedThroughTriggerEntersAndExitsOncePerCrossing)
{
    PhysicsWorld world;
    // Without gravity the ball stays on the X axis and its speed stays constant.
    world.SetGravity(glm::vec3(0.0f));
    int marker = 0;
    BodyDef zone = Body(ShapeType::Box, glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, true);
    zone.user = &marker;
    const BodyId trigger = world.CreateBody(zone);
    const BodyId ball = world.CreateBody(Body(ShapeType::Sphere, glm::vec3(0.25f), {-3.0f, 0.0f, 0.0f}, 1.0f));
    Tally tally;
    for (int crossing = 0; crossing < 2; ++crossing)
    {
        const float direction = crossing == 0 ? 1.0f : -1.0f;
        world.SetVelocity(ball, {5.0f * direction, 0.0f, 0.0f});
        for (int i = 0; i < 60; ++i) // 6 m at 5 m/s
        {
            world.Step(kStep);
            tally.Add(world, trigger, ball, true);
            // More enters than exits means the ball is reported inside. The overlap ends at |x| =
            // 1 + 0.25 = 1.25, and the extra 0.1 is what the ball covers in one step (5 * 0.02).
            if (tally.enters > 0 && tally.exits < tally.enters)
            {
                EXPECT_LT(std::abs(world.Position(ball).x), 1.25f + 0.1f) << "reported inside while outside";
            }
        }
        // The tally runs on across both crossings, so the totals are 1 after the first and 2 after
        // the second.
        EXPECT_EQ(tally.enters, crossing + 1);
        EXPECT_EQ(tally.exits, crossing + 1);
    }
    EXPECT_NEAR(world.Position(ball).x, -3.0f, 1e-3f) << "the ball passed through: a trigger does not block";
}

TEST(PhysicsWorld, TriggerMovedOverStaticColliderReportsIt)
{
    // Both bodies have mass 0 here, so the pair must be reported although neither one is dynamic.
    PhysicsWorld world;
    const BodyId post = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), glm::vec3(0.0f), 0.0f));
    const BodyId zone = world.CreateBody(Body(ShapeType::Sphere, glm::vec3(0.5f), {-3.0f, 0.0f, 0.0f}, 0.0f, true));
    Tally tally;
    int firstInside = -1;
    for (int i = 0; i <= 60; ++i)
    {
        // The center passes -1.05 at i = 20 and -0.95 at i = 21. The half-step offset keeps it
        // from landing exactly on the boundary at -1 (0.5 + 0.5), where rounding would decide the
        // result.
        world.SetPosition(zone, {-3.05f + 0.1f * static_cast<float>(i), 0.0f, 0.0f});
        world.Step(kStep);
        tally.Add(world, post, zone, true);
        if (tally.enters == 1 && firstInside < 0)
        {
            firstInside = i;
        }
    }
    EXPECT_EQ(tally.enters, 1);
    EXPECT_EQ(tally.exits, 1);
    EXPECT_EQ(firstInside, 21) << "the sphere first overlaps the box once its center is past x = -1";
}

TEST(PhysicsWorld, TriggerEventsCarryTheUserPointers)
{
    PhysicsWorld world;
    int zoneTag = 0;
    int postTag = 0;
    BodyDef post = Body(ShapeType::Box, glm::vec3(0.5f), glm::vec3(0.0f), 0.0f);
    post.user = &postTag;
    BodyDef zone = Body(ShapeType::Box, glm::vec3(0.5f), glm::vec3(0.2f), 0.0f, true);
    zone.user = &zoneTag;
    // Creation order matters: the post gets the lower id and therefore becomes side a of the
    // event, with its user pointer in userA.
    const BodyId postId = world.CreateBody(post);
    const BodyId zoneId = world.CreateBody(zone);
    world.Step(kStep);
    ASSERT_EQ(world.Enters().size(), 1u);
    const ContactEvent& e = world.Enters()[0];
    EXPECT_EQ(e.a, postId);
    EXPECT_EQ(e.b, zoneId);
    EXPECT_EQ(e.userA, &postTag);
    EXPECT_EQ(e.userB, &zoneTag);
    EXPECT_TRUE(e.isTrigger);
}

TEST(PhysicsWorld, LandingEntersACollisionAndLiftingExitsIt)
{
    PhysicsWorld world;
    const BodyId floor = world.CreateBody(Body(ShapeType::Box, {10.0f, 0.5f, 10.0f}, {0.0f, -0.5f, 0.0f}, 0.0f));
    // The box starts with its bottom face 0.2 above the floor, so the enter comes from a real
    // landing and not from the starting pose.
    const BodyId box = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), {0.0f, 0.7f, 0.0f}, 1.0f));
    Tally tally;
    for (int i = 0; i < 150; ++i)
    {
        world.Step(kStep);
        tally.Add(world, floor, box, false);
        // Only the landing step has an enter, so these checks run on the first contact. The floor
        // is body a, which makes the normal point down.
        for (const ContactEvent& e : world.Enters())
        {
            EXPECT_NEAR(e.point.y, 0.0f, 0.03f) << "the contact is on the floor's top face";
            EXPECT_NEAR(e.normal.y, -1.0f, 1e-3f) << "the normal points from the box (b) to the floor (a)";
        }
    }
    EXPECT_EQ(tally.enters, 1) << "resting and falling asleep must not re-enter";
    EXPECT_EQ(tally.exits, 0);
    world.SetPosition(box, {0.0f, 3.0f, 0.0f});
    world.Step(kStep);
    tally.Add(world, floor, box, false);
    EXPECT_EQ(tally.exits, 1);
}

TEST(PhysicsWorld, BodyTurnedTriggerWhileTouchingSwapsCollisionForOverlap)
{
    PhysicsWorld world;
    const BodyId floor = world.CreateBody(Body(ShapeType::Box, {10.0f, 0.5f, 10.0f}, {0.0f, -0.5f, 0.0f}, 0.0f));
    const BodyId box = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), {0.0f, 0.5f, 0.0f}, 1.0f));
    // The box starts exactly on the floor's surface, and one step is enough to register the
    // contact.
    world.Step(kStep);
    ASSERT_TRUE(IsTouching(world, floor, box));
    world.SetTrigger(box, true);
    world.Step(kStep);
    // Both tallies read the same step: the pair has to leave as a collision and enter as an
    // overlap at once.
    Tally collision;
    Tally overlap;
    collision.Add(world, floor, box, false);
    overlap.Add(world, floor, box, true);
    EXPECT_EQ(collision.exits, 1);
    EXPECT_EQ(overlap.enters, 1);
}

TEST(PhysicsWorld, DisablingABodyExitsItsPairsAtTheNextStep)
{
    PhysicsWorld world;
    const BodyId zone = world.CreateBody(Body(ShapeType::Box, glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, true));
    const BodyId post = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.2f), glm::vec3(0.0f), 0.0f));
    world.Step(kStep);
    ASSERT_TRUE(IsTouching(world, zone, post));
    world.SetEnabled(post, false);
    world.Step(kStep);
    // Created after the second step, so the enter from the first step is not counted and the later
    // total of 1 comes from enabling the post again.
    Tally tally;
    tally.Add(world, zone, post, true);
    EXPECT_EQ(tally.exits, 1);
    world.SetEnabled(post, true);
    world.Step(kStep);
    tally.Add(world, zone, post, true);
    EXPECT_EQ(tally.enters, 1);
}

TEST(PhysicsWorld, DestroyingABodyDropsItsPairsWithoutEvents)
{
    PhysicsWorld world;
    const BodyId floor = world.CreateBody(Body(ShapeType::Box, {10.0f, 0.5f, 10.0f}, {0.0f, -0.5f, 0.0f}, 0.0f));
    const BodyId zone = world.CreateBody(Body(ShapeType::Box, glm::vec3(2.0f), glm::vec3(0.0f), 0.0f, true));
    const BodyId box = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), {0.0f, 0.5f, 0.0f}, 1.0f));
    world.Step(kStep);
    ASSERT_TRUE(IsTouching(world, floor, box));
    ASSERT_TRUE(IsTouching(world, zone, box));
    world.DestroyBody(box);
    // The lists are checked before another Step, so destroying the body must remove its entries at
    // once. Taking addresses lets one loop visit the three lists without copying them.
    for (const auto* list : {&world.Enters(), &world.Exits(), &world.Touching()})
    {
        for (const ContactEvent& e : *list)
        {
            EXPECT_NE(e.a, box);
            EXPECT_NE(e.b, box);
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        world.Step(kStep);
        for (const ContactEvent& e : world.Exits())
        {
            // The box was created last and has the highest id, so it could only ever appear as b.
            EXPECT_NE(e.b, box) << "a destroyed body never appears in an exit";
        }
    }
    EXPECT_TRUE(IsTouching(world, floor, zone)) << "the pairs of the other bodies stay";
    world.DestroyBody(box); // twice is harmless
    EXPECT_FALSE(world.Exists(box));
}

} // namespace engine
