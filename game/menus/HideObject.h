#pragma once
// Lets a button or an animation event hide the object that carries this component.

#include "engine/core/TypeRegistry.h"

namespace game
{

class HideObject : public engine::Behaviour
{
    INK_COMPONENT(HideObject)
public:
    void HideThis();

    static void Reflect(engine::TypeBuilder<HideObject>& t);
};

} // namespace game
