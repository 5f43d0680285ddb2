/*
 * Exercises how bodies move, rest and block each other in the physics world, and how changes made
 * at run time take effect. The helpers at the top build shapes and bodies, and StepMany advances
 * the world by the fixed step until the outcome can be measured. A test usually sets up a scene,
 * steps it, changes one property, and steps again to see the change act on bodies that already
 * exist. Bad definitions and bad setter arguments must be refused, with an error in the log and
 * the world left as it was.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine
{
namespace
{
constexpr float kStep = 0.02f; // the game's fixed step, seconds

ShapeDef Box(const glm::vec3& halfExtents)
{
    ShapeDef shape;
    shape.type = ShapeType::Box;
    shape.halfExtents = halfExtents;
    return shape;
}

ShapeDef Sphere(float radius)
{
    ShapeDef shape;
    shape.type = ShapeType::Sphere;
    shape.radius = radius;
    return shape;
}

ShapeDef Capsule(float radius, float height)
{
    ShapeDef shape;
    shape.type = ShapeType::Capsule;
    shape.radius = radius;
    shape.height = height;
    return shape;
}

// Wraps a single shape; compound bodies add further shapes to the returned definition. Mass 0
// means static.
BodyDef Body(const ShapeDef& shape, const glm::vec3& position, float mass)
{
    BodyDef def;
    def.shapes.push_back(shape);
    def.position = position;
    def.mass = mass;
    return def;
}

// A static floor whose top face is y = 0.
BodyId AddFloor(PhysicsWorld& world)
{
    return world.CreateBody(Body(Box({20.0f, 0.5f, 20.0f}), {0.0f, -0.5f, 0.0f}, 0.0f));
}

void StepMany(PhysicsWorld& world, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        world.Step(kStep);
    }
}

float TiltDegrees(const glm::quat& rotation)
{
    // The Y component of the turned up vector is the cosine of the tilt. Rounding can push it
    // slightly past 1, where acos returns NaN, so it is clamped first.
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::degrees(std::acos(glm::clamp(up.y, -1.0f, 1.0f)));
}
} // namespace

TEST(PhysicsWorld, FallingBoxComesToRestOnStaticFloor)
{
    PhysicsWorld world;
    AddFloor(world);
    const BodyId box = world.CreateBody(Body(Box(glm::vec3(0.5f)), {0.0f, 3.0f, 0.0f}, 1.0f));
    // 250 steps are 5 simulated seconds, enough to cover the fall of 2.5 and leave time for the
    // box to settle.
    StepMany(world, 250);
    EXPECT_NEAR(world.Position(box).y, 0.5f, 0.01f) << "the box's bottom face should sit on the floor's top";
    EXPECT_LT(glm::length(world.Velocity(box)), 0.01f) << "the box should be at rest";
    EXPECT_NEAR(world.Position(box).x, 0.0f, 0.01f);
}

TEST(PhysicsWorld, CenterOffsetPlacesTheShapeAwayFromTheOrigin)
{
    PhysicsWorld world;
    AddFloor(world);
    ShapeDef shape = Box(glm::vec3(0.5f));
    // Raises the shape by its own half height, so the body's origin lies in the middle of the
    // bottom face.
    shape.center = {0.0f, 0.5f, 0.0f};
    const BodyId body = world.CreateBody(Body(shape, {2.0f, 3.0f, 0.0f}, 1.0f));
    EXPECT_NEAR(world.Position(body).y, 3.0f, 1e-5f) << "the position is the origin, not the shape's center";
    StepMany(world, 250);
    EXPECT_NEAR(world.Position(body).y, 0.0f, 0.01f) << "a box centred 0.5 above its origin rests with origin at 0";
    glm::vec3 lo;
    glm::vec3 hi;
    // Bounds are those of the shape in world space, 0 to 1 here, and not a box around the origin.
    world.Bounds(body, lo, hi);
    EXPECT_NEAR(lo.y, 0.0f, 0.02f);
    EXPECT_NEAR(hi.y, 1.0f, 0.02f);
}

TEST(PhysicsWorld, SetVelocityIsWhatTheNextStepIntegrates)
{
    struct Case
    {
        bool useGravity;
        float dt;
        glm::vec3 velocity;
    };
    // Expecting the exact distance without gravity also means that a default body has no damping:
    // 0.1 s at 4 m/s must give 0.4.
    const Case cases[] = {
        {false, 0.02f, {3.0f, 0.0f, -2.0f}},
        {false, 0.1f, {-1.0f, 4.0f, 0.5f}},
        {true, 0.02f, {2.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        PhysicsWorld world;
        BodyDef def = Body(Sphere(0.5f), {0.0f, 10.0f, 0.0f}, 2.0f);
        def.useGravity = c.useGravity;
        const BodyId body = world.CreateBody(def);
        world.SetVelocity(body, c.velocity);
        world.Step(c.dt);
        // The integrator updates velocity first (gravity), then moves by the new velocity.
        const glm::vec3 stepVelocity = c.velocity + (c.useGravity ? world.Gravity() * c.dt : glm::vec3(0.0f));
        const glm::vec3 moved = world.Position(body) - glm::vec3(0.0f, 10.0f, 0.0f);
        EXPECT_NEAR(moved.x, stepVelocity.x * c.dt, 1e-5f) << "gravity " << c.useGravity << " dt " << c.dt;
        EXPECT_NEAR(moved.y, stepVelocity.y * c.dt, 1e-5f) << "gravity " << c.useGravity << " dt " << c.dt;
        EXPECT_NEAR(moved.z, stepVelocity.z * c.dt, 1e-5f) << "gravity " << c.useGravity << " dt " << c.dt;
    }
}

TEST(PhysicsWorld, TeleportMovesAndKeepsTheBodyAwake)
{
    PhysicsWorld world;
    AddFloor(world);
    const BodyId box = world.CreateBody(Body(Box(glm::vec3(0.5f)), {0.0f, 0.5f, 0.0f}, 1.0f));
    StepMany(world, 200); // long enough for the box to fall asleep
    // A sleeping body is not integrated, so a teleport that did not wake it would leave it hanging
    // at y = 5.
    world.SetPosition(box, {4.0f, 5.0f, 0.0f});
    EXPECT_NEAR(world.Position(box).x, 4.0f, 1e-5f);
    StepMany(world, 10);
    EXPECT_LT(world.Position(box).y, 5.0f) << "a teleported sleeping body must fall again";
}

TEST(PhysicsWorld, FrozenRotationKeepsAnOffCentreHitCapsuleUpright)
{
    for (const bool isFrozen : {true, false})
    {
        PhysicsWorld world;
        // Gravity is off, so only the hit can move or tilt the capsule.
        world.SetGravity(glm::vec3(0.0f));
        BodyDef fighter = Body(Capsule(0.4f, 1.8f), {0.0f, 0.0f, 0.0f}, 70.0f);
        // Sets the lock on all three axes at once.
        fighter.freezeRotation = glm::bvec3(isFrozen);
        const BodyId capsule = world.CreateBody(fighter);
        // A heavy ball strikes the capsule's upper part, well above its center.
        const BodyId ball = world.CreateBody(Body(Sphere(0.2f), {-2.0f, 0.7f, 0.0f}, 20.0f));
        // The surfaces are about 1.4 apart, so at 15 m/s the ball arrives after some 5 of the 30
        // steps, and the rest of the run lets the push and tilt build up.
        world.SetVelocity(ball, {15.0f, 0.0f, 0.0f});
        StepMany(world, 30);
        EXPECT_GT(world.Position(capsule).x, 0.05f) << "the hit must push the capsule";
        if (isFrozen)
        {
            EXPECT_LT(TiltDegrees(world.Rotation(capsule)), 0.1f);
            // The lock must also keep the spin itself near zero, not just hide it in the reported
            // rotation.
            EXPECT_LT(glm::length(world.AngularVelocity(capsule)), 1e-4f);
        }
        else
        {
            // The free capsule is the control case: without it the frozen one could pass simply
            // because the hit was too weak.
            EXPECT_GT(TiltDegrees(world.Rotation(capsule)), 3.0f) << "without the lock the same hit tilts it";
        }
    }
}

TEST(PhysicsWorld, LayersThatDoNotCollidePassThroughEachOther)
{
    LayerMatrix matrix;
    // Switches off just this pair of layers. The player on layer 8 is the control and must still
    // land on the same floor.
    matrix.Set(9, 11, false); // enemies ignore the environment
    PhysicsWorld world(matrix);
    BodyDef floor = Body(Box({20.0f, 0.5f, 20.0f}), {0.0f, -0.5f, 0.0f}, 0.0f);
    floor.layer = 11;
    // If the floor were rejected, the enemy would fall for the wrong reason and the test would
    // prove nothing about layers.
    ASSERT_NE(world.CreateBody(floor), kNoBody);
    BodyDef enemy = Body(Box(glm::vec3(0.5f)), {0.0f, 1.0f, 0.0f}, 1.0f);
    enemy.layer = 9;
    const BodyId enemyBox = world.CreateBody(enemy);
    BodyDef player = Body(Box(glm::vec3(0.5f)), {3.0f, 1.0f, 0.0f}, 1.0f);
    player.layer = 8;
    const BodyId playerBox = world.CreateBody(player);
    StepMany(world, 60);
    EXPECT_LT(world.Position(enemyBox).y, -1.0f);
    EXPECT_NEAR(world.Position(playerBox).y, 0.5f, 0.01f);

    world.SetLayerMatrix(LayerMatrix());
    // The enemy has fallen far below the floor by now and is still speeding up, so both its
    // position and its velocity must be reset before it can land.
    world.SetPosition(enemyBox, {0.0f, 1.0f, 0.0f});
    world.SetVelocity(enemyBox, glm::vec3(0.0f));
    StepMany(world, 60);
    EXPECT_NEAR(world.Position(enemyBox).y, 0.5f, 0.01f) << "a new matrix applies to existing bodies";
}

TEST(PhysicsWorld, BodyMadeTriggerAtRunTimeStopsBlocking)
{
    PhysicsWorld world;
    const BodyId floor = AddFloor(world);
    const BodyId box = world.CreateBody(Body(Box(glm::vec3(0.5f)), {0.0f, 0.5f, 0.0f}, 1.0f));
    StepMany(world, 100);
    ASSERT_NEAR(world.Position(box).y, 0.5f, 0.01f);
    // Nothing touches the box itself here. After 2 s of rest it may be asleep, so changing the
    // floor has to be enough to set it falling.
    world.SetTrigger(floor, true);
    StepMany(world, 50);
    EXPECT_LT(world.Position(box).y, -1.0f);
    world.SetTrigger(floor, false);
    world.SetPosition(box, {0.0f, 1.0f, 0.0f});
    world.SetVelocity(box, glm::vec3(0.0f));
    StepMany(world, 100);
    EXPECT_NEAR(world.Position(box).y, 0.5f, 0.01f) << "turning the flag back makes it solid again";
}

TEST(PhysicsWorld, DisabledBodyNeitherBlocksNorMoves)
{
    PhysicsWorld world;
    const BodyId floor = AddFloor(world);
    const BodyId box = world.CreateBody(Body(Box(glm::vec3(0.5f)), {0.0f, 0.5f, 0.0f}, 1.0f));
    const BodyId sleeper = world.CreateBody(Body(Box(glm::vec3(0.5f)), {5.0f, 3.0f, 0.0f}, 1.0f));
    // The sleeper hangs in the air from the start. An exact comparison is right at the end,
    // because a disabled body is not moved at all.
    world.SetEnabled(sleeper, false);
    world.SetEnabled(floor, false);
    StepMany(world, 50);
    EXPECT_LT(world.Position(box).y, -1.0f);
    EXPECT_FLOAT_EQ(world.Position(sleeper).y, 3.0f);
}

TEST(PhysicsWorld, BadDefinitionsAreRejectedWithAnError)
{
    struct Case
    {
        const char* what;
        BodyDef def;
    };
    BodyDef noShapes;
    BodyDef badLayer = Body(Sphere(1.0f), glm::vec3(0.0f), 1.0f);
    // Layers are bits in a 32-bit mask, so 31 is the highest valid one.
    badLayer.layer = 32;
    BodyDef compoundWithBadPart = Body(Sphere(1.0f), glm::vec3(0.0f), 1.0f);
    // The first shape is valid, so the whole list must be checked and not just its front.
    compoundWithBadPart.shapes.push_back(Capsule(0.5f, -1.0f));
    // NaN compares false with everything, so a plain test for a height below zero would let it
    // through.
    const Case cases[] = {
        {"negative sphere radius", Body(Sphere(-1.0f), glm::vec3(0.0f), 1.0f)},
        {"zero sphere radius", Body(Sphere(0.0f), glm::vec3(0.0f), 1.0f)},
        {"negative capsule radius", Body(Capsule(-0.4f, 1.8f), glm::vec3(0.0f), 1.0f)},
        {"NaN capsule height", Body(Capsule(0.4f, std::nanf("")), glm::vec3(0.0f), 1.0f)},
        {"negative box extent", Body(Box({1.0f, -1.0f, 1.0f}), glm::vec3(0.0f), 1.0f)},
        {"negative mass", Body(Sphere(1.0f), glm::vec3(0.0f), -3.0f)},
        {"no shapes", noShapes},
        {"layer 32", badLayer},
        {"bad compound part", compoundWithBadPart},
    };
    PhysicsWorld world;
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so an error logged by an earlier definition cannot
        // satisfy the check.
        LogCapture log;
        EXPECT_EQ(world.CreateBody(c.def), kNoBody) << c.what;
        EXPECT_TRUE(log.Contains("CreateBody")) << c.what << ": the error should name the call";
    }
    // A refused definition must not leave a half-built body behind.
    EXPECT_EQ(world.BodyCount(), 0u);
}

TEST(PhysicsWorld, SetMassTurnsStaticBodyDynamic)
{
    PhysicsWorld world;
    const BodyId ball = world.CreateBody(Body(Sphere(0.5f), {0.0f, 5.0f, 0.0f}, 0.0f));
    StepMany(world, 10);
    EXPECT_FLOAT_EQ(world.Position(ball).y, 5.0f) << "a static body does not fall";
    // The same id stays valid while the body changes from static to dynamic.
    EXPECT_TRUE(world.SetMass(ball, 1.0f));
    StepMany(world, 10);
    EXPECT_LT(world.Position(ball).y, 5.0f);
    LogCapture log;
    EXPECT_FALSE(world.SetMass(ball, -1.0f));
    EXPECT_TRUE(log.Contains("SetMass"));
}

TEST(PhysicsWorld, KinematicBodyCarriesNoGravityAndPushesDynamicOnes)
{
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    BodyDef pusher = Body(Box(glm::vec3(0.5f)), {0.0f, 0.0f, 0.0f}, 5.0f);
    pusher.isKinematic = true;
    const BodyId wall = world.CreateBody(pusher);
    const BodyId ball = world.CreateBody(Body(Sphere(0.5f), {1.2f, 0.0f, 0.0f}, 1.0f));
    for (int i = 1; i <= 20; ++i)
    {
        // The wall advances 0.05 a step, from x = 0 to 1. The gap to the ball is 0.2 (1.2 - 0.5 -
        // 0.5), so the push starts around the fourth step.
        world.SetPosition(wall, {0.05f * static_cast<float>(i), 0.0f, 0.0f});
        world.Step(kStep);
    }
    EXPECT_FLOAT_EQ(world.Position(wall).x, 1.0f);
    // The wall's face ends at 1.5, which puts a ball of radius 0.5 at 2. The limit of 1.9 leaves
    // room for a little penetration.
    EXPECT_GT(world.Position(ball).x, 1.9f) << "the moved kinematic box must push the ball ahead of it";
}

} // namespace engine

namespace engine
{

TEST(PhysicsWorld, BodiesOfOneGroupNeitherPushNorReportEachOther)
{
    for (const bool isSameGroup : {true, false})
    {
        PhysicsWorld world;
        BodyDef carrier = Body(Capsule(0.3f, 1.8f), {0.0f, 0.0f, 0.0f}, 70.0f);
        carrier.useGravity = false;
        carrier.group = 7;
        // The box spans x 0.1 to 0.5 and so starts deep inside the capsule, which reaches 0.3.
        // Being kinematic it does not give way, so any separation has to move the carrier toward
        // negative x.
        BodyDef part = Body(Box(glm::vec3(0.2f)), {0.3f, 0.0f, 0.0f}, 0.0f);
        part.isKinematic = true;
        part.group = isSameGroup ? 7 : 8;
        const BodyId body = world.CreateBody(carrier);
        (void)world.CreateBody(part);
        StepMany(world, 10);
        if (isSameGroup)
        {
            EXPECT_NEAR(world.Position(body).x, 0.0f, 1e-5f) << "a part of the body does not shove it";
            // Bodies of one group must be missing from the contact list too, not merely left
            // unpushed.
            EXPECT_TRUE(world.Touching().empty());
        }
        else
        {
            EXPECT_LT(world.Position(body).x, -0.05f) << "another group's kinematic box does";
        }
    }
}

TEST(PhysicsWorld, SetShapesRebuildsTheBodyInPlace)
{
    PhysicsWorld world;
    AddFloor(world);
    BodyDef def = Body(Box(glm::vec3(0.5f)), {0.0f, 3.0f, 0.0f}, 1.0f);
    def.useGravity = false;
    const BodyId body = world.CreateBody(def);
    world.SetVelocity(body, {1.0f, 0.0f, 0.0f});
    ShapeDef bigger = Sphere(1.0f);
    bigger.center = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(world.SetShapes(body, {bigger}));
    EXPECT_EQ(world.Position(body), glm::vec3(0.0f, 3.0f, 0.0f)) << "the origin stays where it was";
    EXPECT_EQ(world.Velocity(body), glm::vec3(1.0f, 0.0f, 0.0f));
    // The new sphere is centered at y = 4 and its top is at 5, so the probe at 4.9 finds it, while
    // the old box ended at 3.5. No step has run, so queries must see the new shape at once. A mask
    // of -1 has all bits set.
    EXPECT_EQ(world.OverlapSphere({0.0f, 4.9f, 0.0f}, 0.05f, -1, false), std::vector<BodyId>{body});
    LogCapture log;
    // The bad shape must be refused before the old ones are removed; the same probe afterwards
    // shows that the sphere is still there.
    EXPECT_FALSE(world.SetShapes(body, {Sphere(-1.0f)}));
    EXPECT_TRUE(log.Contains("radius"));
    EXPECT_EQ(world.OverlapSphere({0.0f, 4.9f, 0.0f}, 0.05f, -1, false), std::vector<BodyId>{body}) << "kept";
}

} // namespace engine
