// The closed-form ray tests agree with Bullet's general convex ray cast (what rayTest did for every shape)
// on hits, misses, rays starting inside, grazing rays and rays ending short of the surface.

#include "engine/physics/ShapeRaycast.h"

#include "engine/physics/ShapeDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace engine
{
namespace
{

// Bullet's convex cast stops within about a centimetre of the surface (it iterates to a tolerance).
constexpr float kCastTolerance = 0.012f; // metres

// Runs Bullet's own ray test on one shape, as the reference the closed form is held against. The
// shape is wrapped in a throwaway collision object, and the answer is put in the same form that
// ShapeRaycast::Cast returns: the fraction of the way from `from` to `to`, and a unit normal in
// world space.
std::optional<ShapeRayHit> GeneralCast(const btCollisionShape& shape, const btTransform& frame, const btVector3& from,
                                       const btVector3& to)
{
    btCollisionObject object;
    // setCollisionShape takes a mutable pointer, hence the cast. The object doesn't own the shape
    // and is gone when this function returns.
    object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    object.setWorldTransform(frame);
    // Starts with a closest fraction of 1 and lowers it with each nearer hit, so a compound ends
    // up with the nearest of its parts' hits.
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object, &shape, frame, result);
    if (!result.hasHit())
    {
        return std::nullopt;
    }
    return ShapeRayHit{result.m_closestHitFraction, result.m_hitNormalWorld.normalized()};
}

// The shapes both tests share. The compound keeps only pointers to `box` and `part`, so a copied
// Shapes would have a compound pointing into the original; build one in place and let it outlive
// every cast.
struct Shapes
{
    btBoxShape box{btVector3(1.0f, 0.25f, 0.6f)};     // rays meet it sharp, whatever its margin
    btBoxShape thinBox{btVector3(2.0f, 0.02f, 2.0f)}; // thinner than the margin: Bullet shrinks the margin
    btSphereShape sphere{0.5f};
    // Radius 0.3 and 1.2 between the cap centres along Y, so it reaches from y = -0.9 to y = 0.9.
    btCapsuleShape capsule{0.3f, 1.2f};
    btCompoundShape compound;
    btSphereShape part{0.4f};

    Shapes()
    {
        // The constructor's body runs after every member is built, so `part` can be added here
        // although it is declared after the compound.
        compound.addChildShape(btTransform(btQuaternion(btVector3(0, 0, 1), 0.7f), btVector3(0.0f, 0.5f, 0.0f)), &box);
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -1.0f, 0.0f)), &part);
    }
};

