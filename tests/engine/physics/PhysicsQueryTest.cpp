/*
 * Checks the questions a game can ask of the physics world: what overlaps a shape, what a ray or
 * line meets first, and whether a capsule touches anything. Small scenes with known sizes are
 * built through the fixture, so the expected hits and distances follow from plain arithmetic.
 * Layer masks and the trigger option filter the answers. The last two tests turn to the simulation
 * itself and check that the layer matrix and gravity change how bodies move.
 */
#include "engine/physics/Physics.h"

#include "PhysicsFixture.h"

namespace engine
{
namespace
{
using PhysicsQuery = PhysicsFixture;

// Keeps the order of the results, so comparing the names also checks the order in which colliders
// are returned.
std::vector<std::string> Names(const std::vector<Collider*>& found)
{
    std::vector<std::string> names;
    for (const Collider* c : found)
    {
        names.push_back(c->gameObject()->name);
    }
    return names;
}
} // namespace

TEST_F(PhysicsQuery, OverlapsFindWhatTheMaskAndTriggerOptionAllowInCreationOrder)
{
    // The order of these four calls is part of the test, since the expected lists below follow it.
    Fighter("Enemy", {1.0f, 0.0f, 0.0f}, Layers::NameToLayer("Enemy"));
    Block("Crate", {-1.0f, 0.5f, 0.0f}, Vector3(1.0f), Layers::NameToLayer("DestroyableObject"));
    Block("Wall", {0.0f, 1.0f, 1.5f}, {4.0f, 2.0f, 0.2f}, Layers::NameToLayer("Environment"));
    TriggerBox("Zone", {0.0f, 1.0f, 0.0f}, Vector3(1.0f), Layers::NameToLayer("Trigger"));
    Steps(1);

    using Q = QueryTriggerInteraction;
    const int hittable = LayerMask::GetMask("Enemy", "DestroyableObject");
    struct Case
    {
        const char* what;
        int mask;
        Q triggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"every layer", LayerMask::kAll, Q::UseGlobal, {"Enemy", "Crate", "Wall", "Zone"}},
        {"every layer, no triggers", LayerMask::kAll, Q::Ignore, {"Enemy", "Crate", "Wall"}},
        {"a hit box's layers", hittable, Q::Collide, {"Enemy", "Crate"}},
        {"only the trigger layer", LayerMask::GetMask("Trigger"), Q::Collide, {"Zone"}},
        {"trigger layer, no triggers", LayerMask::GetMask("Trigger"), Q::Ignore, {}},
        {"nothing", 0, Q::Collide, {}},
    };
    for (const Case& c : cases)
    {
        // The second argument holds half extents: from z = 0.5 the box reaches 1.1 m to z = 1.6
        // and so touches the wall, whose near face is at 1.4. Full sizes would stop at 1.05 and
        // miss it.
        EXPECT_EQ(
            Names(Physics::OverlapBox({0.0f, 1.0f, 0.5f}, {1.5f, 0.5f, 1.1f}, Quat::identity, c.mask, c.triggers)),
            c.expected)
            << c.what;
        EXPECT_EQ(Names(Physics::OverlapSphere({0.0f, 1.0f, 0.5f}, 1.5f, c.mask, c.triggers)), c.expected) << c.what;
    }
    // Unturned, this thin box would reach 1.5 m along X and touch the crate. Turned by 90 degrees
    // it covers only 0.1 m to each side, while the crate ends at x = -0.5 and the enemy begins at
    // 0.7.
    const auto beside =
        Physics::OverlapBox({0.0f, 1.0f, 0.5f}, {1.5f, 0.5f, 0.1f}, Quat::Euler(0.0f, 90.0f, 0.0f), hittable);
    EXPECT_TRUE(beside.empty()) << "the box turned a quarter reaches along Z, past both";

