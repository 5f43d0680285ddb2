#pragma once
// The deadly object of a set piece: a fighter whose body touches it is removed. The player's fighter dies
// first, so the level fails as after any other death. Trigger volumes and untagged bodies pass unharmed.

#include "engine/core/TypeRegistry.h"

namespace game
{

class Dormammu1 : public engine::Behaviour
{
    INK_COMPONENT(Dormammu1)
public:
    static void Reflect(engine::TypeBuilder<Dormammu1>& t);

    void OnCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