// Each row states by hand whether the ray hits. The general cast is checked against that first,
// then the closed form, and only then are the two hits compared. A ray that starts inside a shape
// doesn't hit that shape, but a compound can still be hit in another part: from the middle of the
// sphere at y = -1 the ray goes up to the tilted box's underside near y = 0.17, a fraction of
// about 1.17 / 4 = 0.29.
TEST(ShapeRaycast, AgreesWithTheGeneralCastOnATableOfRays)
{
    Shapes shapes;
    const btTransform turned(btQuaternion(btVector3(1, 2, 3).normalized(), 0.9f), btVector3(0.5f, -0.2f, 1.0f));
    const btTransform still = btTransform::getIdentity();
    const struct
    {
        const char* name;
        const btCollisionShape* shape;
        btTransform frame;
        btVector3 from;
        btVector3 to;
        bool isHit;
    } cases[] = {
        {"box top face", &shapes.box, still, {0.3f, 2.0f, 0.1f}, {0.3f, -2.0f, 0.1f}, true},
        {"box side face", &shapes.box, still, {-3.0f, 0.0f, 0.2f}, {3.0f, 0.1f, 0.2f}, true},
        {"box by its edge", &shapes.box, still, {0.995f, 2.0f, 0.0f}, {0.995f, -2.0f, 0.0f}, true},
        {"box corner", &shapes.box, still, {3.0f, 2.2f, 2.0f}, {-1.0f, -0.6f, -0.6f}, true},
        {"box corner missed", &shapes.box, still, {1.03f, 2.0f, 0.63f}, {1.03f, -2.0f, 0.63f}, false},
        {"box miss", &shapes.box, still, {0.0f, 2.0f, 1.0f}, {0.0f, -2.0f, 1.0f}, false},
        {"box ends short", &shapes.box, still, {0.0f, 2.0f, 0.0f}, {0.0f, 0.26f, 0.0f}, false},
        {"box ends just inside", &shapes.box, still, {0.0f, 2.0f, 0.0f}, {0.0f, 0.23f, 0.0f}, true},
        {"box from inside", &shapes.box, still, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, false},
        {"box pointing away", &shapes.box, still, {0.0f, 1.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, false},
        {"box turned", &shapes.box, turned, {4.0f, 3.0f, 2.0f}, {-2.0f, -2.0f, 0.5f}, true},
        {"thin box", &shapes.thinBox, still, {0.5f, 1.0f, -0.5f}, {0.5f, -1.0f, -0.5f}, true},
        {"sphere centre", &shapes.sphere, still, {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 3.0f}, true},
        {"sphere off centre", &shapes.sphere, turned, {0.8f, 0.0f, -3.0f}, {0.8f, 0.0f, 4.0f}, true},
        {"sphere grazed outside", &shapes.sphere, still, {0.52f, 0.0f, -3.0f}, {0.52f, 0.0f, 3.0f}, false},
        {"sphere from inside", &shapes.sphere, still, {0.1f, 0.1f, 0.0f}, {0.1f, 5.0f, 0.0f}, false},
        {"sphere ends short", &shapes.sphere, still, {0.0f, 3.0f, 0.0f}, {0.0f, 0.52f, 0.0f}, false},
        {"capsule side", &shapes.capsule, still, {-3.0f, 0.2f, 0.1f}, {3.0f, 0.2f, 0.1f}, true},
        {"capsule cap", &shapes.capsule, still, {0.1f, 3.0f, 0.0f}, {0.1f, -3.0f, 0.0f}, true},
        {"capsule cap from below", &shapes.capsule, still, {0.0f, -3.0f, 0.2f}, {0.0f, 3.0f, 0.2f}, true},
        {"capsule slanted", &shapes.capsule, turned, {2.0f, 2.0f, 2.0f}, {0.5f, -0.2f, 1.0f}, true},
        {"capsule grazed outside", &shapes.capsule, still, {0.32f, -3.0f, 0.0f}, {0.32f, 3.0f, 0.0f}, false},
        {"capsule from inside", &shapes.capsule, still, {0.0f, 0.8f, 0.0f}, {3.0f, 0.8f, 0.0f}, false},
        {"capsule ends short", &shapes.capsule, still, {-3.0f, 0.0f, 0.0f}, {-0.32f, 0.0f, 0.0f}, false},
        {"compound box part", &shapes.compound, still, {0.0f, 4.0f, 0.2f}, {0.0f, -0.5f, 0.2f}, true},
        {"compound sphere part", &shapes.compound, still, {0.0f, -1.0f, -3.0f}, {0.0f, -1.0f, 3.0f}, true},
        {"compound inside one part", &shapes.compound, still, {0.0f, -1.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, true},
        {"compound miss", &shapes.compound, still, {3.0f, -1.0f, -3.0f}, {3.0f, -1.0f, 3.0f}, false},
    };
    for (const auto& c : cases)
    {
        const std::optional<ShapeRayHit> exact = ShapeRaycast::Cast(*c.shape, c.frame, c.from, c.to, 1.0f);
        const std::optional<ShapeRayHit> general = GeneralCast(*c.shape, c.frame, c.from, c.to);
        // A wrong row fails here with its own message, so it isn't mistaken for a disagreement
        // between the casts.
        ASSERT_EQ(general.has_value(), c.isHit) << c.name << ": the table's expectation is off";
        ASSERT_EQ(exact.has_value(), c.isHit) << c.name;
        if (exact)
        {
            // Fractions are turned into metres along the ray so one tolerance suits rays of
            // different lengths. On a 6 m ray, 0.012 m is a fraction of only 0.002.
            const float length = (c.to - c.from).length();
            EXPECT_NEAR(exact->fraction * length, general->fraction * length, kCastTolerance) << c.name;
            // A dot product above 0.99 lets the directions differ by about 8 degrees.
            EXPECT_GT(exact->normal.dot(general->normal), 0.99f) << c.name;
            EXPECT_NEAR(exact->normal.length(), 1.0f, 1e-4f) << c.name;
        }
    }
}

// How far a point lies outside a shape's surface (0 on it or inside).
float OutsideBy(const btConvexShape& surface, const btTransform& frame, const btVector3& point)
{
    // A tiny sphere stands in for the point, because Gap measures between shapes. Its radius takes
    // 0.00001 off the distance, well below the 0.0001 the checks allow. Gap's result is used
    // unchecked, so `surface` must be a shape it supports against a sphere.
    const btSphereShape dot(1e-5f);
    return std::max(0.0f, *ShapeDistance::Gap(dot, btTransform(btQuaternion::getIdentity(), point), surface, frame));
}

// How near the segment passes the surface (negative when it goes through).
float SegmentGap(const btConvexShape& surface, const btTransform& frame, const btVector3& from, const btVector3& to)
{
    // The segment becomes a capsule of almost no radius. Bullet's capsules stand along Y about
    // their centre, so it is turned from Y to the ray's direction and placed at the ray's
    // midpoint. `from` and `to` must differ, or there is no direction to normalize.
    const btCapsuleShape segment(1e-5f, (to - from).length());
    const btQuaternion along = shortestArcQuat(btVector3(0.0f, 1.0f, 0.0f), (to - from).normalized());
    return *ShapeDistance::Gap(segment, btTransform(along, (from + to) * 0.5f), surface, frame);
}

// Random rays, judged mainly by measured distances to the surface, since the general cast is
// itself only good to its tolerance. A miss must really pass the shape by, a disagreement must
// have an accepted reason, and a shared hit must lie on the surface with its normal pointing out.
TEST(ShapeRaycast, MeetsTheSurfaceTheGeneralCastStopsShortOf)
{
    Shapes shapes;
    // The surface rays meet: a box is sharp for them (a copy without the margin measures distances to it).
    btBoxShape sharpBox(shapes.box.getHalfExtentsWithMargin());
    btBoxShape sharpThinBox(shapes.thinBox.getHalfExtentsWithMargin());
    // Setting a box's margin keeps its outer size and changes the core inside it, so the copies
    // have the same faces as the originals but sharp edges.
    sharpBox.setMargin(0.0f);
    sharpThinBox.setMargin(0.0f);
    const struct
    {
        const btConvexShape* shape;
        const btConvexShape* surface;
    } all[] = {
        {&shapes.box, &sharpBox},
        {&shapes.thinBox, &sharpThinBox},
        {&shapes.sphere, &shapes.sphere},
        {&shapes.capsule, &shapes.capsule},
    };
    // The fixed seed repeats the same rays on every run with the same standard library, so the ray
    // number in a failure message can be found again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-1.6f, 1.6f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const auto& entry : all)
    {
        const btConvexShape& shape = *entry.shape;
        int hits = 0;
        for (int i = 0; i < 500; ++i)
        {
            // The last component lies between 0.5 and 2.5, so the quaternion is never close to
            // zero length when it is normalized.
            btQuaternion turn(unit(random), unit(random), unit(random), unit(random) + 1.5f);
            turn.normalize();
            // The shape moves at most 0.3 along each axis, while ray ends are drawn up to 1.6 out,
            // which keeps it in the way of enough rays.
            const btTransform frame(turn, btVector3(unit(random), unit(random), unit(random)) * 0.3f);
            const btVector3 from(place(random), place(random), place(random));
            const btVector3 to(place(random), place(random), place(random));
            const auto exact = ShapeRaycast::Cast(shape, frame, from, to, 1.0f);
            const auto general = GeneralCast(shape, frame, from, to);
            const std::string where = std::string(shape.getName()) + " ray " + std::to_string(i);
            // Rays that start inside or on the surface are left out: for them no hit is a proper
            // answer even though the segment touches the shape.
            if (!exact && OutsideBy(*entry.surface, frame, from) > 1e-4f)
            {
                EXPECT_GE(SegmentGap(*entry.surface, frame, from, to), -1e-4f) << where << ": a ray through it missed";
            }
            if (exact.has_value() != general.has_value())
            {
                // Judged differently only where the ray grazes the surface or starts or ends on it, or where the
                // general cast reports a point off the box (it meets the plane of a face beside the face).
                const float grazing =
                    std::min({std::abs(SegmentGap(*entry.surface, frame, from, to)),
                              OutsideBy(*entry.surface, frame, from), OutsideBy(*entry.surface, frame, to)});
                // Here the general cast's own hit point is measured; if it floats farther off the
                // surface than the tolerance explains, the closed form is right to disagree.
                const bool isFalseHit =
                    general && OutsideBy(*entry.surface, frame, from.lerp(to, general->fraction)) > kCastTolerance;
                EXPECT_TRUE(grazing < kCastTolerance || isFalseHit) << where;
                // The checks below need a hit from both casts.
                continue;
            }
            // Both missed, and the closed form's miss has already been measured above.
            if (!exact)
            {
                continue;
            }
            ++hits;
            // The general cast stops within its tolerance outside the surface, at most; the exact hit is on it.
            const btVector3 exactPoint = from.lerp(to, exact->fraction);
            EXPECT_LT(OutsideBy(*entry.surface, frame, from.lerp(to, general->fraction)), kCastTolerance) << where;
            EXPECT_LT(OutsideBy(*entry.surface, frame, exactPoint), 1e-4f) << where;
            // Stopping outside the surface means stopping earlier on the ray, so the exact
            // fraction may be larger than the general one but not smaller, beyond rounding.
            EXPECT_GE(exact->fraction, general->fraction - 1e-4f) << where;
            // The normal points out: a step along it leaves the shape, a step against it is inside.
            EXPECT_GT(OutsideBy(*entry.surface, frame, exactPoint + exact->normal * 1e-3f), 5e-4f) << where;
            // OutsideBy clamps to 0, so any point inside compares exactly equal.
            EXPECT_EQ(OutsideBy(*entry.surface, frame, exactPoint - exact->normal * 1e-3f), 0.0f) << where;
        }
        // Without enough shared hits the checks above would pass while comparing next to nothing.
        EXPECT_GT(hits, 50) << shape.getName() << ": too few rays met the shape to compare";
    }
}

// The last argument of Cast is an exclusive limit on the fraction. The 6 m ray starts at z = -3
// and meets the sphere of radius 0.5 at z = -0.5, after 2.5 m, so the hit is at 2.5 / 6 = 0.4167.
// That very fraction as the limit hides the hit, and 0.0001 more (0.6 mm on this ray) brings it
// back.
TEST(ShapeRaycast, ANearerLimitHidesFartherHits)
{
    Shapes shapes;
    const btVector3 from(0.0f, 0.0f, -3.0f);
    const btVector3 to(0.0f, 0.0f, 3.0f);
    const auto hit = ShapeRaycast::Cast(shapes.sphere, btTransform::getIdentity(), from, to, 1.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->fraction, 2.5f / 6.0f, 1e-5f);
    EXPECT_FALSE(ShapeRaycast::Cast(shapes.sphere, btTransform::getIdentity(), from, to, hit->fraction).has_value());
    EXPECT_TRUE(ShapeRaycast::Cast(shapes.sphere, btTransform::getIdentity(), from, to, hit->fraction + 1e-4f));
}

} // namespace
} // namespace engine
