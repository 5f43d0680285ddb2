// The closed-form capsule-box contacts: the same nearest point and depth as Bullet's general algorithm, two
// points for a capsule along a face, a way out for a capsule sunk into a box; and in a world, capsules
// standing or lying on boxes come to rest on the surface without sinking or jitter.

#include "engine/physics/CapsuleBoxAlgorithm.h"

#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
namespace
{

struct ContactPoint
{
    float distance;
    btVector3 normal; ///< from the box to the capsule
    btVector3 onBox;
};

// One narrow-phase pass over a capsule (radius 0.3 m) and a box, with or without the closed form registered.
// `boxFirst` adds the box first, so the pair reaches the algorithm the other way round.
std::vector<ContactPoint> Contacts(bool useClosedForm, const btTransform& capsuleFrame, const btTransform& boxFrame,
                                   bool boxFirst, float capsuleLength)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    if (useClosedForm)
    {
        CapsuleBoxAlgorithm::Register(dispatcher);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCapsuleShape capsuleShape(0.3f, capsuleLength);
    btBoxShape boxShape(btVector3(2.0f, 0.5f, 1.5f));
    btCollisionObject capsule;
    capsule.setCollisionShape(&capsuleShape);
    capsule.setWorldTransform(capsuleFrame);
    btCollisionObject box;
    box.setCollisionShape(&boxShape);
    box.setWorldTransform(boxFrame);
    world.addCollisionObject(boxFirst ? &box : &capsule);
    world.addCollisionObject(boxFirst ? &capsule : &box);
    world.performDiscreteCollisionDetection();
    std::vector<ContactPoint> points;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool capsuleIsA = manifold->getBody0() == &capsule;
        for (int i = 0; i < manifold->getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold->getContactPoint(i);
            const float sign = capsuleIsA ? 1.0f : -1.0f;
            points.push_back({point.getDistance(), point.m_normalWorldOnB * sign,
                              capsuleIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA()});
        }
    }
    return points;
}

const ContactPoint& Deepest(const std::vector<ContactPoint>& points)
{
    const ContactPoint* deepest = &points.front();
    for (const ContactPoint& point : points)
    {
        deepest = point.distance < deepest->distance ? &point : deepest;
    }
    return *deepest;
}

btTransform Pose(const btVector3& axis, float angle, const btVector3& at)
{
    return btTransform(angle == 0.0f ? btQuaternion::getIdentity() : btQuaternion(axis.normalized(), angle), at);
}

