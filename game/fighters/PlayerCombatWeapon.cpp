// The weapon side of PlayerCombat: the item in reach, the two-step pick-up, the swing that replaces the punch
// while a weapon is carried, and the break once the weapon is worn out. Sounds go through GlobalAudioPlayer.

#include "game/fighters/PlayerCombat.h"

#include "engine/core/Time.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/UnitAnimator.h"
#include "game/fighters/Weapon.h"

namespace game
{

namespace
{
/// The pick-up: the item changes hands at the first delay, the fighter is ready again at the second.
constexpr float kPickupHandOverDelay = 0.2f;
constexpr float kPickupReadyDelay = 0.3f;
} // namespace

void PlayerCombat::ItemInRange(engine::GameObject* item)
{
    itemInRange = item;
}

void PlayerCombat::ItemOutOfRange(engine::GameObject* item)
{
    // Only the item remembered: walking away from another one in reach leaves it.
    if (itemInRange.get() == item)
    {
        itemInRange.reset();
    }
}

void PlayerCombat::interactWithItem()
{
    if (!itemInRange)
    {
        return;
    }
    if (animator)
    {
        animator->SetAnimatorTrigger("Pickup");
    }
    SetState(UNITSTATE::PICKUPITEM);
    SetVelocity(engine::Vec3::zero);
    Invoke("Ready", kPickupReadyDelay);
    Invoke("pickupItem", kPickupHandOverDelay);
}

void PlayerCombat::pickupItem()
{
    if (engine::GameObject* item = itemInRange.get())
    {
        item->SendMessage("OnPickup", gameObject());
    }
}

void PlayerCombat::equipWeapon(const std::shared_ptr<Weapon>& w)
{
    if (!w)
    {
        return;
    }
    currentWeapon = w;
    w->Equip(gameObject(), weaponBone.get());
}

void PlayerCombat::useCurrentWeapon()
{
    const std::shared_ptr<Weapon> weapon = currentWeapon;
    if (!weapon)
    {
        return;
    }
    SetState(UNITSTATE::USEWEAPON);
    TurnToDir(currentDirection);
    SetVelocity(engine::Vec3::zero);

    DamageObject& d = weapon->damageObject;
    lastAttackInput = "WeaponAttack";
    lastAttackTime = engine::Time::time();
    lastAttack = &d;
    // The record stays readable (the next press's combo window, a late impact) after the weapon breaks.
    lastAttackWeapon = weapon;
    d.inflictor = gameObject();
    lastAttackDirection = currentDirection;

    if (!d.animTrigger.empty() && animator)
    {
        animator->SetAnimatorTrigger(d.animTrigger);
    }
    GlobalAudioPlayer::PlaySFX(weapon->useSound);
    Invoke("Ready", d.duration);

    // A swing never chains: the weapon breaks at the end of the swing that used it up.
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONUSE)
    {
        weapon->useWeapon();
        if (weapon->timesToUse == 0)
        {
            StartCoroutine(destroyCurrentWeapon(d.duration), "destroyCurrentWeapon");
        }
    }
    else if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONHIT && weapon->timesToUse == 1)
    {
        StartCoroutine(destroyCurrentWeapon(d.duration), "destroyCurrentWeapon");
    }
}

engine::Routine PlayerCombat::destroyCurrentWeapon(float delay)
{
    const std::shared_ptr<Weapon> weapon = currentWeapon;
    co_await engine::WaitSeconds(delay);
    if (!weapon)
    {
        co_return;
    }
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONUSE)
    {
        GlobalAudioPlayer::PlaySFX(weapon->breakSound);
    }
    weapon->BreakWeapon();
    weapon->RemoveHandModel();
    if (currentWeapon == weapon)
    {
        currentWeapon.reset();
    }
}

void PlayerCombat::PlaySound(const std::string& sfxName, const engine::Vector3& position) const
{
    GlobalAudioPlayer::PlaySFXAtPosition(sfxName, position);
}

} // namespace game
