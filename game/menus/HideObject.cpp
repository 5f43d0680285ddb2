/*
 * Switches off its own game object through HideThis, which Reflect registers by name as an
 * operation.
 */
#include "game/menus/HideObject.h"

#include "engine/core/GameObject.h"

namespace game
{

INK_REGISTER_COMPONENT(HideObject)

void HideObject::Reflect(engine::TypeBuilder<HideObject>& t)
{
    t.Operation("HideThis", &HideObject::HideThis);
}

void HideObject::HideThis()
{
    gameObject()->SetActive(false);
}

} // namespace game
