// Carried weapons in the combat arena: picked up from an item in reach, swung with "Punch", worn by use or
// by hits, broken at the end of the swing that used them up, leaving their broken pieces behind.

#include "CombatTestKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "game/fighters/AudioPlayer.h"
#include "game/fighters/Weapon.h"
#include "game/fighters/WeaponPickup.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using fighterstest::CombatFixture;
using fighterstest::CombatTarget;
using game::DEGENERATETYPE;
using game::UNITSTATE;

namespace
{

// Length of the swing given to each dropped weapon. The waits are set around it: 0.45 s after the
// press the swing still runs, 0.1 s later, at 0.55 s, it is over.
constexpr float kSwingSeconds = 0.5f;

// Gives the arena's fighter a weapon bone and a mixer that can be asked what is playing. A test
// drops an item, picks it up with one "Punch" and swings it with the next, so the same button
// means different things depending on whether a weapon is carried.
struct WeaponWear : CombatFixture
{
    engine::GameObject* bone = nullptr;
    engine::NullAudioBackend* mixer = nullptr;

    void SetUp() override
    {
        CombatFixture::SetUp();
        // The arena's fighter has no weapon bone of its own: give it the right hand.
        bone = engine->CreateGameObject("hand_r", model->transform());
        // The hand model is parented to this bone, and the pieces of a weapon without a model
        // appear near it.
        combat->weaponBone = &bone->transform();

        auto* audio = engine->GetSystem<engine::AudioSystem>();
        mixer = audio->NullBackend();
        engine::GameObject* sounds = Create("AudioPlayer");
        sounds->AddComponent<engine::AudioSource>()->playOnAwake = false;
        auto* player = sounds->AddComponent<game::AudioPlayer>();
        game::AudioItem snap;
        snap.name = "Snap";
        // The clip is pure silence. Weapons ask for the sound by the item name "Snap", while the
        // mixer reports the clip name "SnapClip", which is what BreakSoundPlayed looks for.
        snap.clip = {audio->AddClip(engine::AudioClip("SnapClip", 1, std::vector<float>(22050, 0.0f)))};
        player->AudioList = {snap};
    }

    /// A weapon item at the fighter's feet, with a swing that reaches a target 1 m ahead.
    std::shared_ptr<game::Weapon> DropWeapon(DEGENERATETYPE wear, int uses, bool withModel, float x = 0.0f)
    {
        engine::GameObject* item = Create("WeaponItem");
        item->transform().SetPosition({x, 0.0f, 0.0f});
        auto* pickup = item->AddComponent<game::WeaponPickup>();
        // A reference into the item's own record: what is set here is what the fighter will carry.
        game::Weapon& w = *pickup->weapon;
        w.weaponName = "Bat";
        w.degenerateType = wear;
        w.timesToUse = uses;
        // Without a template name the weapon is carried with no model in the hand.
        if (withModel)
        {
            w.playerHandModel.templateName = "BatModel";
        }
        w.WeaponEndState.templateName = "BatBroken";
        w.breakSound = "Snap";
        w.damageObject.animTrigger = "WeaponSwing";
        w.damageObject.damage = 7;
        w.damageObject.duration = kSwingSeconds;
        w.damageObject.hitSFX = "Clang";
        w.damageObject.CollSize = 1.6f;
        w.damageObject.collDistance = 0.95f;
        w.damageObject.collHeight = 1.1f;
        // Sharing ownership keeps the record readable after the item is gone and the weapon
        // broken, and lets tests compare identity.
        return pickup->weapon;
    }

    /// Walks nowhere: the item lies in reach, so "Punch" picks it up; returns once the fighter is ready.
    void PickUp()
    {
        // Gives the item time to report itself as in range; "Punch" picks up only what has been
        // reported.
        Wait(0.1f);
        Press("Punch");
        Wait(0.4f);
    }