TEST(CapsuleBoxAlgorithm, FindsTheContactsOfEachPose)
{
    const btVector3 z(0.0f, 0.0f, 1.0f);
    const float lying = SIMD_HALF_PI;
    const btTransform level = btTransform::getIdentity();
    const btTransform tilted = Pose(btVector3(1.0f, 0.0f, 0.3f), 0.4f, btVector3(0.0f, 0.0f, 0.0f));
    const struct
    {
        const char* name;
        btTransform capsule;
        btTransform box;
        int points;        // how many the closed form keeps
        bool compareDepth; // the general algorithm finds the same nearest point (it gives one a step)
        float distance;    // of the deepest point, metres (negative: overlapping)
        btVector3 normal;
        float length = 1.2f; // of the capsule between its caps
    } cases[] = {
        {"standing on the top", Pose(z, 0.0f, {0.5f, 1.395f, 0.2f}), level, 1, true, -0.005f, {0, 1, 0}},
        {"lying on the top", Pose(z, lying, {0.3f, 0.79f, 0.0f}), level, 2, true, -0.01f, {0, 1, 0}},
        {"lying on the top, one end over the side",
         Pose(z, lying, {1.9f, 0.79f, 0.0f}),
         level,
         2,
         true,
         -0.01f,
         {0, 1, 0}},
        {"standing against the side", Pose(z, 0.0f, {2.294f, 0.0f, 0.3f}), level, 2, true, -0.006f, {1, 0, 0}},
        {"on the edge", Pose(z, 0.0f, {2.2f, 1.295f, 0.0f}), level, 1, true, -0.004f, {0.707f, 0.707f, 0}},
        {"on a tilted box", Pose(z, 0.0f, tilted * btVector3(0.0f, 1.35f, 0.0f)), tilted, 1, true, -0.0026f,
         tilted.getBasis() * btVector3(0, 1, 0)},
        {"just apart", Pose(z, 0.0f, {0.5f, 1.41f, 0.2f}), level, 1, true, 0.01f, {0, 1, 0}},
        {"well apart", Pose(z, 0.0f, {0.5f, 1.6f, 0.2f}), level, 0, true, 0.0f, btVector3(0, 0, 0)},
        {"sunk into the top", Pose(z, lying, {0.0f, 0.35f, 0.0f}), level, 2, false, -0.45f, {0, 1, 0}},
        {"as short as it is wide, lying on the top",
         Pose(z, lying, {0.0f, 0.79f, 0.0f}),
         level,
         1,
         true,
         -0.01f,
         {0, 1, 0},
         0.0f},
    };
    for (const auto& c : cases)
    {
        for (const bool boxFirst : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (boxFirst ? ", box first" : ", capsule first"));
            const std::vector<ContactPoint> exact = Contacts(true, c.capsule, c.box, boxFirst, c.length);
            const std::vector<ContactPoint> general = Contacts(false, c.capsule, c.box, boxFirst, c.length);
            ASSERT_EQ(static_cast<int>(exact.size()), c.points);
            if (c.points == 0)
            {
                EXPECT_TRUE(general.empty());
                continue;
            }
            const ContactPoint& deepest = Deepest(exact);
            if (c.compareDepth)
            {
                ASSERT_FALSE(general.empty());
                EXPECT_NEAR(deepest.distance, Deepest(general).distance, 1e-3f);
                EXPECT_GT(deepest.normal.dot(Deepest(general).normal), 0.999f);
            }
            if (c.normal.length2() > 0.0f)
            {
                EXPECT_NEAR(deepest.distance, c.distance, 1e-3f);
                EXPECT_GT(deepest.normal.dot(c.normal.normalized()), 0.999f);
            }
            for (const ContactPoint& point : exact)
            {
                // Each point lies on the box's surface: its distance from the box's centre along the normal is
                // the half extent on that side.
                EXPECT_NEAR(std::abs(c.box.invXform(point.onBox).dot(c.box.getBasis().transpose() * point.normal)),
                            std::abs(btVector3(2.0f, 0.5f, 1.5f).dot(c.box.getBasis().transpose() * point.normal)),
                            0.05f);
            }
        }
    }
}

ShapeDef Shape(ShapeType type, const glm::vec3& halfExtents, float radius = 0.0f, float height = 0.0f)
{
    ShapeDef shape;
    shape.type = type;
    shape.halfExtents = halfExtents;
    shape.radius = radius;
    shape.height = height;
    return shape;
}

TEST(CapsuleBoxAlgorithm, CapsulesComeToRestOnBoxesWithoutSinkingOrJitter)
{
    constexpr float kStep = 0.02f; // the game's fixed step, seconds
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat onItsSide = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const struct
    {
        const char* name;
        glm::quat rotation;
        glm::bvec3 freezeRotation;
        float x;                     // where it is dropped along the floor, which ends at x = 10
        float restHeight;            // of the capsule's centre above the floor's top
        bool isTurnedInBody = false; // the turn is the shape's in its body (a compound), not the body's
    } cases[] = {
        {"a fighter, upright with its rotation frozen", upright, glm::bvec3(true), 0.2f, 0.9f},
        {"a fighter at the floor's edge", upright, glm::bvec3(true), 9.85f, 0.9f},
        {"lying on its side", onItsSide, glm::bvec3(false), 0.2f, 0.3f},
        {"lying on its side within its body", onItsSide, glm::bvec3(false), 0.2f, 0.3f, true},
    };
    for (const int threads : {1, 4})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            PhysicsWorld world(LayerMatrix(), threads);
            BodyDef floor;
            floor.shapes.push_back(Shape(ShapeType::Box, {10.0f, 0.5f, 10.0f}));
            floor.position = {0.0f, -0.5f, 0.0f};
            (void)world.CreateBody(floor);
            BodyDef body;
            body.shapes.push_back(Shape(ShapeType::Capsule, {}, 0.3f, 1.8f));
            body.position = {c.x, c.restHeight + 0.5f, -0.1f};
            (c.isTurnedInBody ? body.shapes[0].rotation : body.rotation) = c.rotation;
            body.mass = 70.0f;
            body.freezeRotation = c.freezeRotation;
            const BodyId capsule = world.CreateBody(body);
            for (int i = 0; i < 100; ++i)
            {
                world.Step(kStep);
            }
            // Settled: for the next second it neither moves nor sinks.
            const glm::vec3 settled = world.Position(capsule);
            float drift = 0.0f;
            for (int i = 0; i < 50; ++i)
            {
                world.Step(kStep);
                drift = std::max(drift, glm::length(world.Position(capsule) - settled));
            }
            EXPECT_NEAR(world.Position(capsule).y, c.restHeight, 0.01f) << "rests on the top, not in it";
            EXPECT_LT(drift, 1e-3f) << "jitters at rest";
            EXPECT_LT(glm::length(world.Velocity(capsule)), 0.01f);
            EXPECT_NEAR(world.Position(capsule).x, c.x, 0.01f) << "slid or rolled";
            const glm::quat turn = c.isTurnedInBody ? world.Rotation(capsule) * c.rotation : world.Rotation(capsule);
            EXPECT_LT(glm::length(turn * glm::vec3(0, 1, 0) - c.rotation * glm::vec3(0, 1, 0)), 0.01f) << "tipped over";
        }
    }
}

