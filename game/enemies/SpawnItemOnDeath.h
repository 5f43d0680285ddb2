#pragma once
// Put on a unit that leaves an item behind when it dies (an enemy dropping health or a weapon): the item
// appears above the unit and is thrown up.

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class SpawnItemOnDeath : public engine::Behaviour
{
    INK_COMPONENT(SpawnItemOnDeath)
public:
    /// The item; empty drops nothing.
    engine::Prefab itemToSpawn;
    /// Where the item appears, from the unit's position, metres.
    engine::Vector3 SpawnOffset{0.0f, 1.5f, 0.0f};
    /// Upward speed, m/s, given to an item that has a rigid body.
    float spawnUpForce = 5.0f;

    /// The health component's "Death" message. A unit drops once, however often it is reported dead.
    void Death();
    /// Creates the item, then throws it up at the next physics step.
    engine::Routine spawnItem();

    static void Reflect(engine::TypeBuilder<SpawnItemOnDeath>& t);

private:
    bool hasDropped = false;
};

} // namespace game
