/*
 * Steps small physics scenes and checks which contact events they produce: which pairs of bodies
 * enter, stay in or leave contact, as solid collisions or as trigger overlaps. A typical test
 * builds bodies through one helper, moves them, steps the world, then reads the enter, exit and
 * touching lists, which describe the latest step and so must be read before the next one. The
 * early tests use two or three bodies and hand-computed positions. The last two run crowds for
 * many steps and compare the lists with an independent calculation, by geometry in one and by set
 * differences in the other.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>

namespace engine
{
namespace
{
constexpr float kStep = 0.02f; // seconds

// Builds a one-shape body. The radius is taken from halfExtents.x, so a sphere of radius 0.25 is
// asked for as glm::vec3(0.25f). A capsule also needs its height, which this leaves at the default
// for the caller to set.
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

    // Adds the latest step's events to running totals, so it must be called once after each step:
    // a skipped step loses its events and a second call counts them twice. An event must match in
    // kind as well as in bodies, so a collision never counts as a trigger overlap.
    void Add(const PhysicsWorld& world, BodyId x, BodyId y, bool isTrigger)
    {
        // Events store the lower id in a and the higher in b, so the two ids are put in that order
        // and callers may pass them either way round.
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

// Looks the pair up in the touching list whatever its kind, so a collision and a trigger overlap
// both count. The ids may come in either order.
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
    // Without gravity the ball keeps to the X axis and its height never has to be considered.
    world.SetGravity(glm::vec3(0.0f));
    int marker = 0;
    BodyDef zone = Body(ShapeType::Box, glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, true);
    zone.user = &marker;
    const BodyId trigger = world.CreateBody(zone);
    const BodyId ball = world.CreateBody(Body(ShapeType::Sphere, glm::vec3(0.25f), {-3.0f, 0.0f, 0.0f}, 1.0f));
    Tally tally;
    // The first crossing runs from x = -3 to 3 and the second runs back. The tally is not reset
    // between them, which is why the expected totals below are crossing + 1.
    for (int crossing = 0; crossing < 2; ++crossing)
    {
        const float direction = crossing == 0 ? 1.0f : -1.0f;
        world.SetVelocity(ball, {5.0f * direction, 0.0f, 0.0f});
        for (int i = 0; i < 60; ++i) // 6 m at 5 m/s
        {
            world.Step(kStep);
            tally.Add(world, trigger, ball, true);
            // More enters than exits means the ball is reported as inside at this moment.
            if (tally.enters > 0 && tally.exits < tally.enters)
            {
                // The surfaces meet when the centers are 1 + 0.25 = 1.25 apart. The extra 0.1 is
                // the distance covered in one step, 5 m/s * 0.02 s, because a crossing is noticed
                // only at whole steps.
                EXPECT_LT(std::abs(world.Position(ball).x), 1.25f + 0.1f) << "reported inside while outside";
            }
        }
        EXPECT_EQ(tally.enters, crossing + 1);
        EXPECT_EQ(tally.exits, crossing + 1);
    }
    EXPECT_NEAR(world.Position(ball).x, -3.0f, 1e-3f) << "the ball passed through: a trigger does not block";
}

TEST(PhysicsWorld, TriggerMovedOverStaticColliderReportsIt)
{
    PhysicsWorld world;
    const BodyId post = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), glm::vec3(0.0f), 0.0f));
    const BodyId zone = world.CreateBody(Body(ShapeType::Sphere, glm::vec3(0.5f), {-3.0f, 0.0f, 0.0f}, 0.0f, true));
    Tally tally;
    int firstInside = -1;
    for (int i = 0; i <= 60; ++i)
    {
        // The zone is placed by hand in steps of 0.1 from -3.05 to 2.95, so it starts clear of the
        // post on one side and ends clear on the other. The odd 0.05 keeps it from ever standing
        // exactly at the touching distance, where rounding would decide the result.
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
    // Contact needs a center distance below 0.5 + 0.5 = 1. Step 20 puts the zone at -1.05, still
    // outside, and step 21 at -0.95, inside.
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
    // The post is created first and gets the lower id, so it must come out as a and the zone as b.
    // The user pointers have to follow the same order.
    const BodyId postId = world.CreateBody(post);
    const BodyId zoneId = world.CreateBody(zone);
    world.Step(kStep);
    // An assertion that ends the test, since the next line reads element 0 and an empty list has
    // none.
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
    // Centered at y = -0.5 with a half height of 0.5, the floor has its top face at y = 0.
    const BodyId floor = world.CreateBody(Body(ShapeType::Box, {10.0f, 0.5f, 10.0f}, {0.0f, -0.5f, 0.0f}, 0.0f));
    // The underside starts at 0.7 - 0.5 = 0.2, so the box begins clear of the floor and has to
    // fall before anything is reported.
    const BodyId box = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), {0.0f, 0.7f, 0.0f}, 1.0f));
    Tally tally;
    // 150 steps are 3 s, long enough to land and then lie still, so an enter repeated during the
    // rest would show up in the tally.
    for (int i = 0; i < 150; ++i)
    {
        world.Step(kStep);
        tally.Add(world, floor, box, false);
        for (const ContactEvent& e : world.Enters())
        {
            EXPECT_NEAR(e.point.y, 0.0f, 0.03f) << "the contact is on the floor's top face";
            EXPECT_NEAR(e.normal.y, -1.0f, 1e-3f) << "the normal points from the box (b) to the floor (a)";
        }
    }
    EXPECT_EQ(tally.enters, 1) << "resting and falling asleep must not re-enter";
    EXPECT_EQ(tally.exits, 0);
    // The underside is now at 2.5, far more than the box can fall in the single step that follows,
    // so the pair must separate.
    world.SetPosition(box, {0.0f, 3.0f, 0.0f});
    world.Step(kStep);
    tally.Add(world, floor, box, false);
    EXPECT_EQ(tally.exits, 1);
}

TEST(PhysicsWorld, BodyTurnedTriggerWhileTouchingSwapsCollisionForOverlap)
{
    PhysicsWorld world;
    const BodyId floor = world.CreateBody(Body(ShapeType::Box, {10.0f, 0.5f, 10.0f}, {0.0f, -0.5f, 0.0f}, 0.0f));
    // Placed with its underside exactly on the floor's top, so the pair is already touching after
    // one step.
    const BodyId box = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), {0.0f, 0.5f, 0.0f}, 1.0f));
    world.Step(kStep);
    ASSERT_TRUE(IsTouching(world, floor, box));
    world.SetTrigger(box, true);
    world.Step(kStep);
    // Both tallies start after the second step and so see that step alone. The kind is part of
    // what identifies a pair: the bodies never part, yet the collision has to exit and the overlap
    // has to enter in the same step.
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
    // Both bodies are centered on the origin and nothing moves them, so each event here comes from
    // switching the post off or on.
    const BodyId zone = world.CreateBody(Body(ShapeType::Box, glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, true));
    const BodyId post = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.2f), glm::vec3(0.0f), 0.0f));
    world.Step(kStep);
    ASSERT_TRUE(IsTouching(world, zone, post));
    world.SetEnabled(post, false);
    world.Step(kStep);
    // Created after the first step, so the original enter is not counted. The one enter expected
    // at the end can then come only from enabling the post again.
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
    // Created last, so it has the highest id of the three and appears as b in its pairs with the
    // floor and the zone.
    const BodyId box = world.CreateBody(Body(ShapeType::Box, glm::vec3(0.5f), {0.0f, 0.5f, 0.0f}, 1.0f));
    world.Step(kStep);
    ASSERT_TRUE(IsTouching(world, floor, box));
    ASSERT_TRUE(IsTouching(world, zone, box));
    world.DestroyBody(box);
    // No step has run since the body was destroyed, so its pairs must leave all three lists during
    // DestroyBody itself and not at the next update.
    for (const auto* list : {&world.Enters(), &world.Exits(), &world.Touching()})
    {
        for (const ContactEvent& e : *list)
        {
            EXPECT_NE(e.a, box);
            EXPECT_NE(e.b, box);
        }
    }
    // Several steps are run so that an exit reported late would be caught too.
    for (int i = 0; i < 3; ++i)
    {
        world.Step(kStep);
        for (const ContactEvent& e : world.Exits())
        {
            EXPECT_NE(e.b, box) << "a destroyed body never appears in an exit";
        }
    }
    EXPECT_TRUE(IsTouching(world, floor, zone)) << "the pairs of the other bodies stay";
    world.DestroyBody(box); // twice is harmless
    EXPECT_FALSE(world.Exists(box));
}

} // namespace engine

namespace engine
{
TEST(PhysicsWorld, TriggersFollowingACrowdReportWhatTheyOverlap)
{
    // A crowd of walkers, each with a trigger sphere carried ahead of it as a hit box is: the triggers are
    // moved after every step, among a broadphase full of moving boxes (more than a query tests one by one).
    // Every step each trigger's pairs, and what a sphere query there finds, are exactly the bodies its
    // sphere overlaps, worked out here body by body (other hit boxes included).
    constexpr int kWalkers = 48;
    constexpr float kWalkerRadius = 0.4f;
    constexpr float kHalfSegment = 0.5f; // of the walker's capsule, 1.8 m tall
    constexpr float kReach = 0.45f;      // the hit box's radius
    // The hit box center lies 0.6 in front of its walker, closer than 0.45 + 0.4 = 0.85, so each
    // hit box overlaps its own walker. That pair is filtered out further down.
    const glm::vec3 ahead{0.6f, 0.0f, 0.0f};
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    std::vector<BodyId> walkers;
    std::vector<BodyId> hitBoxes;
    for (int i = 0; i < kWalkers; ++i)
    {
        // Eight columns by six rows, 1.1 apart. This is more than the 0.8 diameter of a walker, so
        // no two walkers start inside each other.
        const glm::vec3 at{static_cast<float>(i % 8) * 1.1f - 4.0f, 0.0f, static_cast<float>(i / 8) * 1.1f - 3.0f};
        BodyDef walker = Body(ShapeType::Capsule, glm::vec3(kWalkerRadius), at, 70.0f);
        // The height covers the whole capsule with both caps: 2 * (0.5 + 0.4) = 1.8.
        walker.shapes[0].height = 2.0f * (kHalfSegment + kWalkerRadius);
        walker.freezeRotation = glm::bvec3(true);
        // A walker and its hit box share a group number, different for each walker and starting at
        // 1.
        walker.group = static_cast<std::uint32_t>(i + 1);
        walkers.push_back(world.CreateBody(walker));
        BodyDef hitBox = Body(ShapeType::Sphere, glm::vec3(kReach), at + ahead, 1.0f, true);
        hitBox.isKinematic = true;
        hitBox.group = walker.group;
        hitBoxes.push_back(world.CreateBody(hitBox));
    }
    // Distance from a point to the upright segment inside a capsule: the height difference is
    // clamped to the segment's ends, then the distance to that nearest point is taken. A point 0.9
    // straight above the center clamps to 0.5 and gives 0.4, which is exactly on the cap.
    const auto distanceToSegment = [&](const glm::vec3& point, const glm::vec3& center)
    {
        const float y = std::clamp(point.y - center.y, -kHalfSegment, kHalfSegment);
        return glm::length(point - (center + glm::vec3(0.0f, y, 0.0f)));
    };
    int pairsSeen = 0;
    int hitBoxPairsSeen = 0;
    std::vector<BodyId> found;
    for (int step = 0; step < 150; ++step)
    {
        for (int i = 0; i < kWalkers; ++i)
        {
            // Each walker circles at its own pace, so the crowd mixes and pairs come and go.
            const float t = static_cast<float>(step) * kStep * (1.0f + 0.3f * static_cast<float>(i % 5));
            world.SetVelocity(walkers[static_cast<std::size_t>(i)], {3.0f * std::cos(t), 0.0f, 3.0f * std::sin(t)});
        }
        // The step is split in two so that the hit boxes can be moved in between. Simulate moves
        // the walkers, the hit boxes are put ahead of the new positions, and FindContacts then
        // updates the pairs. Finding contacts before the move would report overlaps for places the
        // hit boxes have left.
        world.Simulate(kStep);
        std::vector<glm::vec3> centers;
        std::vector<glm::vec3> heads;
        for (int i = 0; i < kWalkers; ++i)
        {
            centers.push_back(world.Position(walkers[static_cast<std::size_t>(i)]));
            // The same values serve as trigger position, query center and input to the expected
            // result, so the three cannot differ by rounding.
            heads.push_back(centers.back() + ahead);
            world.SetPosition(hitBoxes[static_cast<std::size_t>(i)], heads.back());
        }
        world.FindContacts();
        for (int i = 0; i < kWalkers; ++i)
        {
            const BodyId self = hitBoxes[static_cast<std::size_t>(i)];
            std::vector<BodyId> expected;
            std::vector<BodyId> unsure; // within rounding of touching: either answer will do
            for (int j = 0; j < kWalkers; ++j)
            {
                const std::size_t k = static_cast<std::size_t>(j);
                // The gap is the center distance less both radii, negative when the shapes
                // overlap. Two hit boxes 0.8 apart give 0.8 - 0.9 = -0.1 and overlap.
                const std::pair<BodyId, float> gaps[] = {
                    {walkers[k],
                     distanceToSegment(heads[static_cast<std::size_t>(i)], centers[k]) - kReach - kWalkerRadius},
                    {hitBoxes[k], glm::length(heads[static_cast<std::size_t>(i)] - heads[k]) - 2.0f * kReach},
                };
                for (const auto& [body, gap] : gaps)
                {
                    if (j != i && std::abs(gap) < 1e-4f)
                    {
                        unsure.push_back(body);
                    }
                    else if (j != i && gap < 0.0f)
                    {
                        expected.push_back(body);
                    }
                }
            }
            std::vector<BodyId> reported;
            for (const ContactEvent& e : world.Touching())
            {
                // The hit box can be on either side of a pair, as walkers and hit boxes were
                // created in turn and the lower id comes first.
                if (e.isTrigger && (e.a == self || e.b == self))
                {
                    reported.push_back(e.a == self ? e.b : e.a);
                }
            }
            // The mask ~0 selects all layers and triggers are included. The vector is reused
            // between calls, so the comparison below also needs the query to replace its old
            // contents.
            world.OverlapSphere(heads[static_cast<std::size_t>(i)], kReach, ~0, true, found);
            for (std::vector<BodyId>* list : {&reported, &found})
            {
                // Both lists lose the hit box itself, its own walker and the borderline bodies.
                // None of these is ever put in the expected list, so what remains can be compared
                // exactly.
                std::erase_if(*list,
                              [&](BodyId id)
                              {
                                  return id == self || id == walkers[static_cast<std::size_t>(i)] ||
                                         std::find(unsure.begin(), unsure.end(), id) != unsure.end();
                              });
                std::sort(list->begin(), list->end());
            }
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(reported, expected) << "trigger pairs of hit box " << i << " at step " << step;
            ASSERT_EQ(found, expected) << "query at hit box " << i << " at step " << step;
            // Counted per hit box and step: an overlap lasting ten steps adds ten, and two hit
            // boxes that meet add one from each side. The totals guard against a run in which
            // nothing overlaps and the comparisons pass on empty lists.
            pairsSeen += static_cast<int>(expected.size());
            hitBoxPairsSeen += static_cast<int>(std::count_if(
                expected.begin(), expected.end(),
                [&](BodyId id) { return std::find(hitBoxes.begin(), hitBoxes.end(), id) != hitBoxes.end(); }));
        }
    }
    EXPECT_GT(pairsSeen, 500) << "the crowd is meant to keep its hit boxes busy";
    EXPECT_GT(hitBoxPairsSeen, 50) << "hit boxes are meant to meet each other too";
}
// However pairs come and go, each step's lists are exactly the change in the touching pairs: Touching
// sorted by pair and kind with each pair once (a body on the seam of a two-part floor touches both parts),
// Enters what it gained and Exits what it lost since the step before, in the same order.
TEST(PhysicsWorld, EventsAreExactlyTheChangeInTouchingPairs)
{
    // Tuples compare by a, then b, then kind, which is the order the lists are required to have.
    const auto keyOf = [](const ContactEvent& e) { return std::tuple(e.a, e.b, e.isTrigger); };
    const auto keysOf = [&](const std::vector<ContactEvent>& events)
    {
        std::vector<std::tuple<BodyId, BodyId, bool>> keys;
        for (const ContactEvent& e : events)
        {
            keys.push_back(keyOf(e));
        }
        return keys;
    };
    // The whole run is repeated with one thread and with four, since the lists must keep their
    // order and content whatever the thread count.
    for (const int threads : {1, 4})
    {
        PhysicsWorld world(LayerMatrix::FromLayers(), threads);
        BodyDef floor = Body(ShapeType::Box, {5.0f, 0.5f, 5.0f}, {-5.0f, -0.5f, 0.0f}, 0.0f);
        ShapeDef right = floor.shapes[0];
        // The offset is relative to the body at x = -5, so the second part is centered on x = 5.
        // The parts span -10 to 0 and 0 to 10 and meet in a seam at x = 0.
        right.center = {10.0f, 0.0f, 0.0f};
        floor.shapes.push_back(right);
        (void)world.CreateBody(floor);
        std::vector<BodyId> walkers;
        for (int i = 0; i < 24; ++i)
        {
            // Six columns by four rows around the seam. The start heights of 0.5, 0.6 and 0.7
            // leave gaps of 0.1 to 0.3 under spheres of radius 0.4, so they do not all start from
            // the same height.
            const glm::vec3 at{static_cast<float>(i % 6) * 0.9f - 2.5f, 0.5f + 0.1f * static_cast<float>(i % 3),
                               static_cast<float>(i / 6) * 0.9f - 1.5f};
            BodyDef walker = Body(ShapeType::Sphere, glm::vec3(0.4f), at, 1.0f);
            walkers.push_back(world.CreateBody(walker));
        }
        const BodyId zone = world.CreateBody(Body(ShapeType::Box, glm::vec3(1.0f), {-6.0f, 0.5f, 0.0f}, 0.0f, true));
        // Empty before the first step, so everything touching then must be reported as entered and
        // nothing as exited.
        std::vector<std::tuple<BodyId, BodyId, bool>> before;
        int changes = 0;
        for (int step = 0; step < 200; ++step)
        {
            for (std::size_t i = 0; i < walkers.size(); ++i)
            {
                const float t = static_cast<float>(step) * kStep * (1.0f + 0.4f * static_cast<float>(i % 4));
                const glm::vec3 v = world.Velocity(walkers[i]);
                // Only the horizontal velocity is steered. The vertical part is passed back
                // unchanged, as overwriting it would cancel the fall onto the floor.
                world.SetVelocity(walkers[i], {3.0f * std::cos(t), v.y, 3.0f * std::sin(t)});
            }
            // The zone slides 0.06 per step from x = -6 to almost 6, so it sweeps through the
            // crowd and over the seam.
            world.SetPosition(zone, {-6.0f + 0.06f * static_cast<float>(step), 0.5f, 0.0f});
            world.Step(kStep);

            const auto now = keysOf(world.Touching());
            // Looks for a neighbor that is not strictly greater than the one before it, which
            // catches a wrong order and a duplicate in one pass.
            ASSERT_TRUE(std::adjacent_find(now.begin(), now.end(),
                                           [](const auto& x, const auto& y) { return !(x < y); }) == now.end())
                << threads << " threads, step " << step << ": sorted, each pair once";
            std::vector<std::tuple<BodyId, BodyId, bool>> gained;
            std::vector<std::tuple<BodyId, BodyId, bool>> lost;
            // std::set_difference needs sorted input, which the assertion above has just
            // established. Its output is sorted as well, so comparing it with the event lists
            // checks their order along with their content.
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(gained));
            std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(lost));
            ASSERT_EQ(keysOf(world.Enters()), gained) << threads << " threads, step " << step;
            ASSERT_EQ(keysOf(world.Exits()), lost) << threads << " threads, step " << step;
            changes += static_cast<int>(gained.size() + lost.size());
            // Done last, because the lost and gained pairs of this step are measured against the
            // previous one.
            before = now;
        }
        EXPECT_GT(changes, 40) << "pairs came and went";
    }
}

} // namespace engine
