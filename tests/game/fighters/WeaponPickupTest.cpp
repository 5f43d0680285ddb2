// Items lying in the level: a weapon item tells the fighter when it comes within reach and when it leaves,
// a health item heals whoever touches it and is used up, and both find a fighter spawned after them.

#include "FightersTestKit.h"

#include "engine/core/Log.h"
#include "game/fighters/HealthPickup.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/WeaponPickup.h"

#include <string>
#include <vector>

namespace game
{
namespace
{

/// Stands in for the fighter's combat: remembers the item messages it receives, in order.
class ItemMessageLog : public engine::Behaviour
{
public:
    // The function-local static registers the type on the first call and returns the same info
    // afterwards, so registration happens once however often the type is asked for.
    static const engine::TypeInfo& StaticType()
    {
        static const engine::TypeInfo& info = engine::TypeRegistry::RegisterComponent<ItemMessageLog>("ItemMessageLog");
        return info;
    }
    const engine::TypeInfo& Type() const override { return StaticType(); }

    std::vector<std::string> received;
    void ItemInRange(engine::GameObject* item) { received.push_back("in " + item->name); }
    void ItemOutOfRange(engine::GameObject* item) { received.push_back("out " + item->name); }

    static void Reflect(engine::TypeBuilder<ItemMessageLog>& t)
    {
        // Registering the two methods as operations makes them reachable by name, so these strings
        // must match the messages the item sends.
        t.Operation("ItemInRange", &ItemMessageLog::ItemInRange)
            .Operation("ItemOutOfRange", &ItemMessageLog::ItemOutOfRange);
    }
};

struct WeaponPickupTest : fighterstest::FightersFixture
{
    engine::GameObject* Player(const std::string& name, float x)
    {
        engine::GameObject* p = Create(name);
        // Nothing else set here marks the object as a fighter, so the items have to recognise it
        // by this tag.
        p->tag = "Player";
        p->transform().SetPosition({x, 0.0f, 0.0f});
        return p;
    }

