// Projectiles released at the fighter's weapon: they fly straight along the facing, hurt the enemies they
// pass (only the first with destroyOnHit), pass through everything else, and carry the weapon's record, or
// their template's own when no weapon is carried.

#include "FightersTestKit.h"
#include "tests/fixtures/fighters/CombatTarget.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/fighters/Projectile.h"
#include "game/fighters/ProjectileSpawnPos.h"
#include "game/fighters/Weapon.h"

#include <string>
#include <vector>

namespace game
{
namespace
{

using fighterstest::CombatTarget;

// Stands up a thrower with a hand bone as launch point, builds targets with Target and fires with
// Release. The object under test is the Projectile component on the returned shot; nothing moves
// until the engine is stepped. In these tests DIRECTION::Left flies towards positive x and Right
// towards negative x.
struct WeaponProjectile : fighterstest::FightersFixture
{
    engine::GameObject* thrower = nullptr;
    engine::GameObject* bone = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        thrower = Create("Fighter");
        bone = engine->CreateGameObject("hand_r", &thrower->transform());
        // With the thrower at height 0, shots leave at y 1.2, inside the target boxes, which reach
        // from 0 to 1.8.
        bone->transform().localPosition = {0.0f, 1.2f, 0.0f};
    }

    /// A damageable box standing at world x, tagged as given.
    CombatTarget* Target(float x, const std::string& tag = "Enemy")
    {
        engine::GameObject* go = Create(tag + "Target");
        go->tag = tag;
        go->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
        go->transform().SetPosition({x, 0.0f, 0.0f});
        auto* box = go->AddComponent<engine::BoxCollider>();
        // Height 1.8 around a centre at 0.9 puts the box's bottom at the object's own position. A
        // width of 0.6 puts the near face 0.3 before x: for a target at 3.0, at 2.7.
        box->size = {0.6f, 1.8f, 0.6f};
        box->center = {0.0f, 0.9f, 0.0f};
        return go->AddComponent<CombatTarget>();
    }

    Projectile* Release(DIRECTION facing, const Weapon* weapon = nullptr)
    {
        // The bone gives only the starting place, so the thrower is passed separately for the
        // damage record to name it.
        engine::GameObject* shot = Projectile::Release("Projectile", bone->transform(), facing, weapon, thrower);
        return shot != nullptr ? shot->GetComponent<Projectile>() : nullptr;
    }
};

TEST_F(WeaponProjectile, FliesAlongTheFacingAndHurtsOnlyTheFirstEnemyItPasses)
{
    struct Case
    {
        DIRECTION facing;
        float sign;
    };
    for (const Case c : {Case{DIRECTION::Left, 1.0f}, Case{DIRECTION::Right, -1.0f}})
    {
        SCOPED_TRACE(testing::Message() << "facing " << static_cast<int>(c.facing));
        // The bystander stands nearest, so the shot must get through it at 1.5 to reach the first
        // enemy at 3.0.
        CombatTarget* bystander = Target(1.5f * c.sign, "Untagged");
        CombatTarget* first = Target(3.0f * c.sign);
        CombatTarget* second = Target(4.5f * c.sign);
        CombatTarget* behind = Target(-2.0f * c.sign);
        // The boxes were placed by writing transforms; this brings the physics world up to date
        // before the shot flies.
        engine::Physics::SyncTransforms();
        Projectile* p = Release(c.facing);
        ASSERT_NE(p, nullptr);
        // The shot destroys itself on its hit. A Ref turns false then, which a raw pointer could
        // not show.
        const engine::Ref<engine::GameObject> shot(p->gameObject());
        EXPECT_EQ(shot->transform().position(), bone->transform().position());
        engine->Step();
        EXPECT_NEAR(shot->transform().forward().x, 0.0f, 1e-5f);
        // Travel is along x while forward() lies on z, so the flight direction cannot be read from
        // the forward vector.
        EXPECT_NEAR(shot->transform().forward().z, c.sign, 1e-5f) << "turned half about y when flying right";

        engine->StepSeconds(1.0f);
        EXPECT_TRUE(bystander->hits.empty()) << "only objects tagged Enemy are hurt";
        EXPECT_TRUE(behind->hits.empty());
        EXPECT_EQ(first->hits.size(), 1u);
        EXPECT_TRUE(second->hits.empty()) << "the shipped projectile goes at its first hit";
        EXPECT_FALSE(shot);
        // Leftovers would spoil the second facing: the first round's "behind" target at -2 would
        // take the hit meant for the enemy at -3.
        for (CombatTarget* t : {bystander, first, second, behind})
        {
            engine::Destroy(t->gameObject());
        }
        engine->Step();
    }
}

TEST_F(WeaponProjectile, CarriesTheWeaponsRecordOrItsTemplatesOwn)
{
    Weapon gun;
    gun.damageObject.animTrigger = "WeaponShoot";
    gun.damageObject.damage = 33;
    gun.damageObject.inflictor = thrower;
    struct Case
    {
        const Weapon* weapon;
        int damage;
    };
    // The gun's record must win with 33; without a weapon the template's own 12 applies.
    for (const Case c : {Case{&gun, 33}, Case{nullptr, 12}})
    {
        SCOPED_TRACE(c.weapon != nullptr ? "weapon carried" : "no weapon");
        CombatTarget* target = Target(2.0f);
        engine::Physics::SyncTransforms();
        Projectile* p = Release(DIRECTION::Left, c.weapon);
        ASSERT_NE(p, nullptr);
        // The test sets no inflictor for the weaponless case, so there it has to come from the
        // thrower given to Release.
        EXPECT_EQ(p->damage.inflictor.get(), thrower) << "victims are pushed away from the thrower";
        engine->StepSeconds(0.5f);
        ASSERT_EQ(target->hits.size(), 1u);
        EXPECT_EQ(target->hits[0].damage, c.damage);
        engine::Destroy(target->gameObject());
        engine->Step();
    }
}

TEST_F(WeaponProjectile, WithoutDestroyOnHitItHurtsEveryEnemyOnItsWay)
{
    CombatTarget* a = Target(2.0f);
    CombatTarget* b = Target(3.5f);
    engine::Physics::SyncTransforms();
    Projectile* p = Release(DIRECTION::Left);
    // Set before the first step, so the contact with the nearer enemy already finds it false.
    p->destroyOnHit = false;
    engine->StepSeconds(0.6f);
    EXPECT_EQ(a->hits.size(), 1u);
    EXPECT_EQ(b->hits.size(), 1u);
}

TEST_F(WeaponProjectile, LeavesFromTheSpawnMarkerInsideTheWeapon)
{
    // The marker sits two levels below the bone, under the gun, so looking at the bone's direct
    // children would not find it.
    engine::GameObject* gun = engine->CreateGameObject("Gun", &bone->transform());
    engine::GameObject* muzzle = engine->CreateGameObject("Muzzle", &gun->transform());
    muzzle->transform().localPosition = {0.4f, 0.1f, 0.0f};
    muzzle->AddComponent<ProjectileSpawnPos>();
    Projectile* p = Release(DIRECTION::Left);
    ASSERT_NE(p, nullptr);
    // Compared before any step, while the shot has not yet moved.
    EXPECT_EQ(p->transform()->position(), muzzle->transform().position());
}

} // namespace
} // namespace game
