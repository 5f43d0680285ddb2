// The closed-form gaps between spheres, capsules and boxes agree with Bullet's general convex distance
// (GJK) on random poses, touching, near and apart, so overlap queries answer the same with either.

#include "engine/physics/ShapeDistance.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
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

TEST(ShapeDistance, TouchGivesTheGapsAnswer)
{
    // Upright shapes (turned about Y only, as fighters and their probes are) are mostly settled from the
    // gap's bounds; poses are drawn close about the touching distance, where a shortcut would go wrong.
    auto probeBox = std::make_unique<btBoxShape>(btVector3(0.35f, 0.5f, 0.35f));
    probeBox->setMargin(0.0f);
    const auto bodyBox = std::make_unique<btBoxShape>(btVector3(0.15f, 0.15f, 0.15f)); // default margin
    const auto sphere = std::make_unique<btSphereShape>(0.4f);
    const auto capsule = std::make_unique<btCapsuleShape>(0.4f, 1.0f);
    const struct
    {
        const char* name;
        const btConvexShape* a;
        const btConvexShape* b;
    } pairs[] = {
        {"box-capsule", probeBox.get(), capsule.get()},  {"capsule-box", capsule.get(), bodyBox.get()},
        {"sphere-box", sphere.get(), probeBox.get()},    {"box-sphere", bodyBox.get(), sphere.get()},
        {"capsule-sphere", capsule.get(), sphere.get()},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> around(-1.6f, 1.6f);
    std::uniform_real_distribution<float> angle(-3.2f, 3.2f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const auto& pair : pairs)
    {
        int touching = 0;
        int near = 0;
        for (int i = 0; i < 4000; ++i)
        {
            const bool isUpright = i % 4 != 0;
            const btQuaternion turn = isUpright
                                          ? btQuaternion(btVector3(0.0f, 1.0f, 0.0f), angle(random))
                                          : btQuaternion(unit(random), unit(random), unit(random), 1.5f).normalized();
            const btTransform fa(btQuaternion(btVector3(0.0f, 1.0f, 0.0f), isUpright ? angle(random) : 0.0f),
                                 btVector3(0.0f, 0.0f, 0.0f));
            btTransform fb(turn, btVector3(around(random), around(random), around(random)));
            // Slide b out from a's centre until it is within a few millimetres of touching (the gap grows
            // along the way, so halving the interval finds the spot).
            const btVector3 away =
                fb.getOrigin().fuzzyZero() ? btVector3(1.0f, 0.0f, 0.0f) : fb.getOrigin().normalized();
            const float target = 0.003f * unit(random);
            float inside = 0.0f;
            float outside = 4.0f;
            for (int step = 0; step < 40; ++step)
            {
                const float middle = 0.5f * (inside + outside);
                fb.setOrigin(away * middle);
                (*ShapeDistance::Gap(*pair.a, fa, *pair.b, fb) < target ? inside : outside) = middle;
            }
            fb.setOrigin(away * inside);
            const float gap = *ShapeDistance::Gap(*pair.a, fa, *pair.b, fb);
            const std::optional<bool> touch = ShapeDistance::Touch(*pair.a, fa, *pair.b, fb);
            ASSERT_TRUE(touch.has_value()) << pair.name;
            EXPECT_EQ(*touch, gap <= 0.0f) << pair.name << " case " << i << " gap " << gap;
            touching += *touch ? 1 : 0;
            near += std::abs(gap) < 0.003f ? 1 : 0;
        }
        EXPECT_GT(touching, 1000) << pair.name;
        EXPECT_LT(touching, 3000) << pair.name;
        EXPECT_GT(near, 2000) << pair.name;
    }
    const btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(ShapeDistance::Touch(box, btTransform::getIdentity(), box, btTransform::getIdentity()).has_value());
}

TEST(ShapeDistance, LeavesBoxAgainstBoxToTheGeneralSolver)
{
    const btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(ShapeDistance::Gap(box, btTransform::getIdentity(), box, btTransform::getIdentity()).has_value());
}

} // namespace
} // namespace engine