    [[nodiscard]] static int CountNamed(const std::string& name)
    {
        int n = 0;
        // Objects already marked for destruction can still be visited, so they are left out of the
        // count.
        engine::Engine::Get().ForEachObject([&](engine::GameObject& go)
                                            { n += go.name == name && !go.IsDestroyPending() ? 1 : 0; });
        return n;
    }
    [[nodiscard]] bool BreakSoundPlayed() const
    {
        // Lists what is playing at this moment, so ask soon after the break.
        const auto names = mixer->PlayingClipNames();
        return std::find(names.begin(), names.end(), "SnapClip") != names.end();
    }
};

TEST_F(WeaponWear, PickingUpPutsTheItemsVeryRecordInTheFightersHand)
{
    const std::shared_ptr<game::Weapon> weapon = DropWeapon(DEGENERATETYPE::DEGENERATEONUSE, 3, true);
    PickUp();
    // Comparing shared pointers compares addresses, so an equal copy would fail here.
    EXPECT_EQ(combat->currentWeapon, weapon) << "the record configured on the item, not a copy";
    // DropWeapon leaves the inflictor unset; the pick-up fills it in.
    EXPECT_EQ(weapon->damageObject.inflictor.get(), fighter);
    ASSERT_TRUE(weapon->handModelInstance);
    EXPECT_EQ(weapon->handModelInstance->name, "BatModel");
    EXPECT_EQ(weapon->handModelInstance->transform().parent(), &bone->transform());
    EXPECT_EQ(CountNamed("WeaponItem"), 0) << "the item is used up";
    EXPECT_FALSE(combat->itemInRange);
    EXPECT_EQ(State(), UNITSTATE::IDLE);
}

// Runs one table row per weapon. In all rows that break, the breaking swing is the one begun with
// a single use left, whether or not it hits.
TEST_F(WeaponWear, WearsByItsRuleAndBreaksAtTheEndOfTheSwingThatUsedItUp)
{
    struct Case
    {
        const char* name;
        DEGENERATETYPE wear;
        int uses;
        bool withModel;
        // One entry per swing, as in usesAfter: whether the target is there to be hit.
        std::vector<bool> swingHits;
        // Uses left just before each swing ends.
        std::vector<int> usesAfter;
        int breaksOnSwing; // -1: never
        bool breakSound;
    };
    // In the third row 3 uses go to 2 on a hit, stay 2 on a miss, go to 1 on a hit and stay 1 on
    // the last miss, yet that last swing breaks the weapon. A count that starts at 0 stays there
    // and breaks nothing.
    const std::vector<Case> cases = {
        {"worn by use, one use", DEGENERATETYPE::DEGENERATEONUSE, 1, true, {false}, {0}, 0, true},
        {"worn by use, hits or not", DEGENERATETYPE::DEGENERATEONUSE, 3, true, {true, false, true}, {2, 1, 0}, 2, true},
        {"worn by hits: misses keep it, the swing after the last hit breaks it",
         DEGENERATETYPE::DEGENERATEONHIT,
         3,
         true,
         {true, false, true, false},
         {2, 2, 1, 1},
         3,
         false},
        {"worn by hits, without a hand model", DEGENERATETYPE::DEGENERATEONHIT, 1, false, {true}, {0}, 0, false},
        {"worn by hits with no use left never breaks",
         DEGENERATETYPE::DEGENERATEONHIT,
         0,
         true,
         {true, true},
         {0, 0},
         -1,
         false},
    };
    CombatTarget* target = AddTarget(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hand must be empty, or the "Punch" in PickUp would swing the old weapon instead of
        // taking the new one.
        combat->currentWeapon.reset();
        Wait(1.0f); // the pieces of the last case have gone
        const std::shared_ptr<game::Weapon> weapon = DropWeapon(c.wear, c.uses, c.withModel);
        PickUp();
        ASSERT_EQ(combat->currentWeapon, weapon);
        // Taken while the weapon is whole, to see the model vanish later. In the row without a
        // model it is empty from the start.
        const engine::Ref<engine::GameObject> handModel(weapon->handModelInstance);
        for (size_t swing = 0; swing < c.swingHits.size(); ++swing)
        {
            SCOPED_TRACE(testing::Message() << "swing " << swing);
            // An inactive target makes the swing miss without anything being moved.
            target->gameObject()->SetActive(c.swingHits[swing]);
            // All cases share one target, so its hits pile up and only the difference counts for
            // this swing.
            const size_t hitsBefore = target->hits.size();
            Press("Punch");
            EXPECT_EQ(State(), UNITSTATE::USEWEAPON);
            // Late enough for the hit and the wear to have happened, early enough for the weapon
            // to be still in hand.
            Wait(kSwingSeconds - 0.05f);
            EXPECT_EQ(target->hits.size() - hitsBefore, c.swingHits[swing] ? 1u : 0u);
            EXPECT_EQ(weapon->timesToUse, c.usesAfter[swing]);
            EXPECT_EQ(combat->currentWeapon, weapon) << "carried until the swing ends";
            Wait(0.1f);
            // The index is cast to int because -1 compared with an unsigned index would turn into
            // a huge number.
            const bool broken = static_cast<int>(swing) == c.breaksOnSwing;
            EXPECT_EQ(combat->currentWeapon == nullptr, broken);
            EXPECT_EQ(State(), UNITSTATE::IDLE);
            if (broken)
            {
                EXPECT_FALSE(handModel) << "the in-hand model goes";
                EXPECT_EQ(CountNamed("BatBroken"), 1) << "the pieces are left behind";
                EXPECT_EQ(BreakSoundPlayed(), c.breakSound);
            }
            Wait(0.3f);
        }
        if (c.breaksOnSwing < 0)
        {
            EXPECT_EQ(combat->currentWeapon, weapon);
        }
    }
}

// Two hits take the count from 3 to 1; reaching 1 replaces the weapon's hit sound with its break
// sound.
TEST_F(WeaponWear, LastUseOfAWeaponSoundsLikeBreaking)
{
    const std::shared_ptr<game::Weapon> weapon = DropWeapon(DEGENERATETYPE::DEGENERATEONHIT, 3, true);
    PickUp();
    AddTarget(1.0f);
    Press("Punch");
    Wait(1.0f);
    EXPECT_EQ(weapon->damageObject.hitSFX, "Clang") << "two uses left";
    Press("Punch");
    Wait(1.0f);
    EXPECT_EQ(weapon->timesToUse, 1);
    EXPECT_EQ(weapon->damageObject.hitSFX, "Snap") << "the last use's hits sound like breaking";
}

TEST_F(WeaponWear, PiecesOfAWeaponWithoutHandModelLieAtTheWeaponBone)
{
    DropWeapon(DEGENERATETYPE::DEGENERATEONUSE, 1, false);
    PickUp();
    Press("Punch");
    Wait(kSwingSeconds + 0.05f);
    engine::GameObject* pieces = engine::FindGameObject("BatBroken");
    ASSERT_NE(pieces, nullptr);
    // A tolerance instead of equality, since a few steps may pass between the break and this
    // check.
    EXPECT_LT(engine::Vec3::Distance(pieces->transform().position(), bone->transform().position()), 0.3f);
}

TEST_F(WeaponWear, PunchWithAWeaponCarriedSwingsItAndLeavesAnotherItemLying)
{
    const std::shared_ptr<game::Weapon> carried = DropWeapon(DEGENERATETYPE::DEGENERATEONUSE, 3, true);
    PickUp();
    // Dropped after the first pick-up so that "Punch" could not choose it then. At 0.3 it is in
    // reach now.
    DropWeapon(DEGENERATETYPE::DEGENERATEONUSE, 3, true, 0.3f);
    Wait(0.1f);
    ASSERT_TRUE(combat->itemInRange) << "the second item reports itself";
    Press("Punch");
    EXPECT_EQ(State(), UNITSTATE::USEWEAPON);
    Wait(1.0f);
    EXPECT_EQ(combat->currentWeapon, carried);
    // The item still lies there after the whole swing, so the carried weapon took the button press
    // alone.
    EXPECT_EQ(CountNamed("WeaponItem"), 1);
}

} // namespace
