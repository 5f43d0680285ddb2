/*
 * Checks the distance to each known fighter in LateUpdate and, on contact, heals, spawns the
 * effect, plays the sound and destroys the item. The fighter list is filled in Start and refreshed
 * before each check.
 */
#include "game/fighters/HealthPickup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/PlayerLookup.h"

namespace game
{

void HealthPickup::Start()
{
    PlayerLookup::Collect(Players);
}

void HealthPickup::LateUpdate()
{
    PlayerLookup::RefreshIfNoneExist(Players);
    const engine::Vector3 here = transform()->position();
    for (const engine::Ref<engine::GameObject>& candidate : Players)
    {
        engine::GameObject* player = candidate.get();
        // The comparison is strict: at a range of 1.0, a fighter exactly 1.0 away does not take
        // the item. Destroyed fighters read as null and are skipped.
        if (player != nullptr && engine::Vec3::Distance(player->transform().position(), here) < pickUpRange)
        {
            AddHealthToPlayer(player);
        }
    }
}

void HealthPickup::AddHealthToPlayer(engine::GameObject* player)
{
    if (player == nullptr)
    {
        return;
    }
    if (HealthSystem* health = player->GetComponent<HealthSystem>())
    {
        health->AddHealth(RestoreHP);
    }
    else
    {
        // A missing health component only logs a warning; the item is still used up.
        engine::Log::Warning("game", player->name + " has no health component");
    }
    if (pickupEffect)
    {
        engine::Instantiate(pickupEffect, transform()->position(), engine::Quat::identity);
    }
    // The sound gets an object under the audio player's root, not under this item, so destroying
    // the item next does not cut it off.
    GlobalAudioPlayer::PlaySFXAtPosition(pickupSFX, transform()->position());
    engine::Destroy(gameObject());
}

void HealthPickup::Reflect(engine::TypeBuilder<HealthPickup>& t)
{
    t.Field("RestoreHP", &HealthPickup::RestoreHP)
        .Field("pickupSFX", &HealthPickup::pickupSFX)
        .Field("pickupEffect", &HealthPickup::pickupEffect)
        .Field("pickUpRange", &HealthPickup::pickUpRange)
        .Field("Players", &HealthPickup::Players)
        .Operation("AddHealthToPlayer", &HealthPickup::AddHealthToPlayer);
}

INK_REGISTER_COMPONENT(HealthPickup)

} // namespace game
