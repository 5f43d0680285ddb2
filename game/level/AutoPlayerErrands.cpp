#include "game/level/AutoPlayerErrands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/enemies/BreakableObject.h"
#include "game/fighters/HealthPickup.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/WeaponPickup.h"

#include <cmath>

namespace game
{
namespace
{

constexpr float kHurtShare = 0.7f;        ///< below this share of full health a health item is worth a walk
constexpr float kBadlyHurtShare = 0.35f;  ///< below this share it is worth a walk even with enemies close
constexpr float kItemSight = 9.0f;        ///< metres within which an item or a prop is noticed
constexpr float kSafeDistance = 2.5f;     ///< metres: no enemy this close, so there is time to walk away
constexpr float kItemReach = 0.6f;        ///< metres from a health item that take it (its own range is 1 m)
constexpr float kPropReach = 1.0f;        ///< metres along x from a prop's centre where a punch breaks it
constexpr float kWeaponReachShare = 0.8f; ///< of a weapon's pick-up range: close enough to press punch
constexpr float kErrandSeconds = 6.0f;    ///< game seconds an errand may take before it is dropped
constexpr float kPauseSeconds = 8.0f;     ///< game seconds before a dropped errand is looked for again

/// The nearest of `items` (anything with a transform) within kItemSight of `at`, or null.
template <class T> T* Nearest(const std::vector<T*>& items, const engine::Vector3& at)
{
    T* nearest = nullptr;
    float best = kItemSight;
    for (T* item : items)
    {
        const engine::Vector3 p = item->transform()->position();
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        if (d < best)
        {
            best = d;
            nearest = item;
        }
    }
    return nearest;
}

} // namespace

Errand AutoPlayerErrands::Next(engine::GameObject& fighter, const engine::Vector3& at, float nearestEnemy, float now)
{
    Errand errand;
    if (now >= pausedUntil)
    {
        const auto* health = fighter.GetComponent<HealthSystem>();
        const float share = health != nullptr && health->MaxHp > 0
                                ? static_cast<float>(health->CurrentHp) / static_cast<float>(health->MaxHp)
                                : 1.0f;
        const bool isSafe = nearestEnemy > kSafeDistance;
        errand = ForHealth(at, share, isSafe);
        if (errand.kind == Errand::Kind::None)
        {
            errand = ForWeapon(fighter, at, isSafe);
        }
    }
    if (errand.kind == Errand::Kind::None)
    {
        since = -1.0f;
        return errand;
    }
    if (since < 0.0f)
    {
        since = now;
    }
    else if (now - since > kErrandSeconds)
    {
        // Walked too long without getting there.
        Abandon(now);
        return Errand{};
    }
    return errand;
}

void AutoPlayerErrands::Abandon(float now)
{
    since = -1.0f;
    pausedUntil = now + kPauseSeconds;
}

Errand AutoPlayerErrands::ForHealth(const engine::Vector3& at, float share, bool isSafe)
{
    if (share >= kHurtShare || (!isSafe && share >= kBadlyHurtShare))
    {
        return Errand{};
    }
    if (const HealthPickup* item = Nearest(engine::FindObjectsOfType<HealthPickup>(), at))
    {
        return Errand{Errand::Kind::WalkOnto, item->transform()->position(), kItemReach};
    }
    // Nothing lying about: a crate or a barrel close by may hold some.
    const BreakableObject* prop = isSafe ? Nearest(engine::FindObjectsOfType<BreakableObject>(), at) : nullptr;
    return prop != nullptr ? Errand{Errand::Kind::PunchBeside, prop->transform()->position(), kPropReach} : Errand{};
}

Errand AutoPlayerErrands::ForWeapon(engine::GameObject& fighter, const engine::Vector3& at, bool isSafe)
{
    const auto* combat = fighter.GetComponent<PlayerCombat>();
    if (!isSafe || combat == nullptr || combat->GetCurrentWeapon())
    {
        return Errand{};
    }
    const WeaponPickup* weapon = Nearest(engine::FindObjectsOfType<WeaponPickup>(), at);
    return weapon != nullptr
               ? Errand{Errand::Kind::PickUp, weapon->transform()->position(), weapon->pickUpRange * kWeaponReachShare}
               : Errand{};
}

} // namespace game
