#pragma once
// A spinning wheel of a set piece: turns about its own x axis by a fixed angle every frame.

#include "engine/core/TypeRegistry.h"

namespace game
{

class TyreRotation : public engine::Behaviour
{
    INK_COMPONENT(TyreRotation)
public:
    /// Degrees per frame, whatever the frame time.
    float speed = 0.0f;

    static void Reflect(engine::TypeBuilder<TyreRotation>& t);

    void Update() override;
};

} // namespace game