    // The first case above found the zone through UseGlobal, so triggers are hit until this call.
    // An explicit Collide still overrides the setting.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0.0f, 1.0f, 0.0f}, 0.2f)), std::vector<std::string>{})
        << "the global setting decides for UseGlobal";
    EXPECT_EQ(Names(Physics::OverlapSphere({0.0f, 1.0f, 0.0f}, 0.2f, LayerMask::kAll, Q::Collide)),
              std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsQuery, RaysAndLinesReportTheFirstColliderTheyMeet)
{
    Floor();
    GameObject* crate = Block("Crate", {2.0f, 0.5f, 0.0f}, Vector3(1.0f), Layers::NameToLayer("DestroyableObject"));
    GameObject* hero = Fighter("Hero", {-2.0f, 0.0f, 0.0f}, Layers::NameToLayer("Player"));
    Steps(1);

    RaycastHit hit;
    // The direction is deliberately not of unit length. The distance must still come out in
    // metres: from y = 5 to the crate's top at y = 1 is 4, not 2.
    ASSERT_TRUE(Physics::Raycast({2.0f, 5.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, hit, 10.0f));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr);

    ASSERT_TRUE(Physics::Raycast({2.0f, 5.0f, 0.0f}, Vec3::down, hit, 10.0f, ~LayerMask::GetMask("DestroyableObject")));
    EXPECT_EQ(hit.transform()->gameObject()->name, "Floor") << "the mask lets the ray through the crate";
    EXPECT_FALSE(Physics::Raycast({2.0f, 5.0f, 0.0f}, Vec3::down, 3.9f)) << "too short to reach the crate";

    // The line passes through both crate and hero, and the crate is nearer to its start at x = 5.
    ASSERT_TRUE(Physics::Linecast({5.0f, 0.5f, 0.0f}, {-5.0f, 0.5f, 0.0f}, hit));
    EXPECT_EQ(hit.collider->gameObject(), crate);
    // Starting at x = 0 leaves the crate behind the line. The hero's surface is at -2 + 0.3 =
    // -1.7, hence the distance of 1.7.
    ASSERT_TRUE(Physics::Linecast({0.0f, 1.0f, 0.0f}, {-5.0f, 1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.rigidbody(), hero->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 1.7f, 1e-3f);
    EXPECT_FALSE(Physics::Linecast({0.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f})) << "the line ends before the hero";
}

TEST_F(PhysicsQuery, CapsuleProbeTellsAStandingFighterFromAFallingOne)
{
    Block("Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, Layers::NameToLayer("Environment"));
    GameObject* hero = Fighter("Hero", {0.0f, 0.0f, 0.0f}, Layers::NameToLayer("Player"));
    // Gives the fighter time to settle on the ground before it is probed.
    Steps(10);
    const auto* capsule = hero->GetComponent<CapsuleCollider>();
    const int ground = LayerMask::GetMask("Environment");
    const auto isGrounded = [&]
    {
        const Vector3 at = hero->transform().position();
        // The lower end sits at 0.3 - 0.1 = 0.2 m above the feet, and with a radius of 0.3 the
        // probe reaches 0.1 m below them. That finds the ground under a standing fighter but not
        // under one lifted by 1 m.
        return Physics::CheckCapsule(at + capsule->center, at + Vec3::up * (capsule->radius - 0.1f), capsule->radius,
                                     ground);
    };
    EXPECT_TRUE(isGrounded());
    EXPECT_FALSE(Physics::CheckCapsule(hero->transform().position() + capsule->center,
                                       hero->transform().position() + Vec3::up * (capsule->radius - 0.1f),
                                       capsule->radius, LayerMask::GetMask("Enemy")))
        << "its own Player layer is not in the mask";
    hero->transform().SetPosition({0.0f, 1.0f, 0.0f});
    Steps(1);
    EXPECT_FALSE(isGrounded());
}

TEST_F(PhysicsQuery, LayerMatrixDecidesWhoBlocksWhom)
{
    const int player = Layers::NameToLayer("Player");
    const int enemy = Layers::NameToLayer("Enemy");
    for (const bool isIgnored : {false, true})
    {
        Physics::IgnoreLayerCollision(player, enemy, isIgnored);
        // Asks with the layers swapped, as the setting must hold for the pair in either order.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(enemy, player), isIgnored);
        GameObject* hero = Fighter("Hero", {0.0f, 0.0f, 0.0f}, player);
        GameObject* foe = Fighter("Foe", {2.0f, 0.0f, 0.0f}, enemy);
        for (GameObject* go : {hero, foe})
        {
            go->GetComponent<Rigidbody>()->useGravity = false;
        }
        // The two close in by 0.2 m per step from 2 m apart, so 40 steps are plenty to meet or to
        // pass each other.
        for (int i = 0; i < 40; ++i)
        {
            hero->GetComponent<Rigidbody>()->SetVelocity({5.0f, 0.0f, 0.0f});
            foe->GetComponent<Rigidbody>()->SetVelocity({-5.0f, 0.0f, 0.0f});
            Steps(1);
        }
        if (isIgnored)
        {
            EXPECT_GT(hero->transform().position().x, foe->transform().position().x) << "they walked through";
            EXPECT_TRUE(hero->GetComponent<ContactProbe>()->log.empty());
        }
        else
        {
            // Two capsules of radius 0.3 touch with their centres 0.6 m apart; 0.55 leaves a
            // little room for penetration.
            EXPECT_LT(hero->transform().position().x, foe->transform().position().x - 0.55f) << "they stopped";
            // The fighters are pushed together again on every step, yet one lasting contact must
            // count as a single enter.
            EXPECT_EQ(hero->GetComponent<ContactProbe>()->Count("CollisionEnter:Foe"), 1);
        }
        // Clears the scene so that the second round starts with only its own pair.
        engine.DestroyImmediate(hero);
        engine.DestroyImmediate(foe);
    }
}

TEST_F(PhysicsQuery, GravityIsReadableAndChangesTheFall)
{
    EXPECT_EQ(Physics::gravity(), Vector3(0.0f, -9.81f, 0.0f));
    GameObject* hero = Fighter("Hero", {0.0f, 10.0f, 0.0f});
    Physics::SetGravity({0.0f, -2.0f, 0.0f});
    // 50 steps of 0.02 s make one second, so a gravity of -2 gives a speed of -2 m/s. The fall is
    // only about 1 m from a height of 10, and there is no floor to stop it.
    Steps(50);
    EXPECT_NEAR(hero->GetComponent<Rigidbody>()->velocity().y, -2.0f, 1e-3f);
}

} // namespace engine
