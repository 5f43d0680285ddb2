// The stepping world's own bounds of a body against what Bullet's shapes make of them: the broadphase must
// see the same boxes, so the pairs, the contacts and everything after them stay as they were.

#include "engine/physics/PhysicsDynamicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace engine
{
namespace
{

// Bullet's bounds of the body, grown and swept the same way.
void BulletBounds(const btCollisionObject& object, bool isSwept, const btVector3& threshold, btVector3& min,
                  btVector3& max)
{
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    min -= threshold;
    max += threshold;
    if (isSwept)
    {
        btVector3 min2;
        btVector3 max2;
        object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), min2, max2);
        min.setMin(min2 - threshold);
        max.setMax(max2 + threshold);
    }
}

bool SameBits(const btVector3& a, const btVector3& b)
{
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

TEST(PhysicsDynamicsWorldTest, BoundsMatchBulletsToTheBit)
{
    btCapsuleShape capsule(0.4f, 1.0f);
    btCapsuleShapeX lying(0.3f, 0.7f);
    btBoxShape box(btVector3(0.5f, 1.0f, 2.0f));
    btCollisionShape* shapes[] = {&capsule, &lying, &box};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const btVector3 threshold(0.02f, 0.02f, 0.02f);
    for (int i = 0; i < 300; ++i)
    {
        btCollisionObject object;
        object.setCollisionShape(shapes[i % 3]);
        // Upright fighters, turned ones, and a third moving while they turn (the sweep's two rotations differ).
        btQuaternion turn =
            i % 4 == 0 ? btQuaternion::getIdentity()
                       : btQuaternion(unit(random), unit(random), unit(random), unit(random) + 1.5f).normalized();
        const btTransform now(turn, btVector3(spread(random), spread(random), spread(random)));
        btTransform next(turn, now.getOrigin() + btVector3(unit(random), unit(random), unit(random)) * 0.1f);
        if (i % 3 == 1)
        {
            next.setRotation(turn * btQuaternion(btVector3(0.0f, 1.0f, 0.0f), 0.05f));
        }
        object.setWorldTransform(now);
        object.setInterpolationWorldTransform(next);
        for (const bool isSwept : {false, true})
        {
            btVector3 min;
            btVector3 max;
            btVector3 expectedMin;
            btVector3 expectedMax;
            PhysicsDynamicsWorld::ShapeBounds(object, isSwept, threshold, min, max);
            BulletBounds(object, isSwept, threshold, expectedMin, expectedMax);
            EXPECT_TRUE(SameBits(min, expectedMin) && SameBits(max, expectedMax)) << "case " << i;
        }
    }
}

} // namespace
} // namespace engine
