// Props that break under blows and drop items, and units that drop an item when they die.

#include "PropTestKit.h"

#include "engine/physics/Rigidbody.h"
#include "game/enemies/BreakableObject.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/SpawnItemOnDeath.h"
#include "game/fighters/HealthPickup.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/InputManager.h"

#include <vector>

namespace proptest
{
namespace
{
// Counts the objects that bear exactly this name at the moment of the call. It keeps no state, so
// a caller that wants to know what one action created has to count before and after it.
int CountNamed(const std::string& name)
{
    int count = 0;
    engine::Engine::Get().ForEachObject(
        [&](engine::GameObject& go)
        {
            // An object whose destruction has been asked for can still be visited here until the
            // engine removes it. Counting it would hide a new object of the same name behind one
            // that is on its way out.
            if (go.name == name && !go.IsDestroyPending())
            {
                ++count;
            }
        });
    return count;
}
} // namespace

// The fixture shares its name with the component under test. Inside this namespace the plain name
// means the fixture, so the component has to be written game::BreakableObject.
class BreakableObject : public PropArena
{
};

TEST_F(BreakableObject, ASturdyPropShattersAndDropsOnceButSoundsOnEveryHit)
{
    struct Case
    {
        float spawnChance;
        int expectedDrops;
    };
    // With more than one hit, a drop on every blow shows up: at a chance of 100 such a prop would
    // give 12 items where 1 is expected.
    constexpr int kHits = 12;
    for (const Case c : {Case{100.0f, 1}, Case{0.0f, 0}})
    {
        SCOPED_TRACE("spawnChance " + std::to_string(c.spawnChance));
        // The framework has already run SetUp once, so each case first takes that arena down and
        // then builds a new one. Debris and items of the earlier case cannot leak into the counts,
        // and pointers from before this line are dead.
        TearDown();
        SetUp();
        engine::GameObject* prop = engine->CreateGameObject("Post");
        prop->AddComponent<engine::BoxCollider>();
        // destroyOnHit is left at its default here. The loop depends on the prop outliving every
        // hit, because prop and breakable are raw pointers used up to the last check.
        auto* breakable = prop->AddComponent<game::BreakableObject>();
        breakable->hitSFX = "BreakObject";
        breakable->destroyedGO = engine::Prefab{"CrateBroken", {}};
        breakable->spawnItem = engine::Prefab{"HealthItem", {}};
        breakable->spawnChance = c.spawnChance;
        engine->StepSeconds(0.1f);
        int sounds = 0;
        int shatters = 0;
        int drops = 0;
        for (int i = 0; i < kHits; ++i)
        {
            // What a hit leaves behind is counted as it appears; debris and drops do not stay for ever.
            const int emitters = CountNamed("BreakObject");
            const int pieces = CountNamed("CrateBroken");
            const int items = CountOf<game::HealthPickup>();
            breakable->Hit(Blow(2.0f));
            // Only the change across the Hit call is added, with no engine step in between. If one
            // broken crate from the first hit is still there at the second, that blow adds 1 - 1 =
            // 0; pieces that vanish between blows never subtract from the sum.
            sounds += CountNamed("BreakObject") - emitters;
            shatters += CountNamed("CrateBroken") - pieces;
            drops += CountOf<game::HealthPickup>() - items;
            // Blows a fighter's pace apart, so the sound's own repeat limit lets every one be heard.
            engine->StepSeconds(0.1f);
        }
        EXPECT_EQ(drops, c.expectedDrops) << "a prop that stays is no endless item source";
        EXPECT_EQ(shatters, 1) << "a prop that stays shatters once";
        EXPECT_EQ(sounds, kHits) << "every hit is heard";
        EXPECT_TRUE(prop->activeInHierarchy());
        // The test never sets a layer on the prop, so the component itself has to have put it
        // there.
        EXPECT_EQ(prop->layer(), engine::LayerMask::NameToLayer("DestroyableObject")) << "attacks search that layer";
    }
}

TEST_F(BreakableObject, ShippedPropsBreakAtOnceFacingAwayFromTheAttacker)
{
    struct Case
    {
        const char* prop;
        const char* broken;
        float attackerX;
        // The z part of the broken version's forward direction. The prop stands at x = 0, so the
        // sign of attackerX decides it: 2 gives 1, -2 gives -1, and 0 falls in with the positive
        // side.
        float expectedForwardZ;
    };
    const std::vector<Case> cases = {
        {"Crate", "CrateBroken", 2.0f, 1.0f},
        {"Barrel", "BarrelBroken", -2.0f, -1.0f},
        {"Bin", "BinBroken", 0.0f, 1.0f}, // straight above counts as the + side
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prop);
        TearDown();
        SetUp();
        // A Ref reads as null once its object is destroyed, which lets the test ask afterwards
        // whether the prop is gone. A raw pointer would dangle at that check.
        engine::Ref<engine::GameObject> prop = Spawn(c.prop, 0.0f);
        ASSERT_TRUE(prop);
        engine->Step();
        prop->GetComponent<game::BreakableObject>()->Hit(Blow(c.attackerX));
        // The prop's removal takes effect during a step, so the check on the Ref has to come after
        // this one.
        engine->Step();
        EXPECT_FALSE(prop) << "the prop goes with its first hit";
        engine::GameObject* pieces = engine::FindGameObject(c.broken);
        ASSERT_NE(pieces, nullptr) << "its broken version is left behind";
        EXPECT_NEAR(pieces->transform().position().x, 0.0f, 1e-4f);
        EXPECT_NEAR(pieces->transform().forward().z, c.expectedForwardZ, 1e-4f);
    }
}

