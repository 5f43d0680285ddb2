/*
 * Watches the distance to the listed fighters and offers the item to one of them at a time.
 * LateUpdate sends ItemInRange or ItemOutOfRange with this object as argument, and playerinRange
 * remembers that an offer stands. OnPickup then spawns the effect, plays the sound, hands over the
 * weapon and destroys the item.
 */
#include "game/fighters/WeaponPickup.h"

#include "engine/core/Engine.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/PlayerLookup.h"

namespace game
{

void WeaponPickup::Start()
{
    PlayerLookup::Collect(Players);
}

void WeaponPickup::LateUpdate()
{
    PlayerLookup::RefreshIfNoneExist(Players);
    const engine::Vector3 here = transform()->position();
    for (const engine::Ref<engine::GameObject>& candidate : Players)
    {
        engine::GameObject* player = candidate.get();
        if (player == nullptr)
        {
            continue;
        }
        const float d = engine::Vec3::Distance(player->transform().position(), here);
        // The playerinRange test keeps the message from repeating every frame. With a range of
        // 1.0, a fighter at 0.9 m gets the offer, one at 1.1 m ends it, and exactly 1.0 m changes
        // nothing.
        if (d < pickUpRange && !playerinRange)
        {
            playerinRange = player;
            player->SendMessage("ItemInRange", gameObject());
            return;
        }
        if (d > pickUpRange && playerinRange)
        {
            player->SendMessage("ItemOutOfRange", gameObject());
            playerinRange.reset();
        }
    }
}

void WeaponPickup::OnPickup(engine::GameObject* player)
{
    // The item is gone at the end of this frame; a second request meanwhile finds nothing to take.
    if (gameObject()->IsDestroyPending())
    {
        return;
    }
    if (pickupEffect)
    {
        engine::Instantiate(pickupEffect, transform()->position(), engine::Quat::identity);
    }
    GlobalAudioPlayer::PlaySFX(SFX);
    GiveWeaponToPlayer(player);
    engine::Destroy(gameObject());
}

// Does not remove the item itself, so calling this operation without OnPickup leaves the pickup in
// the level. A null fighter, or one without PlayerCombat, receives nothing.
void WeaponPickup::GiveWeaponToPlayer(engine::GameObject* player)
{
    if (player == nullptr)
    {
        return;
    }
    if (PlayerCombat* combat = player->GetComponent<PlayerCombat>())
    {
        combat->equipWeapon(weapon);
    }
}

void WeaponPickup::Reflect(engine::TypeBuilder<WeaponPickup>& t)
{
    t.Field("weapon", &WeaponPickup::weapon)
        .Field("SFX", &WeaponPickup::SFX)
        .Field("pickupEffect", &WeaponPickup::pickupEffect)
        .Field("pickUpRange", &WeaponPickup::pickUpRange)
        .Field("Players", &WeaponPickup::Players)
        .Field("playerinRange", &WeaponPickup::playerinRange)
        .Operation("OnPickup", &WeaponPickup::OnPickup)
        .Operation("GiveWeaponToPlayer", &WeaponPickup::GiveWeaponToPlayer);
}

INK_REGISTER_COMPONENT(WeaponPickup)

} // namespace game
