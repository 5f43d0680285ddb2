#include "game/enemies/SpawnItemOnDeath.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

namespace game
{

void SpawnItemOnDeath::Reflect(engine::TypeBuilder<SpawnItemOnDeath>& t)
{
    t.Field("itemToSpawn", &SpawnItemOnDeath::itemToSpawn)
        .Field("SpawnOffset", &SpawnItemOnDeath::SpawnOffset)
        .Field("spawnUpForce", &SpawnItemOnDeath::spawnUpForce)
        .Operation("Death", &SpawnItemOnDeath::Death)
        .RoutineOp("spawnItem", &SpawnItemOnDeath::spawnItem);
}

INK_REGISTER_COMPONENT(SpawnItemOnDeath)

void SpawnItemOnDeath::Death()
{
    // Health at 0 is reported again by every later blow; only the first report drops.
    if (hasDropped || !itemToSpawn)
    {
        return;
    }
    hasDropped = true;
    StartCoroutine(spawnItem(), "spawnItem");
}

engine::Routine SpawnItemOnDeath::spawnItem()
{
    engine::Ref<engine::GameObject> item =
        engine::Instantiate(itemToSpawn, transform()->position() + SpawnOffset, engine::Quat::identity);
    // The body exists in the world only from the next physics step on.
    co_await engine::NextFixedStep{};
    if (item)
    {
        if (auto* body = item->GetComponent<engine::Rigidbody>())
        {
            body->SetVelocity({0.0f, spawnUpForce, 0.0f});
        }
    }
}

} // namespace game