TEST_F(BreakableObject, ADroppedItemWithABodyIsThrownUp)
{
    engine::GameObject* coin = engine->CreateGameObject("Coin");
    coin->transform().SetPosition({20.0f, 5.0f, 0.0f});
    // The copy thrown from this object takes over its settings. Without gravity the copy keeps its
    // launch speed over the frames that pass before it is measured.
    coin->AddComponent<engine::Rigidbody>()->useGravity = false;
    coin->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};

    // Up in the air, so nothing the drop touches changes its speed.
    engine::GameObject* prop = engine->CreateGameObject("Post");
    prop->transform().SetPosition({0.0f, 3.0f, 0.0f});
    auto* breakable = prop->AddComponent<game::BreakableObject>();
    // The prefab here is a live object instead of a template name. The coin stays in the scene as
    // the source, 20 units away, so that the copy cannot bump into it.
    breakable->spawnItem = engine::Prefab{"", coin};
    breakable->destroyOnHit = true;
    engine->Step();
    breakable->Hit(Blow(2.0f));
    engine->StepFrames(2);

    engine::GameObject* dropped = nullptr;
    // Both the coin and its copy have a Rigidbody, so the drop is found as the body that is not
    // the coin. The prop was given none and cannot be mistaken for it.
    for (engine::Rigidbody* body : engine::FindObjectsOfType<engine::Rigidbody>())
    {
        if (body->gameObject() != coin)
        {
            dropped = body->gameObject();
        }
    }
    ASSERT_NE(dropped, nullptr);
    EXPECT_NEAR(dropped->GetComponent<engine::Rigidbody>()->velocity().y, game::BreakableObject::DropUpSpeed, 0.1f);
}

TEST_F(BreakableObject, ThePlayersPunchBreaksACrate)
{
    auto* input = Spawn("InputManager", 0.0f)->GetComponent<game::InputManager>();
    Spawn("Player0", 0.0f);
    // The fighter faces -x; the crate stands within reach of the jab.
    engine::Ref<engine::GameObject> crate = Spawn("Crate", -0.9f);
    engine->StepSeconds(0.3f);
    // Press and release arrive with no step between them, so the punch must register even though
    // the button is already up when the next frame runs.
    input->OnTouchScreenInputEvent("Punch", game::BUTTONSTATE::PRESS);
    input->OnTouchScreenInputEvent("Punch", game::BUTTONSTATE::RELEASE);
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(crate) << "the jab reaches props on their layer";
    EXPECT_NE(engine::FindGameObject("CrateBroken"), nullptr);
}

class SpawnItemOnDeath : public PropArena
{
};

TEST_F(SpawnItemOnDeath, AUnitDropsOneItemAboveItselfHoweverOftenItIsReportedDead)
{
    engine::GameObject* enemy = Spawn("EnemyPuncher", 3.0f);
    auto* drop = enemy->AddComponent<game::SpawnItemOnDeath>();
    drop->itemToSpawn = engine::Prefab{"HealthItem", {}};
    // With no sight distance the enemy does not set off after anybody, so it still stands where
    // its position is read below.
    enemy->GetComponent<game::EnemyAI>()->sightDistance = 0.0f;
    engine->StepSeconds(0.3f);
    // Read before the killing blow, because the item is measured against the place where the unit
    // was standing when it died.
    const engine::Vector3 at = enemy->transform().position();

    auto* health = enemy->GetComponent<game::HealthSystem>();
    health->SubstractHealth(10000);
    engine->StepFrames(2);
    // The items are counted only after this second report, so a drop for each report would give 2
    // where 1 is expected.
    health->SubstractHealth(5); // a blow on the body reports it dead again
    engine->StepFrames(2);

    const std::vector<game::HealthPickup*> items = engine::FindObjectsOfType<game::HealthPickup>();
    ASSERT_EQ(items.size(), 1u);
    const engine::Vector3 itemAt = items[0]->transform()->position();
    EXPECT_NEAR(itemAt.x, at.x, 0.05f);
    EXPECT_NEAR(itemAt.y, at.y + 1.5f, 0.05f);
}

TEST_F(SpawnItemOnDeath, AnItemWithABodyIsThrownUpAtTheNextPhysicsStep)
{
    engine::GameObject* coin = engine->CreateGameObject("Coin");
    coin->transform().SetPosition({20.0f, 5.0f, 0.0f});
    coin->AddComponent<engine::Rigidbody>()->useGravity = false;
    coin->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};

    // The unit has neither health nor AI. The message sent below is all that sets off the drop,
    // which keeps the throw apart from the way a fighter dies.
    engine::GameObject* unit = engine->CreateGameObject("Unit");
    auto* drop = unit->AddComponent<game::SpawnItemOnDeath>();
    drop->itemToSpawn = engine::Prefab{"", coin};
    drop->spawnUpForce = 3.0f;
    engine->Step();
    unit->SendMessage("Death");
    // The upward speed is applied at a physics step, so the velocity can be read only after frames
    // have run.
    engine->StepFrames(2);

    int thrown = 0;
    for (engine::Rigidbody* body : engine::FindObjectsOfType<engine::Rigidbody>())
    {
        if (body->gameObject() != coin)
        {
            // Counting the bodies guards the speed check in this loop: with no drop at all the
            // loop would check nothing and pass.
            ++thrown;
            EXPECT_NEAR(body->velocity().y, 3.0f, 0.1f);
        }
    }
    EXPECT_EQ(thrown, 1);
}

} // namespace proptest
