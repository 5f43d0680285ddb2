/*
 * Tests the Rigidbody component through game objects in a running engine instead of through the
 * physics world directly. The fixture supplies the engine, the step loop and ready-made objects,
 * and a test writes to a component or transform, runs Steps, and reads the result back from the
 * transform and the body. Much of it concerns the hand-over between the two: a velocity can be
 * read back right after it is written, and a transform moved by game code must override where the
 * body was. Expected values are built from the engine's fixed step and gravity, so they follow
 * those settings.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsFixture.h"

#include <cmath>

namespace engine
{
namespace
{
using RigidbodyTest = PhysicsFixture;

float TiltDegrees(const Quaternion& rotation)
{
    // The Y component of the turned up vector is the cosine of the tilt; the clamp keeps rounding
    // from giving acos a value outside its range.
    const Vector3 up = rotation * Vec3::up;
    return glm::degrees(std::acos(glm::clamp(up.y, -1.0f, 1.0f)));
}
} // namespace

TEST_F(RigidbodyTest, FighterFromContentLandsOnTheFloor)
{
    // The collider size is the full edge length here, so a floor 1 high at y = -0.5 has its top at
    // 0. The capsule's center of 0.9 is half its height, which puts the hero's origin at its feet.
    const Json scene = Json::parse(R"({"objects": [
        {"name": "Floor", "layer": "Environment", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Hero", "layer": "Player", "position": [2, 3, 0],
         "components": [
            {"type": "Rigidbody", "mass": 70, "freezeRotation": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
             "material": {"friction": 0, "bounciness": 0}},
            {"type": "ContactProbe"}]}
    ]})");
    std::string error;
    ASSERT_TRUE(engine.LoadSceneJson(scene, "landing.json", &error)) << error;
    GameObject* hero = engine.ActiveScene().Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* rb = hero->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 70.0f);
    EXPECT_FLOAT_EQ(hero->GetComponent<CapsuleCollider>()->material.friction, 0.0f);

    Steps(100);
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 0.02f) << "the capsule's bottom (center 0.9, height 1.8) "
                                                                "sits on the floor's top";
    EXPECT_NEAR(hero->transform().position().x, 2.0f, 1e-3f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    // One enter for the whole run: standing on the floor must not report the landing again.
    EXPECT_EQ(hero->GetComponent<ContactProbe>()->Count("CollisionEnter:Floor"), 1);
}

TEST_F(RigidbodyTest, AVelocityWriteIsWhatTheNextStepIntegrates)
{
    GameObject* hero = Fighter("Hero", {0.0f, 5.0f, 0.0f});
    auto* rb = hero->GetComponent<Rigidbody>();
    // Written before the body's first step, then again between steps, the way movement code does it.
    rb->SetVelocity({2.0f, 0.0f, -1.0f});
    // The value must be readable before a step has run.
    EXPECT_EQ(rb->velocity(), Vector3(2.0f, 0.0f, -1.0f));
    Steps(1);
    EXPECT_NEAR(hero->transform().position().x, 2.0f * Time::kFixedDeltaTime, 1e-4f);
    EXPECT_NEAR(hero->transform().position().z, -1.0f * Time::kFixedDeltaTime, 1e-4f);
    // The Y speed was 0 before the step, so what is left is gravity times one step.
    EXPECT_NEAR(rb->velocity().y, Physics::gravity().y * Time::kFixedDeltaTime, 1e-4f);

    const Vector3 before = hero->transform().position();
    rb->SetVelocity({0.0f, 6.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, 6.0f + Physics::gravity().y * Time::kFixedDeltaTime, 1e-4f);
    // With a step of 0.02 s the write moves the hero about 0.12 m up, less a few millimetres for
    // gravity.
    EXPECT_GT(hero->transform().position().y, before.y + 0.1f);
    EXPECT_NEAR(hero->transform().position().x, before.x, 1e-4f) << "the write replaced the old velocity";
}

TEST_F(RigidbodyTest, FrozenRotationKeepsAFighterUprightWhenHitOffCentre)
{
    for (const bool isFrozen : {true, false})
    {
        // Objects from the first pass stay in the scene, so the second pair is set up 10 m further
        // along X to keep the two trials apart.
        GameObject* target = Fighter(isFrozen ? "Frozen" : "Free", {isFrozen ? 0.0f : 10.0f, 0.0f, 0.0f});
        target->GetComponent<Rigidbody>()->freezeRotation = isFrozen;
        target->GetComponent<Rigidbody>()->useGravity = false;
        GameObject* ball = engine.CreateGameObject("Ball");
        // Starts 2 m to the left of its target and at height 1.6, so that the hit lands off center
        // and can turn a free body.
        ball->transform().SetPosition({isFrozen ? -2.0f : 8.0f, 1.6f, 0.0f});
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->mass = 40.0f;
        rb->useGravity = false;
        ball->AddComponent<SphereCollider>()->radius = 0.2f;
        rb->SetVelocity({20.0f, 0.0f, 0.0f});
        Steps(30);
        const float tilt = TiltDegrees(target->transform().rotation());
        if (isFrozen)
        {
            EXPECT_LT(tilt, 0.01f) << "a frozen fighter never tips over";
        }
        else
        {
            // The control case: it shows that the hit is strong enough for the lock to matter.
            EXPECT_GT(tilt, 5.0f) << "the same hit tips a free body over";
        }
        EXPECT_GT(target->transform().position().x, isFrozen ? 0.1f : 10.1f) << "the hit still pushes it";
    }
}

TEST_F(RigidbodyTest, TransformMovedByGameCodeWinsOverTheBody)
{
    Floor();
    GameObject* hero = Fighter("Hero", {0.0f, 0.0f, 0.0f});
    Steps(5);
    // Position and velocity are both written between two steps. The next step must start from the
    // new place and apply the new velocity there: x = 5 + 1 * step.
    hero->transform().SetPosition({5.0f, 2.0f, 1.0f});
    hero->GetComponent<Rigidbody>()->SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(1);
    const Vector3 at = hero->transform().position();
    EXPECT_NEAR(at.x, 5.0f + Time::kFixedDeltaTime, 1e-3f);
    EXPECT_NEAR(at.z, 1.0f, 1e-3f);
    EXPECT_GT(at.y, 1.9f) << "the teleport is where the body went on from";
    // The probe is raised by 0.9 to the middle of the fighter, well above the floor, so exactly
    // one collider may be found.
    const std::vector<Collider*> found = Physics::OverlapSphere(at + Vector3(0.0f, 0.9f, 0.0f), 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), hero) << "queries see the body at its new place";
}

TEST_F(RigidbodyTest, KinematicBodyMovesWithMovePositionAndPushes)
{
    Floor();
    GameObject* pusher = Block("Pusher", {-1.0f, 0.5f, 0.0f}, Vector3(1.0f));
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* hero = Fighter("Hero", {0.5f, 0.0f, 0.0f});
    Steps(5);
    for (int i = 1; i <= 50; ++i)
    {
        // The target is given anew before each step, 0.04 further on, from x = -1 to 1 over 50
        // steps.
        rb->MovePosition({-1.0f + 0.04f * static_cast<float>(i), 0.5f, 0.0f});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f) << "a kinematic body goes exactly where it is moved";
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f) << "and no gravity pulls it";
    // The fighter started at 0.5, so it has been carried at least 1 m and is still ahead of the
    // block's center at 1.
    EXPECT_GT(hero->transform().position().x, 1.5f) << "the fighter in its way is pushed ahead of it";
}

TEST_F(RigidbodyTest, AddForceChangesTheVelocityByMode)
{
    struct Case
    {
        ForceMode mode;
        Vector3 force;
        float expectedX; // m/s for a 2 kg body at rest
    };
    // Only Impulse and Force divide by the mass, and only Force and Acceleration scale with the
    // step. At 0.02 s a force of 100 on 2 kg gives 1 m/s, and an acceleration of 10 gives 0.2 m/s.
    const Case cases[] = {
        {ForceMode::VelocityChange, {1.0f, 0.0f, 0.0f}, 1.0f},
        {ForceMode::Impulse, {1.0f, 0.0f, 0.0f}, 0.5f},
        {ForceMode::Force, {100.0f, 0.0f, 0.0f}, 100.0f / 2.0f * Time::kFixedDeltaTime},
        {ForceMode::Acceleration, {10.0f, 0.0f, 0.0f}, 10.0f * Time::kFixedDeltaTime},
    };
    for (const Case& c : cases)
    {
        GameObject* go = engine.CreateGameObject("Box");
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        rb->useGravity = false;
        go->AddComponent<BoxCollider>();
        Steps(1);
        rb->AddForce(c.force, c.mode);
        // Read without a step in between, so the force must show in the velocity at once.
        EXPECT_NEAR(rb->velocity().x, c.expectedX, 1e-5f) << static_cast<int>(c.mode);
        rb->isKinematic = true;
        Steps(1);
        rb->AddForce(c.force, c.mode);
        EXPECT_EQ(rb->velocity(), Vector3(0.0f)) << "a kinematic body takes no force";
        // The next case creates its box at the same place, so this one has to be gone before then
        // or the two would overlap.
        engine.DestroyImmediate(go);
    }
}

TEST_F(RigidbodyTest, BodyWithoutAColliderStillFalls)
{
    GameObject* go = engine.CreateGameObject("Point");
    go->transform().SetPosition({0.0f, 10.0f, 0.0f});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(50);
    // At 0.02 s, 50 steps make one second, so the speed equals gravity times 1.
    EXPECT_NEAR(rb->velocity().y, Physics::gravity().y * 1.0f, 1e-3f);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-3f);
    // One second of free fall covers about 4.9 m under normal gravity, so 4.5 is a loose lower
    // limit.
    EXPECT_LT(go->transform().position().y, 10.0f - 4.5f);
}

} // namespace engine
