#include "game/level/Dormammu1.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"

namespace game
{

void Dormammu1::OnCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr || other->IsDestroyPending())
    {
        return;
    }
    const bool isPlayer = other->CompareTag("Player");
    if (!isPlayer && !other->CompareTag("Enemy"))
    {
        return;
    }
    engine::DebugLog(other->name);
    if (isPlayer)
    {
        // The fighter's own death handling stops the enemies and fails the level; a fighter that simply
        // vanished would leave the level running with nobody to play it.
        other->SendMessage("Death");
    }
    engine::Destroy(other);
}

void Dormammu1::Reflect(engine::TypeBuilder<Dormammu1>&) {}

INK_REGISTER_COMPONENT(Dormammu1)

} // namespace game
