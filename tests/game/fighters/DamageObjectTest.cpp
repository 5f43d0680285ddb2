/*
 * Checks the record that describes one blow: what its constructor fills in, how scene JSON sets it
 * field by field, and how a victim receives it. TestAttacker holds a reflected list of records so
 * that a scene can fill them, while TestVictim turns each record it is hit with into a line of
 * text that a test can compare. One helper holds the expected defaults and serves both the
 * constructor test and the empty JSON entry.
 */
#include "game/fighters/DamageObject.h"

#include "game/fighters/IDamagable.h"
#include "tests/game/fighters/FightersTestKit.h"

#include <string>
#include <vector>

namespace game
{
namespace
{

/// An attacker's configuration as content sets it, and a victim that keeps what it was hit with.
class TestAttacker : public engine::Behaviour
{
    INK_COMPONENT(TestAttacker)
public:
    std::vector<DamageObject> attacks;
    // The name given here is the key under which the scene JSON below lists its records.
    static void Reflect(engine::TypeBuilder<TestAttacker>& t) { t.Field("attacks", &TestAttacker::attacks); }
};
INK_REGISTER_COMPONENT(TestAttacker)

class TestVictim : public engine::Behaviour, public IDamagable<DamageObject>
{
    INK_COMPONENT(TestVictim)
public:
    std::vector<std::string> hits;
    void Hit(const DamageObject& d) override
    {
        // The line is built as a new string at the moment of the hit, so later changes to the
        // record do not alter it. A record without an inflictor reads "by nobody" instead of
        // following an empty reference.
        hits.push_back(d.hitSFX + " by " + (d.inflictor ? d.inflictor->name : std::string("nobody")));
    }
};
INK_REGISTER_COMPONENT(TestVictim)

void ExpectDefaultsBesideDamageAndInflictor(const DamageObject& d)
{
    // Damage and inflictor are left to the callers because they differ: 7 and an attacker from the
    // constructor, 0 and none from an empty JSON entry.
    EXPECT_EQ(d.animTrigger, "");
    EXPECT_FLOAT_EQ(d.duration, 1.0f);
    EXPECT_FLOAT_EQ(d.comboResetTime, 0.5f);
    EXPECT_FLOAT_EQ(d.forwardForce, 0.0f);
    EXPECT_FLOAT_EQ(d.knockBackForce, 0.0f);
    EXPECT_EQ(d.hitSFX, "");
    EXPECT_FALSE(d.knockDown);
    EXPECT_FALSE(d.slowMotionEffect);
    EXPECT_FALSE(d.DefenceOverride);
    EXPECT_FALSE(d.isGroundAttack);
    EXPECT_EQ(d.animationClip, "");
    EXPECT_FLOAT_EQ(d.animationSpeed, 1.0f);
    EXPECT_FLOAT_EQ(d.CollSize, 0.0f);
    EXPECT_FLOAT_EQ(d.collDistance, 0.0f);
    EXPECT_FLOAT_EQ(d.collHeight, 0.0f);
    EXPECT_FLOAT_EQ(d.hitTime, 0.0f);
}

using DamageObjectTest = fighterstest::FightersFixture;

TEST_F(DamageObjectTest, TheConstructorStoresDamageAndInflictorAndDefaultsTheRest)
{
    engine::GameObject* attacker = Create("Attacker");
    const DamageObject d(7, attacker);
    EXPECT_EQ(d.damage, 7);
    EXPECT_EQ(d.inflictor.get(), attacker);
    ExpectDefaultsBesideDamageAndInflictor(d);
}

TEST_F(DamageObjectTest, ContentSetsFieldsByNameAndLeavesTheOthersAtTheirDefaults)
{
    std::string error;
    ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(R"({"objects": [{"name": "Thug", "components": [
        {"type": "TestAttacker", "attacks": [
            {"animTrigger": "Punch1", "damage": 3, "hitSFX": "PunchHit", "CollSize": 1.2, "collDistance": 0.8,
             "collHeight": 1.1, "DefenceOverride": true, "inflictor": {"ref": "Thug"}},
            {}]}]}]})"),
                                      "inline.json", &error))
        << error;
    auto* attacker = engine::FindGameObject("Thug")->GetComponent<TestAttacker>();
    // The checks below index both entries, so a wrong count has to end the test here.
    ASSERT_EQ(attacker->attacks.size(), 2u);
    const DamageObject& punch = attacker->attacks[0];
    EXPECT_EQ(punch.animTrigger, "Punch1");
    EXPECT_EQ(punch.damage, 3);
    EXPECT_EQ(punch.hitSFX, "PunchHit");
    EXPECT_FLOAT_EQ(punch.CollSize, 1.2f);
    EXPECT_FLOAT_EQ(punch.collDistance, 0.8f);
    EXPECT_FLOAT_EQ(punch.collHeight, 1.1f);
    EXPECT_TRUE(punch.DefenceOverride);
    // The JSON reference names the very object that carries the component, so it must resolve to
    // the attacker's own object.
    EXPECT_EQ(punch.inflictor.get(), attacker->gameObject());

    const DamageObject& empty = attacker->attacks[1];
    EXPECT_EQ(empty.damage, 0);
    EXPECT_FALSE(empty.inflictor);
    ExpectDefaultsBesideDamageAndInflictor(empty);
}

TEST_F(DamageObjectTest, VictimsAreFoundThroughTheInterfaceAndSeeTheAttackersLaterWrites)
{
    engine::GameObject* thug = Create("Thug");
    engine::GameObject* player = Create("Player");
    player->AddComponent<TestVictim>();
    DamageObject weaponHit(2, thug);
    weaponHit.hitSFX = "BatHit";

    // The lookup asks for the interface type, not TestVictim, so an attacker needs no knowledge of
    // the concrete victim class.
    auto* victim = player->GetComponent<IDamagable<DamageObject>>();
    ASSERT_NE(victim, nullptr);
    victim->Hit(weaponHit);
    // The record belongs to the attacker: a new wielder and sound reach the next victim.
    weaponHit.inflictor = player;
    // The same record is changed and sent again. The first line must stay "BatHit by Thug" while
    // the second shows both new values.
    weaponHit.hitSFX = "BatHit2";
    victim->Hit(weaponHit);
    EXPECT_EQ(player->GetComponent<TestVictim>()->hits,
              (std::vector<std::string>{"BatHit by Thug", "BatHit2 by Player"}));

    EXPECT_EQ(thug->GetComponent<IDamagable<DamageObject>>(), nullptr) << "an object without a victim is skipped";
}

} // namespace
} // namespace game
