/*
 * Each trigger entry shifts the named piece along x by MoveOffset, signed by MoveDirection,
 * starting from where the piece stands, so repeated entries add up.
 */
#include "game/enemies/TilingFloorTrigger.h"

namespace game
{

void TilingFloorTrigger::Reflect(engine::TypeBuilder<TilingFloorTrigger>& t)
{
    t.Field("MoveOffset", &TilingFloorTrigger::MoveOffset)
        .Field("MoveDirection", &TilingFloorTrigger::MoveDirection)
        .Field("ObjectToMove", &TilingFloorTrigger::ObjectToMove);
}

INK_REGISTER_COMPONENT(TilingFloorTrigger)

void TilingFloorTrigger::OnTriggerEnter(engine::Collider*)
{
    // Without a piece the entry does nothing.
    if (engine::GameObject* piece = ObjectToMove.get())
    {
        engine::Transform& t = piece->transform();
        t.SetPosition(t.position() + engine::Vec3::right * MoveOffset * DirectionSign(MoveDirection));
    }
}

} // namespace game
