/*
 * Starts the next wave when the player enters, then destroys its own object.
 */
#include "game/enemies/AreaColliderTrigger.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/enemies/EnemyWaveSystem.h"

namespace game
{

void AreaColliderTrigger::Reflect(engine::TypeBuilder<AreaColliderTrigger>& t)
{
    t.Field("EnemyWaveSystem", &AreaColliderTrigger::EnemyWaveSystem);
}

INK_REGISTER_COMPONENT(AreaColliderTrigger)

void AreaColliderTrigger::OnTriggerEnter(engine::Collider* other)
{
    // The pending check stops a second contact before removal from starting another wave.
    if (other == nullptr || !other->CompareTag("Player") || gameObject()->IsDestroyPending())
    {
        return;
    }
    if (game::EnemyWaveSystem* waves = EnemyWaveSystem.get())
    {
        waves->StartNewWave();
    }
    // The boundary goes even when no wave controller is set.
    engine::Destroy(gameObject());
}

} // namespace game