// A fighter knocked fast into a boundary wall (1 m thick, 6 m tall) sinks into it for a step: it must come
// back out on its own side, never through the wall nor onto its top. The start gaps put it at every depth
// up to just short of the wall's middle after one step, at the speeds a knockback reaches.
TEST(CapsuleBoxAlgorithm, AFighterDrivenIntoAThinWallStaysOnItsSide)
{
    constexpr float kStep = 0.02f;
    constexpr float kWallX = 14.5f;
    constexpr float kRadius = 0.3f;
    constexpr float kFace = 0.5f + kRadius; // the centre's distance from the wall's middle when touching
    for (const int threads : {1, 4})
    {
        for (const float side : {-1.0f, 1.0f})
        {
            for (const float speed : {5.0f, 12.0f, 25.0f, 38.0f})
            {
                for (const float startGap : {0.005f, 0.04f, 0.15f, 0.4f})
                {
                    for (const float height : {0.9f, 3.0f, 5.0f})
                    {
                        SCOPED_TRACE("threads " + std::to_string(threads) + ", from " + (side < 0 ? "-x" : "+x") +
                                     ", " + std::to_string(speed) + " m/s from " + std::to_string(startGap) +
                                     " m away, centre at y " + std::to_string(height));
                        PhysicsWorld world(LayerMatrix(), threads);
                        BodyDef floor;
                        floor.shapes.push_back(Shape(ShapeType::Box, {40.0f, 0.5f, 40.0f}));
                        floor.position = {0.0f, -0.5f, 0.0f};
                        (void)world.CreateBody(floor);
                        BodyDef wall;
                        wall.shapes.push_back(Shape(ShapeType::Box, {0.5f, 3.0f, 5.0f}));
                        wall.position = {kWallX, 3.0f, 0.0f};
                        (void)world.CreateBody(wall);
                        BodyDef body;
                        body.shapes.push_back(Shape(ShapeType::Capsule, {}, kRadius, 1.8f));
                        body.position = {kWallX + side * (kFace + startGap), height, -2.0f};
                        body.mass = 70.0f;
                        body.friction = 0.0f;
                        body.freezeRotation = glm::bvec3(true);
                        const BodyId fighter = world.CreateBody(body);
                        world.SetVelocity(fighter, {-side * speed, 0.0f, 0.0f});
                        float highest = height;
                        float nearest = kFace; // of the centre to the wall's middle, on its own side
                        for (int i = 0; i < 100; ++i)
                        {
                            world.Step(kStep);
                            const glm::vec3 at = world.Position(fighter);
                            highest = std::max(highest, at.y);
                            nearest = std::min(nearest, side * (at.x - kWallX));
                        }
                        EXPECT_LT(highest, height + 0.05f) << "lifted onto the top";
                        EXPECT_GT(nearest, 0.0f) << "crossed the wall's middle";
                        EXPECT_GT(side * (world.Position(fighter).x - kWallX), kFace - 0.01f)
                            << "ended inside or beyond the wall";
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace engine
