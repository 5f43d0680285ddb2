// The closed-form gaps between spheres, capsules and boxes agree with Bullet's general convex distance
// (GJK) on random poses, touching, near and apart, so overlap queries answer the same with either.

#include "engine/physics/ShapeDistance.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace engine
{
namespace
{

float GjkGap(const btConvexShape& a, const btTransform& fa, const btConvexShape& b, const btTransform& fb)
{
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(&a, fa, &b, fb, fb.getOrigin() - fa.getOrigin() + btVector3(1e-3f, 0, 0), result))
    {
        return -1.0f; // cores overlap
    }
    return result.distance - a.getMargin() - b.getMargin();
}

btTransform RandomFrame(std::mt19937& random)
{
    std::uniform_real_distribution<float> place(-1.5f, 1.5f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    btQuaternion turn(unit(random), unit(random), unit(random), unit(random) + 1.5f);
    turn.normalize();
    return btTransform(turn, btVector3(place(random), place(random), place(random)));
}

TEST(ShapeDistance, AgreesWithGjkForEverySupportedPair)
{
    auto probeBox = std::make_unique<btBoxShape>(btVector3(0.3f, 0.5f, 0.2f));
    probeBox->setMargin(0.0f); // the queries' probe boxes have no margin
    const auto bodyBox = std::make_unique<btBoxShape>(btVector3(1.0f, 0.25f, 0.6f)); // default 4 cm margin
    const auto sphere = std::make_unique<btSphereShape>(0.35f);
    const auto capsule = std::make_unique<btCapsuleShape>(0.4f, 1.0f);
    const auto shortCapsule = std::make_unique<btCapsuleShape>(0.2f, 0.05f);
    const struct
    {
        const char* name;
        const btConvexShape* a;
        const btConvexShape* b;
    } pairs[] = {
        {"sphere-sphere", sphere.get(), sphere.get()},
        {"sphere-capsule", sphere.get(), capsule.get()},
        {"capsule-capsule", capsule.get(), shortCapsule.get()},
        {"capsule-box", capsule.get(), bodyBox.get()},
        {"box-capsule", probeBox.get(), capsule.get()},
        {"sphere-box", sphere.get(), probeBox.get()},
        {"box-sphere", bodyBox.get(), sphere.get()},
    };
    std::mt19937 random(7);
    for (const auto& pair : pairs)
    {
        int touching = 0;
        for (int i = 0; i < 400; ++i)
        {
            const btTransform fa = RandomFrame(random);
            const btTransform fb = RandomFrame(random);
            const auto gap = ShapeDistance::Gap(*pair.a, fa, *pair.b, fb);
            ASSERT_TRUE(gap.has_value()) << pair.name;
            const float reference = GjkGap(*pair.a, fa, *pair.b, fb);
            if (reference < 0.0f)
            {
                EXPECT_LE(*gap, 1e-3f) << pair.name << " case " << i;
                ++touching;
            }
            else if (reference < 0.1f)
            {
                // Near contact, where an overlap test decides, the two agree closely.
                EXPECT_NEAR(*gap, reference, 1e-3f) << pair.name << " case " << i;
                touching += reference <= 0.0f ? 1 : 0;
            }
            else
            {
                // Farther out GJK stops once it is close enough and its distance is an upper bound (by a few
                // millimetres on some processors); the closed form is never above it.
                EXPECT_LE(*gap, reference + 1e-3f) << pair.name << " case " << i;
                EXPECT_GT(*gap, reference - 0.02f) << pair.name << " case " << i;
            }
        }
        // The poses cover both answers for every pair.
        EXPECT_GT(touching, 10) << pair.name;
        EXPECT_LT(touching, 390) << pair.name;
    }
}

TEST(ShapeDistance, LeavesBoxAgainstBoxToTheGeneralSolver)
{
    const btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(ShapeDistance::Gap(box, btTransform::getIdentity(), box, btTransform::getIdentity()).has_value());
}

} // namespace
} // namespace engine
