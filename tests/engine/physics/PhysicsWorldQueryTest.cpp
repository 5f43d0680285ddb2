/*
 * Checks the spatial queries of the physics world: sphere and box overlaps, the capsule check,
 * raycasts and linecasts. A shared scene places a few unit-sized bodies at known spots, and tables
 * of cases list a query with the result worked out by hand. Many cases run twice, with and without
 * a distant crowd of spheres, because the number of bodies on the queried layers decides between
 * testing bodies directly and walking a tree, and both ways must agree. Other tests cover changes
 * made between queries, result order, rejected input and static boxes of very different widths.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace engine
{
namespace
{
constexpr int kEnemy = 9;
constexpr int kTriggerLayer = 13;
// LayerMask::kDefaultRaycastLayers leaves this layer out, which one of the raycast cases relies
// on.
constexpr int kIgnoreRaycast = 2;
// Kept apart from the other layers so that a mask can bring the crowd in or leave it out on
// purpose.
constexpr int kCrowdLayer = 20;
// More bodies than a query tests one by one, so a query over their layer walks the broadphase tree.
constexpr int kCrowdSize = 40;

// Fills in the sizes for all shape types, so one helper serves them all: a box is 1 wide, a sphere
// has radius 0.5, and a capsule reaches 1 above and below its center, since its height of 2
// includes the caps.
BodyDef Placed(ShapeType type, const glm::vec3& position, int layer, bool isTrigger = false)
{
    ShapeDef shape;
    shape.type = type;
    shape.halfExtents = glm::vec3(0.5f);
    shape.radius = 0.5f;
    shape.height = 2.0f;
    BodyDef def;
    def.shapes.push_back(shape);
    def.position = position;
    def.layer = layer;
    def.isTrigger = isTrigger;
    return def;
}

// Colliders placed along X (and one behind on Z) so that each query picks an exact subset.
void ExpectOverlapCases(int crowd);
// Declared ahead because the tests that call these two helpers stand before their definitions.
void ExpectRaycastCases(int crowd);

// The bodies are created by member initializers, which run in declaration order. The world
// therefore has to stay the first member, and the ids rise from box to disabled. The expected
// lists in the overlap cases are written in that order, so moving a member would break them.
struct QueryScene
{
    PhysicsWorld world;
    BodyId box = world.CreateBody(Placed(ShapeType::Box, {0.0f, 0.0f, 0.0f}, 0));
    BodyId enemy = world.CreateBody(Placed(ShapeType::Capsule, {3.0f, 0.0f, 0.0f}, kEnemy));
    BodyId trigger = world.CreateBody(Placed(ShapeType::Sphere, {6.0f, 0.0f, 0.0f}, kTriggerLayer, true));
    BodyId ignored = world.CreateBody(Placed(ShapeType::Box, {9.0f, 0.0f, 0.0f}, kIgnoreRaycast));
    BodyId disabled = world.CreateBody(Placed(ShapeType::Box, {0.0f, 0.0f, 3.0f}, 0));

    /// `crowd` spheres far off on a layer of their own, which no case is meant to hit.
    explicit QueryScene(int crowd = 0)
    {
        // The body stays in the scene but must not be found. It stands at z = 3, within reach of
        // some queries, so those would notice if it were.
        world.SetEnabled(disabled, false);
        for (int i = 0; i < crowd; ++i)
        {
            (void)world.CreateBody(Placed(ShapeType::Sphere, {static_cast<float>(i) * 1.5f, 0.0f, 50.0f}, kCrowdLayer));
        }
        world.Step(0.02f);
    }
};
} // namespace

TEST(PhysicsWorld, OverlapQueriesFindExactlyTheMatchingColliders)
{
    // Without the crowd every query tests the few bodies of its layers directly; with it, the queries over
    // every layer go through the tree. Both must find the same.
    for (const int crowd : {0, kCrowdSize})
    {
        SCOPED_TRACE(crowd);
        ExpectOverlapCases(crowd);
    }
}

// Changes one body in many ways and queries again after each change. The world is never stepped in
// between, so a query has to see a change at once.
TEST(PhysicsWorld, QueriesFollowABodyAcrossLayerEnableAndMatrixChanges)
{
    constexpr int kOther = 5;
    for (const int crowd : {0, kCrowdSize})
    {
        QueryScene s(crowd);
        // The overlap, the ray and the capsule probe each look the body up their own way; they must agree.
        const auto found = [&](int layer)
        {
            // Adding the crowd layer to the mask does not change the answer, as the crowd is far
            // away. With the crowd present it raises the number of candidates above the limit for
            // direct testing, so the same steps also run through the tree.
            const int mask = 1 << layer | 1 << kCrowdLayer;
            const std::vector<BodyId> hits = s.world.OverlapSphere({3.0f, 0.0f, 0.0f}, 0.3f, mask, true);
            const bool isOverlapped = std::find(hits.begin(), hits.end(), s.enemy) != hits.end();
            const std::optional<RayHit> ray =
                s.world.Raycast({3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, mask, true);
            const bool isRayHit = ray.has_value() && ray->body == s.enemy;
            // This query tells only that something was hit, not what. That is enough here, because
            // the enemy is the one body near this spot on the layers in the mask.
            const bool isProbed = s.world.CheckCapsule({3.0f, -0.2f, 0.0f}, {3.0f, 0.2f, 0.0f}, 0.2f, mask, true);
            // The overlap result is the reference and the two other probes are compared with it.
            // It is then returned for the caller to check against the expected value, so all three
            // end up verified.
            EXPECT_EQ(isRayHit, isOverlapped) << "ray, crowd " << crowd;
            EXPECT_EQ(isProbed, isOverlapped) << "capsule probe, crowd " << crowd;
            return isOverlapped;
        };
        // One change and the query that follows it. The layer is the one to search, which is not
        // always the one the body is on: after the first move the old layer is searched and must
        // come back empty.
        struct Step
        {
            const char* what;
            std::function<void()> act;
            int layer;
            bool isFound;
        };
        // The entries build on each other and must stay in this order. For example, the body is
        // moved back to its first layer while disabled, and the next entry enables it and expects
        // it there, which shows that the move was kept. The destroyed entry has to be last.
        const Step steps[] = {
            {"on its layer", [] {}, kEnemy, true},
            {"moved to another layer: gone from the old one", [&] { s.world.SetLayer(s.enemy, kOther); }, kEnemy,
             false},
            {"and found on the new one", [] {}, kOther, true},
            {"disabled", [&] { s.world.SetEnabled(s.enemy, false); }, kOther, false},
            {"disabled and moved back", [&] { s.world.SetLayer(s.enemy, kEnemy); }, kEnemy, false},
            {"enabled again", [&] { s.world.SetEnabled(s.enemy, true); }, kEnemy, true},
            {"turned trigger", [&] { s.world.SetTrigger(s.enemy, true); }, kEnemy, true},
            {"a new layer matrix", [&] { s.world.SetLayerMatrix(LayerMatrix()); }, kEnemy, true},
            {"given a new shape", [&] { s.world.SetShapes(s.enemy, Placed(ShapeType::Sphere, {}, 0).shapes); }, kEnemy,
             true},
            {"given a mass", [&] { s.world.SetMass(s.enemy, 2.0f); }, kEnemy, true},
            {"destroyed", [&] { s.world.DestroyBody(s.enemy); }, kEnemy, false},
        };
        for (const Step& step : steps)
        {
            step.act();
            EXPECT_EQ(found(step.layer), step.isFound) << step.what << ", crowd " << crowd;
        }
    }
}

namespace
{
// Runs the table of overlap cases on a fresh scene, each once with a sphere and once with a box of
// the same half size.
void ExpectOverlapCases(int crowd)
{
    QueryScene s(crowd);
    struct Case
    {
        const char* what;
        glm::vec3 center;
        float radius;
        int mask;
        bool includeTriggers;
        std::vector<BodyId> expected;
    };
    // Along X the box ends at 0.5 and the capsule starts at 2.5. A sphere at 1.5 with radius 0.5
    // covers 1 to 2 and meets neither, while radius 1.2 covers 0.3 to 2.7 and meets both. The last
    // case reaches from -0.5 to 9.5 along X. It also comes within reach of the disabled body,
    // which must still be missing from the result.
    const Case cases[] = {
        {"touches the box only", {0.9f, 0.0f, 0.0f}, 0.5f, LayerMask::kAll, true, {s.box}},
        {"misses everything between box and capsule", {1.5f, 0.0f, 0.0f}, 0.5f, LayerMask::kAll, true, {}},
        {"spans box and capsule", {1.5f, 0.0f, 0.0f}, 1.2f, LayerMask::kAll, true, {s.box, s.enemy}},
        {"mask keeps the enemy only", {1.5f, 0.0f, 0.0f}, 1.2f, 1 << kEnemy, true, {s.enemy}},
        {"mask excludes the enemy", {1.5f, 0.0f, 0.0f}, 1.2f, ~(1 << kEnemy), true, {s.box}},
        {"trigger included", {6.0f, 0.0f, 0.0f}, 0.2f, LayerMask::kAll, true, {s.trigger}},
        {"trigger left out", {6.0f, 0.0f, 0.0f}, 0.2f, LayerMask::kAll, false, {}},
        {"disabled body is invisible", {0.0f, 0.0f, 3.0f}, 0.2f, LayerMask::kAll, true, {}},
        {"everything on X", {4.5f, 0.0f, 0.0f}, 5.0f, LayerMask::kAll, true, {s.box, s.enemy, s.trigger, s.ignored}},
    };
    for (const Case& c : cases)
    {
        // Compares whole vectors, so the order counts too: results come sorted by id and the table
        // lists them in creation order.
        EXPECT_EQ(s.world.OverlapSphere(c.center, c.radius, c.mask, c.includeTriggers), c.expected) << c.what;
        // The box that just contains the same sphere agrees on these layouts.
        const glm::vec3 half(c.radius);
        EXPECT_EQ(s.world.OverlapBox(c.center, half, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), c.mask, c.includeTriggers),
                  c.expected)
            << c.what << " (box)";
    }
}
} // namespace

TEST(PhysicsWorld, OverlapBoxUsesTheRealShapeNotItsBounds)
{
    PhysicsWorld world;
    const BodyId box = world.CreateBody(Placed(ShapeType::Box, glm::vec3(0.0f), 0));
    // A long thin box turned 45 degrees about Y: its bounds cover the unit box at the origin, the box itself
    // passes beside it.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Turned by 45 degrees, the long axis runs along x + z = constant. Centered at 1.6, 1.6 that
    // sum is 3.2, while the unit box reaches only 1 at its corner, so they stay apart. The bounds
    // of the turned box extend about 1.45 each way, down to 0.15, and would overlap. Centered at
    // 0.3, 0.3 the sum is 0.6 and the box is cut.
    const glm::vec3 half(2.0f, 0.05f, 0.05f);
    EXPECT_TRUE(world.OverlapBox({1.6f, 0.0f, 1.6f}, half, turned, LayerMask::kAll, true).empty());
    EXPECT_EQ(world.OverlapBox({0.3f, 0.0f, 0.3f}, half, turned, LayerMask::kAll, true), std::vector<BodyId>{box});
}

TEST(PhysicsWorld, OverlapResultsAreSortedById)
{
    PhysicsWorld world;
    std::vector<BodyId> ids;
    // Created in an order unrelated to position, so the tree's order differs from the id order.
    for (const float x : {7.0f, -3.0f, 2.0f, -8.0f, 0.0f, 5.0f, -5.0f, 9.0f})
    {
        ids.push_back(world.CreateBody(Placed(ShapeType::Sphere, {x, 0.0f, 0.0f}, 0)));
    }
    world.Step(0.02f);
    std::vector<BodyId> found;
    // The box covers x from -10 to 10, so all eight spheres are inside it. This form of the query
    // writes into the caller's vector instead of returning a new one.
    world.OverlapBox(glm::vec3(0.0f), {10.0f, 1.0f, 1.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), LayerMask::kAll, true,
                     found);
    EXPECT_EQ(found, ids) << "ids are handed out in creation order";
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
}

TEST(PhysicsWorld, CheckCapsuleTellsWhetherAnythingIsInTheWay)
{
    for (const int crowd : {0, kCrowdSize})
    {
        SCOPED_TRACE(crowd);
        QueryScene s(crowd);
        // The capsule's axis is at x = -1 and the box face at -0.5, so the distance is 0.5. Radius
        // 0.6 reaches the box, and radius 0.4 in the next check leaves a gap of 0.1.
        EXPECT_TRUE(s.world.CheckCapsule({-1.0f, 2.0f, 0.0f}, {-1.0f, -2.0f, 0.0f}, 0.6f, LayerMask::kAll, true));
        EXPECT_FALSE(s.world.CheckCapsule({-1.0f, 2.0f, 0.0f}, {-1.0f, -2.0f, 0.0f}, 0.4f, LayerMask::kAll, true));
        EXPECT_TRUE(s.world.CheckCapsule({-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 0.1f, LayerMask::kAll, true))
            << "a capsule lying along X through the box";
        // The same capsule ends at x = 2.1, short of the enemy at 2.5, so with the box masked out
        // nothing is in the way.
        EXPECT_FALSE(s.world.CheckCapsule({-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 0.1f, 1 << kEnemy, true));
        EXPECT_TRUE(s.world.CheckCapsule({6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 0.1f, LayerMask::kAll, true))
            << "equal end points make a sphere";
        // The body at x = 6 is a trigger, so the same probe finds nothing once triggers are
        // excluded.
        EXPECT_FALSE(s.world.CheckCapsule({6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 0.1f, LayerMask::kAll, false));
    }
}

TEST(PhysicsWorld, RaycastReportsTheFirstMatchingHit)
{
    // As with the overlaps: without the crowd the rays test their layers' bodies directly, with it the rays
    // over every layer walk the tree.
    for (const int crowd : {0, kCrowdSize})
    {
        SCOPED_TRACE(crowd);
        ExpectRaycastCases(crowd);
    }
}

namespace
{
// Adds three bodies to the scene and runs the table of raycasts. No step follows their creation,
// so the rays must find new bodies straight away.
void ExpectRaycastCases(int crowd)
{
    QueryScene s(crowd);
    // A box turned 45 degrees about Z (a compound body) and two floor boxes whose tops meet the same ray.
    BodyDef turned = Placed(ShapeType::Box, {0.0f, 0.0f, -6.0f}, 0);
    // Standing on an edge, the unit box reaches sqrt(0.5), about 0.707, above its center instead
    // of 0.5.
    turned.shapes[0].rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const BodyId diamond = s.world.CreateBody(turned);
    // The two floors span x from -0.9 to 0.1 and from -0.1 to 0.9, so both lie under a ray at x =
    // 0, with their tops at y = -9.5. The hits tie exactly, and the body created first must win.
    const BodyId floorA = s.world.CreateBody(Placed(ShapeType::Box, {-0.4f, -10.0f, 6.0f}, 0));
    const BodyId floorB = s.world.CreateBody(Placed(ShapeType::Box, {0.4f, -10.0f, 6.0f}, 0));
    const float inf = std::numeric_limits<float>::infinity();
    // An expected body of kNoBody means the ray must miss, and the distance is then not looked at.
    // Otherwise the distance is in world units along the ray, whatever the length of the
    // direction.
    struct Case
    {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        int mask;
        bool includeTriggers;
        BodyId expected;
        float distance;
    };
    // Distances are measured to the near surface. From x = -5 the box face at -0.5 is 4.5 away,
    // and a direction of length 7 must not change that. A limit of 4 stops short of it. The mask
    // ~1 clears layer 0 and with it the box, so the ray goes on to the capsule at 2.5, a distance
    // of 7.5. From x = 4.5 the trigger starts after 1 and the body behind it after 4.
    const Case cases[] = {
        {"box face", {-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, LayerMask::kAll, true, s.box, 4.5f},
        {"direction need not be unit",
         {-5.0f, 0.0f, 0.0f},
         {7.0f, 0.0f, 0.0f},
         inf,
         LayerMask::kAll,
         true,
         s.box,
         4.5f},
        {"too short", {-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f, LayerMask::kAll, true, kNoBody, 0.0f},
        {"mask skips the box", {-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, ~1, true, s.enemy, 7.5f},
        {"trigger included", {4.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, LayerMask::kAll, true, s.trigger, 1.0f},
        {"trigger passed through",
         {4.5f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f},
         100.0f,
         LayerMask::kAll,
         false,
         s.ignored,
         4.0f},
        {"default raycast layers skip Ignore Raycast",
         {4.5f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f},
         100.0f,
         LayerMask::kDefaultRaycastLayers,
         false,
         kNoBody,
         0.0f},
        {"downward onto the capsule cap",
         {3.0f, 5.0f, 0.0f},
         {0.0f, -1.0f, 0.0f},
         10.0f,
         LayerMask::kAll,
         true,
         s.enemy,
         4.0f},
        {"disabled body is not hit",
         {0.0f, 5.0f, 3.0f},
         {0.0f, -1.0f, 0.0f},
         10.0f,
         LayerMask::kAll,
         true,
         kNoBody,
         0.0f},
        {"onto the turned box's corner",
         {0.0f, 5.0f, -6.0f},
         {0.0f, -1.0f, 0.0f},
         10.0f,
         LayerMask::kAll,
         true,
         diamond,
         5.0f - std::sqrt(0.5f)},
        {"two tops at once: the earlier body",
         {0.0f, -5.0f, 6.0f},
         {0.0f, -1.0f, 0.0f},
         10.0f,
         LayerMask::kAll,
         true,
         floorA,
         4.5f},
        {"starting inside the box it is not hit",
         {0.0f, 0.0f, 0.0f},
         {-1.0f, 0.0f, 0.0f},
         10.0f,
         LayerMask::kAll,
         true,
         kNoBody,
         0.0f},
    };
    for (const Case& c : cases)
    {
        const std::optional<RayHit> hit =
            s.world.Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.includeTriggers);
        if (c.expected == kNoBody)
        {
            EXPECT_FALSE(hit.has_value()) << c.what;
            // A miss has no hit to inspect, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->body, c.expected) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        // The direction is normalized first because one case passes a vector of length 7, which
        // would otherwise put the expected point seven times too far away.
        const glm::vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
        EXPECT_NEAR(glm::length(hit->point - expectedPoint), 0.0f, 1e-3f) << c.what;
        // The ray meets the diamond on the edge between two sloping faces. The normal of either
        // face is 45 degrees off the ray, so the head-on check would not hold there.
        if (c.expected != diamond)
        {
            EXPECT_NEAR(glm::dot(hit->normal, -glm::normalize(c.direction)), 1.0f, 1e-3f)
                << c.what << ": the normal faces back along the ray";
        }
    }
    (void)floorB;
}
} // namespace

TEST(PhysicsWorld, LinecastStopsAtItsEndPoint)
{
    QueryScene s;
    // The box face is at x = -0.5. This line ends 0.1 before it and must miss, while the next one
    // ends 0.1 inside and must report the face itself, not the end point.
    EXPECT_FALSE(s.world.Linecast({-5.0f, 0.0f, 0.0f}, {-0.6f, 0.0f, 0.0f}, LayerMask::kAll, true).has_value());
    const auto hit = s.world.Linecast({-5.0f, 0.0f, 0.0f}, {-0.4f, 0.0f, 0.0f}, LayerMask::kAll, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, s.box);
    EXPECT_NEAR(hit->point.x, -0.5f, 1e-3f);
}

// Bad input must give an empty or false result and log an error naming the query. Apart from the
// raycast, the probes are placed on the box at the origin, so an empty answer comes from the
// rejection and not from a lack of bodies.
TEST(PhysicsWorld, QueriesRejectBadSizesWithAnError)
{
    QueryScene s;
    // Created before the first bad call, as it has to be in place to see the messages.
    LogCapture log;
    EXPECT_TRUE(s.world.OverlapSphere(glm::vec3(0.0f), -1.0f, LayerMask::kAll, true).empty());
    EXPECT_TRUE(log.Contains("OverlapSphere"));
    EXPECT_TRUE(
        s.world
            .OverlapBox(glm::vec3(0.0f), {1.0f, -1.0f, 1.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), LayerMask::kAll, true)
            .empty());
    EXPECT_TRUE(log.Contains("OverlapBox"));
    EXPECT_FALSE(s.world.CheckCapsule(glm::vec3(0.0f), glm::vec3(1.0f), -0.5f, LayerMask::kAll, true));
    EXPECT_TRUE(log.Contains("CheckCapsule"));
    // A zero vector has no direction and cannot be normalized.
    EXPECT_FALSE(s.world.Raycast(glm::vec3(-5.0f), glm::vec3(0.0f), 10.0f, LayerMask::kAll, true).has_value());
    EXPECT_TRUE(log.Contains("Raycast"));
}

// A query over a few static bodies passes over the narrow ones lying wholly to its left or right: boxes of
// several widths along X (the widest as wide as a floor, and one moved after it was made) must still be
// found by every kind of probe just inside either end, and not just beyond it.
TEST(PhysicsWorld, ProbesFindStaticBoxesOfEveryWidthAtBothEnds)
{
    PhysicsWorld world;
    // Holds the left edge and the width, from which the probes at both ends are worked out. The id
    // is filled in when the body is created.
    struct Box
    {
        float left;
        float width;
        BodyId id = kNoBody;
    };
    // The boxes are listed from left to right with wide gaps between them, so a probe near one end
    // of a box can meet no other box.
    std::vector<Box> boxes = {{-30.0f, 0.5f}, {-20.0f, 3.9f}, {-12.0f, 4.1f},
                              {-4.0f, 1.0f},  {0.0f, 24.0f},  {30.0f, 2.5f}};
    // Taken by reference, since the id stored here is needed by the checks below.
    for (Box& b : boxes)
    {
        BodyDef def = Placed(ShapeType::Box, {b.left + 0.5f * b.width, 0.0f, 0.0f}, 0);
        def.shapes[0].halfExtents = {0.5f * b.width, 0.5f, 0.5f};
        b.id = world.CreateBody(def);
    }
    world.SetPosition(boxes.back().id, {-40.0f, 0.0f, 0.0f}); // the last one now spans -41.25..-38.75
    // Kept in step with the move, as the probe positions come from this value. The box created
    // last is now the leftmost one, so creation order and position no longer agree.
    boxes.back().left = -41.25f;
    world.Step(0.02f);
    // Larger than the probe radius of 0.01, so a probe this far in lies fully within the box's
    // extent along X.
    constexpr float kIn = 0.05f;
    for (const Box& b : boxes)
    {
        for (const float x : {b.left + kIn, b.left + b.width - kIn})
        {
            const glm::vec3 at{x, 0.0f, 0.0f};
            EXPECT_EQ(world.OverlapSphere(at, 0.01f, LayerMask::kAll, true), std::vector<BodyId>{b.id}) << x;
            EXPECT_TRUE(world.CheckCapsule(at, at + glm::vec3(0.0f, 0.2f, 0.0f), 0.01f, LayerMask::kAll, true)) << x;
            // The ray starts at y = 2 and the top face is at 0.5, so a hit comes after 1.5, well
            // within the limit of 3.
            const std::optional<RayHit> hit =
                world.Raycast(at + glm::vec3(0.0f, 2.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 3.0f, LayerMask::kAll, true);
            ASSERT_TRUE(hit.has_value()) << x;
            EXPECT_EQ(hit->body, b.id) << x;
        }
        // Probes 0.1 beyond an end, less their radius of 0.01, leave a gap of 0.09 that must be
        // reported as no overlap with this box.
        for (const float x : {b.left - 0.1f, b.left + b.width + 0.1f})
        {
            const glm::vec3 at{x, 0.0f, 0.0f};
            const std::vector<BodyId> found = world.OverlapSphere(at, 0.01f, LayerMask::kAll, true);
            EXPECT_TRUE(std::find(found.begin(), found.end(), b.id) == found.end()) << x;
        }
    }
}

} // namespace engine