    engine::GameObject* Item(const std::string& name, float x)
    {
        engine::GameObject* item = Create(name);
        item->transform().SetPosition({x, 0.0f, 0.0f});
        return item;
    }
};

using Messages = std::vector<std::string>;

TEST_F(WeaponPickupTest, TellsTheFighterWhenItComesWithinReachAndWhenItLeaves)
{
    engine::GameObject* fighter = Player("Fighter", 5.0f);
    auto* log = fighter->AddComponent<ItemMessageLog>();
    Item("Bat", 0.0f)->AddComponent<WeaponPickup>();
    // Each row lists the whole log so far, not just what is new. Going from 0.6 to 0.2 stays
    // within reach and adds nothing, 1.5 adds one "out", and -0.5 shows that reach also counts on
    // the other side and that the item can be entered again.
    const struct
    {
        float x;
        Messages expected;
    } walk[] = {
        {5.0f, {}},
        {0.6f, {"in Bat"}},
        {0.2f, {"in Bat"}},
        {1.5f, {"in Bat", "out Bat"}},
        {3.0f, {"in Bat", "out Bat"}},
        {-0.5f, {"in Bat", "out Bat", "in Bat"}},
    };
    for (const auto& step : walk)
    {
        SCOPED_TRACE(testing::Message() << "fighter at " << step.x);
        fighter->transform().SetPosition({step.x, 0.0f, 0.0f});
        // Several frames at the same spot would expose a message sent per frame instead of once
        // per crossing.
        engine->StepFrames(3);
        EXPECT_EQ(log->received, step.expected);
    }
}

TEST_F(WeaponPickupTest, ItemsPlacedBeforeTheFighterFindItOnceItIsSpawned)
{
    Item("Bat", 0.0f)->AddComponent<WeaponPickup>();
    auto* health = Item("Medkit", 0.0f)->AddComponent<HealthPickup>();
    health->RestoreHP = 4;
    engine->StepSeconds(1.0f); // a cut-scene plays; there is no fighter yet

    engine::GameObject* fighter = Player("Fighter", 0.3f);
    auto* log = fighter->AddComponent<ItemMessageLog>();
    auto* hp = fighter->AddComponent<HealthSystem>();
    hp->CurrentHp = 10;
    // The item is destroyed during the steps below, after which its component pointer must not be
    // used; the Ref can still be asked.
    const engine::Ref<engine::GameObject> medkit(health->gameObject());
    engine->StepFrames(2);
    EXPECT_EQ(log->received, Messages{"in Bat"});
    // 10 plus the restored 4.
    EXPECT_EQ(hp->CurrentHp, 14);
    EXPECT_FALSE(medkit);
}

TEST_F(WeaponPickupTest, HealthItemIsUsedUpByWhoeverTouchesItEvenAtFullHealth)
{
    struct Case
    {
        const char* name;
        int hp;
        int restore;
        float distance;
        bool hasHealth;
        int hpAfter;
        bool consumed;
        bool warned;
    };
    // Wounded gives 8 + 5 = 13, while 18 + 5 = 23 is cut to 20, the default maximum, as MaxHp is
    // not set here. Reach ends somewhere between 0.9 and 1.2. A fighter without health still uses
    // the item up, but a warning is logged.
    const Case cases[] = {
        {"at full health", 20, 5, 0.5f, true, 20, true, false},
        {"wounded", 8, 5, 0.5f, true, 13, true, false},
        {"heals up to the maximum", 18, 5, 0.9f, true, 20, true, false},
        {"out of reach", 8, 5, 1.2f, true, 8, false, false},
        {"without a health component", 0, 5, 0.5f, false, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The item lies at x 10, so adding the distance puts the fighter exactly that far away.
        engine::GameObject* fighter = Player("Hero", 10.0f + c.distance);
        HealthSystem* health = nullptr;
        if (c.hasHealth)
        {
            health = fighter->AddComponent<HealthSystem>();
            health->CurrentHp = c.hp;
        }
        auto* item = Item("Medkit", 10.0f)->AddComponent<HealthPickup>();
        item->RestoreHP = c.restore;
        const engine::Ref<engine::GameObject> itemObject(item->gameObject());
        engine::LogCapture log;
        engine->StepFrames(2);
        if (health != nullptr)
        {
            EXPECT_EQ(health->CurrentHp, c.hpAfter);
        }
        EXPECT_EQ(!itemObject, c.consumed);
        EXPECT_EQ(log.Contains("Hero has no health component"), c.warned);
        engine::Destroy(fighter);
        // Only the out-of-reach item is still there. Left in place, it would lie 0.5 from the next
        // case's fighter and spoil that result.
        if (itemObject)
        {
            engine::Destroy(itemObject.get());
        }
        engine->Step();
    }
}

// Both fighters stand 0.4 from the item, on opposite sides, and both must go from 1 to 1 + 2 = 3:
// the amount is neither split nor given only to the first one found.
TEST_F(WeaponPickupTest, HealthItemServesEveryFighterInReachInTheSameFrame)
{
    auto* a = Player("A", 0.4f)->AddComponent<HealthSystem>();
    auto* b = Player("B", -0.4f)->AddComponent<HealthSystem>();
    a->CurrentHp = 1;
    b->CurrentHp = 1;
    Item("Medkit", 0.0f)->AddComponent<HealthPickup>()->RestoreHP = 2;
    engine->StepFrames(2);
    EXPECT_EQ(a->CurrentHp, 3);
    EXPECT_EQ(b->CurrentHp, 3);
}

TEST_F(WeaponPickupTest, ShippedItemsLoadAndHealWithTheirEffect)
{
    auto* health = Player("Hero", 0.0f)->AddComponent<HealthSystem>();
    // Raised above the default of 20, which would otherwise cap the healing and hide the amount
    // the template restores.
    health->MaxHp = 100;
    health->CurrentHp = 50;
    for (const char* name : {"WeaponPickupBat", "WeaponPickupBottle", "WeaponPickupGun", "Projectile", "HitEffect",
                             "GameCamera", "AudioPlayer"})
    {
        SCOPED_TRACE(name);
        engine::GameObject* go = engine->InstantiateTemplate(name);
        ASSERT_NE(go, nullptr);
        // Moved far from the hero at x 0, so that the health item below is the only one that can
        // act on him.
        go->transform().SetPosition({50.0f, 0.0f, 0.0f});
    }
    engine::GameObject* item = engine->InstantiateTemplate("HealthItem");
    ASSERT_NE(item, nullptr);
    engine->StepFrames(2);
    // The template itself supplies the 20 points that lift 50 to 70; the test sets no amount.
    EXPECT_EQ(health->CurrentHp, 70);
    EXPECT_NE(engine::FindGameObject("HealGlint"), nullptr) << "the item's effect is spawned where it lay";
}

} // namespace
} // namespace game
