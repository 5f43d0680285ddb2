/*
 * Runs small scenes step by step and checks which trigger and collision hooks fire, in what order
 * and on which object. ContactProbe components write each hook into a log, and the tests compare
 * that log or count its entries. Between steps the tests move, disable, deactivate or destroy
 * objects, since exits are reported by the step that follows such a change. Most moving bodies
 * have gravity switched off so that their path is a straight line that can be worked out by hand.
 */
#include "engine/physics/PhysicsSystem.h"

#include "PhysicsFixture.h"

namespace engine
{
namespace
{
using PhysicsEvents = PhysicsFixture;

// Walks a fighter (no gravity, so no floor is needed) along X at 5 m/s for the given steps.
void Walk(GameObject& fighter, int steps)
{
    auto* rb = fighter.GetComponent<Rigidbody>();
    rb->useGravity = false;
    for (int i = 0; i < steps; ++i)
    {
        // The velocity is set again before every step, so whatever the fighter met in the last
        // step can't leave it slower in the next.
        rb->SetVelocity({5.0f, 0.0f, 0.0f});
        Engine::Get().Frame(Time::kFixedDeltaTime);
    }
}
} // namespace

TEST_F(PhysicsEvents, TriggerReportsEveryColliderEnteringAndLeavingToBothObjects)
{
    // The zone spans x = 2 to 4. With a radius of 0.3 the hero enters at about x = 1.7 and is out
    // past 4.3, well within the 6 m that 60 steps cover. The crate starts at z = 0.45, which
    // leaves 0.15 m between it and the hero.
    GameObject* zone = TriggerBox("Zone", {3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    Block("Crate", {3.0f, 0.5f, 0.7f}, Vector3(0.5f)); // inside the zone, beside the hero's path
    GameObject* hero = Fighter("Hero", {0.0f, 0.0f, 0.0f});
    Walk(*hero, 60);

    const auto& zoneLog = zone->GetComponent<ContactProbe>()->log;
    // The crate overlaps the zone from the first step, so its entry comes before the hero's, and
    // it never leaves.
    const std::vector<std::string> expected = {"TriggerEnter:Crate", "TriggerEnter:Hero", "TriggerExit:Hero"};
    EXPECT_EQ(zoneLog, expected) << "static colliders count too; each crossing is one enter and one exit";
    const std::vector<std::string> heroSide = {"TriggerEnter:Zone", "TriggerExit:Zone"};
    EXPECT_EQ(hero->GetComponent<ContactProbe>()->log, heroSide);
}

TEST_F(PhysicsEvents, ColliderLeavingTheWorldMidOverlapExitsAtTheNextStep)
{
    struct Case
    {
        const char* what;
        std::function<void(GameObject& hero, GameObject& zone)> leave;
        std::function<void(GameObject& hero, GameObject& zone)> comeBack;
        bool isHeroTold; ///< whether the hero's own components hear the exit
    };
    // Each case pairs a way of leaving with its reverse. Only the deactivated hero misses its own
    // exit, because the hooks of an inactive object aren't called, while the zone is told in all
    // three cases.
    const Case cases[] = {
        {"hero's collider disabled",
         [](GameObject& h, GameObject&) { h.GetComponent<CapsuleCollider>()->SetEnabled(false); },
         [](GameObject& h, GameObject&) { h.GetComponent<CapsuleCollider>()->SetEnabled(true); }, true},
        {"hero deactivated", [](GameObject& h, GameObject&) { h.SetActive(false); },
         [](GameObject& h, GameObject&) { h.SetActive(true); }, false},
        {"trigger's collider disabled",
         [](GameObject&, GameObject& z) { z.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](GameObject&, GameObject& z) { z.GetComponent<BoxCollider>()->SetEnabled(true); }, true},
    };
    for (const Case& c : cases)
    {
        GameObject* zone = TriggerBox("Zone", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        GameObject* hero = Fighter("Hero", {0.0f, 0.0f, 0.0f});
        hero->GetComponent<Rigidbody>()->useGravity = false;
        auto* zoneProbe = zone->GetComponent<ContactProbe>();
        auto* heroProbe = hero->GetComponent<ContactProbe>();
        Steps(2);
        ASSERT_EQ(zoneProbe->Count("TriggerEnter:Hero"), 1) << c.what;

        c.leave(*hero, *zone);
        // Zone and hero both cover this point, so one hit means that the one which left is already
        // gone, before any step has run.
        EXPECT_EQ(Physics::OverlapSphere({0.0f, 1.0f, 0.0f}, 0.1f).size(), 1u) << c.what << ": out of queries at once";
        Steps(1);
        EXPECT_EQ(zoneProbe->Count("TriggerExit:Hero"), 1) << c.what;
        EXPECT_EQ(heroProbe->Count("TriggerExit:Zone"), c.isHeroTold ? 1 : 0) << c.what;
        // Extra steps while still out of the world give a repeated exit the chance to show up; the
        // exit count is checked again at the end and must still be 1.
        Steps(3);
        c.comeBack(*hero, *zone);
        Steps(1);
        EXPECT_EQ(zoneProbe->Count("TriggerEnter:Hero"), 2) << c.what << ": back in the world, inside again";
        EXPECT_EQ(zoneProbe->Count("TriggerExit:Hero"), 1) << c.what;
        // Both objects go before the next case, which builds its own pair with the same names at
        // the same place.
        engine.DestroyImmediate(zone);
        engine.DestroyImmediate(hero);
    }
}

TEST_F(PhysicsEvents, ObjectDestroyedOrDeactivatedInAHandlerIsSafe)
{
    struct Case
    {
        const char* what;
        std::function<void(GameObject&)> act;
    };
    // The lambdas copy this pointer, so they need no access to the fixture itself.
    Engine* e = &engine;
    const Case cases[] = {
        {"Destroy", [e](GameObject& go) { e->Destroy(&go); }},
        {"DestroyImmediate", [e](GameObject& go) { e->DestroyImmediate(&go); }},
        {"SetActive(false)", [](GameObject& go) { go.SetActive(false); }},
    };
    for (const Case& c : cases)
    {
        // The kill box is older than both fighters, so its handler runs before theirs would.
        GameObject* killBox = TriggerBox("KillBox", {2.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f});
        auto* probe = killBox->GetComponent<ContactProbe>();
        // The probe acts on the other object from inside the hook, while the step's remaining
        // events are still to be delivered. Both fighters move side by side and reach the box in
        // the same step, so removing the first must not lose or spoil the event for the second.
        probe->onTriggerEnter = [&c](Collider* other) { c.act(*other->gameObject()); };
        // A Ref turns false once its object is destroyed, where a raw pointer would dangle. The
        // loop below depends on this to skip fighters that the handler has removed.
        Ref<GameObject> first = Fighter("First", {0.0f, 0.0f, 0.5f});
        Ref<GameObject> second = Fighter("Second", {0.0f, 0.0f, -0.5f});
        for (int i = 0; i < 40; ++i)
        {
            for (const Ref<GameObject>& go : {first, second})
            {
                if (go && go->activeInHierarchy())
                {
                    go->GetComponent<Rigidbody>()->useGravity = false;
                    go->GetComponent<Rigidbody>()->SetVelocity({5.0f, 0.0f, 0.0f});
                }
            }
            Steps(1);
        }
        EXPECT_EQ(probe->Count("TriggerEnter:First"), 1) << c.what;
        EXPECT_EQ(probe->Count("TriggerEnter:Second"), 1) << c.what;
        // Comparing with a std::string compares the text; two plain char pointers would compare
        // addresses.
        if (c.what != std::string("SetActive(false)"))
        {
            EXPECT_FALSE(first) << c.what;
            EXPECT_FALSE(second) << c.what;
            EXPECT_EQ(probe->Count("TriggerExit:First"), 0) << c.what << ": a destroyed collider cannot be named";
        }
        else
        {
            // A deactivated fighter still exists, so its exit can be logged by name, and the test
            // has to destroy it itself.
            EXPECT_EQ(probe->Count("TriggerExit:First"), 1) << c.what;
            engine.DestroyImmediate(first);
            engine.DestroyImmediate(second);
        }
        engine.DestroyImmediate(killBox);
    }
}

TEST_F(PhysicsEvents, CollisionTellsEachSideAboutTheOther)
{
    GameObject* floor = Floor();
    // Floor() builds a plain block without a probe, so one is added here to record the floor's
    // side.
    floor->AddComponent<ContactProbe>();
    GameObject* ball = engine.CreateGameObject("Ball");
    ball->transform().SetPosition({1.0f, 2.0f, 0.0f});
    auto* ballBody = ball->AddComponent<Rigidbody>();
    auto* ballShape = ball->AddComponent<SphereCollider>();
    ballShape->radius = 0.25f;
    auto* ballProbe = ball->AddComponent<ContactProbe>();
    auto* floorProbe = floor->GetComponent<ContactProbe>();
    // Stops at the first logged event, so the ball's log holds just the enter. The fall of 1.75 m
    // takes about 0.6 s, or 30 steps, and the limit of 60 ends the loop if no contact comes.
    for (int i = 0; i < 60 && ballProbe->log.empty(); ++i)
    {
        Steps(1);
    }
    ASSERT_EQ(ballProbe->log, std::vector<std::string>{"CollisionEnter:Floor"});
    const Collision& seenByBall = ballProbe->lastCollision;
    EXPECT_EQ(seenByBall.collider, floor->GetComponent<BoxCollider>());
    EXPECT_EQ(seenByBall.rigidbody, nullptr) << "the floor is static";
    EXPECT_EQ(seenByBall.transform, &floor->transform());
    EXPECT_NEAR(seenByBall.normal.y, 1.0f, 1e-3f) << "from the floor toward the ball";
    EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(seenByBall.point.x, 1.0f, 0.05f);
    // The velocity is that of the other side minus one's own. The ball lands at about -5.9 m/s on
    // a resting floor, which gives about +5.9 here and the same value negated on the floor's side.
    EXPECT_GT(seenByBall.relativeVelocity.y, 5.0f) << "the floor rushes up at the falling ball";

    ASSERT_EQ(floorProbe->log, std::vector<std::string>{"CollisionEnter:Ball"});
    const Collision& seenByFloor = floorProbe->lastCollision;
    EXPECT_EQ(seenByFloor.collider, ballShape);
    EXPECT_EQ(seenByFloor.rigidbody, ballBody);
    EXPECT_NEAR(seenByFloor.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-4f);

    // Lifting the ball clear of the floor ends the contact, and the next step reports the exit to
    // both sides.
    ball->transform().SetPosition({1.0f, 3.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(ballProbe->Count("CollisionExit:Floor"), 1);
    EXPECT_EQ(floorProbe->Count("CollisionExit:Ball"), 1);
}

TEST_F(PhysicsEvents, TriggerOnAChildMovesWithTheBodyAndNeverMeetsItsOwnCapsule)
{
    GameObject* hero = Fighter("Hero", {0.0f, 0.0f, 0.0f});
    GameObject* hitBox = engine.CreateGameObject("HitBox", &hero->transform());
    hitBox->transform().localPosition = {0.6f, 1.2f, 0.0f};
    auto* box = hitBox->AddComponent<BoxCollider>();
    box->size = {0.4f, 0.4f, 0.4f};
    box->isTrigger = true;
    auto* hitProbe = hitBox->AddComponent<ContactProbe>();
    GameObject* dummy = Block("Dummy", {3.0f, 1.2f, 0.0f}, {0.2f, 0.2f, 0.2f});
    // The hit box has no Rigidbody of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(box->attachedRigidbody(), hero->GetComponent<Rigidbody>());

    Walk(*hero, 10);
    EXPECT_TRUE(hitProbe->log.empty()) << "the hit box sits inside its own fighter's reach, but they never meet";
    Walk(*hero, 14);
    // The box's right face reaches the dummy's left face (2.9 m) once the root is past 2.1 m, and the hero
    // covers 0.1 m per step.
    EXPECT_EQ(hitProbe->log, std::vector<std::string>{"TriggerEnter:Dummy"});
    // After 24 steps the root is at 2.4 m and the box spans 2.8 to 3.2 m. The sphere covers 2.82
    // to 2.88 m, past the capsule's edge at 2.7 and short of the dummy at 2.9, so only the box can
    // be found.
    const std::vector<Collider*> found =
        Physics::OverlapSphere(hitBox->transform().position() - Vector3(0.15f, 0.0f, 0.0f), 0.03f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], box) << "the box's body went along with the fighter";
    EXPECT_EQ(dummy->transform().position(), Vector3(3.0f, 1.2f, 0.0f));
}

TEST_F(PhysicsEvents, BodyMadeOfATriggerFliesThroughAndReportsWhatItPasses)
{
    GameObject* enemy = Fighter("Enemy", {3.0f, 0.0f, 0.0f});
    enemy->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* shot = engine.CreateGameObject("Shot");
    shot->transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* probe = shot->AddComponent<ContactProbe>();
    shot->AddComponent<SphereCollider>()->radius = 0.1f;
    // One step runs while the collider is still solid, so the switch below happens on a shape that
    // is already being simulated.
    Steps(1);
    // What a projectile does just before its first frame: fly, and turn its own collider into a trigger.
    shot->GetComponent<SphereCollider>()->isTrigger = true;
    rb->SetVelocity({10.0f, 0.0f, 0.0f});
    Steps(60);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"TriggerEnter:Enemy", "TriggerExit:Enemy"}));
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-4f) << "nothing held it back";
    // 60 steps of 0.02 s at 10 m/s make 12 m, far beyond the enemy at 3 m.
    EXPECT_NEAR(shot->transform().position().x, 10.0f * Time::kFixedDeltaTime * 60.0f, 0.01f);
    EXPECT_NEAR(enemy->transform().position().x, 3.0f, 1e-4f) << "and it pushed nothing";
}

} // namespace engine
