#pragma once
// A trigger on a floor piece of an endless strip: whatever walks onto it (fighters, enemies, pickups alike)
// shifts the piece it names one tile further along x.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/DIRECTION.h"

namespace game
{

class TilingFloorTrigger : public engine::Behaviour
{
    INK_COMPONENT(TilingFloorTrigger)
public:
    /// Metres the piece moves per entry.
    float MoveOffset = 0.0f;
    /// Sign of the x direction it moves in.
    DIRECTION MoveDirection = DIRECTION::Right;
    engine::Ref<engine::GameObject> ObjectToMove;

    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<TilingFloorTrigger>& t);
};

} // namespace game
