#pragma once
// Removes its scene object a fixed time after the object's first frame (positioned one-shot sounds,
// short-lived effects).

#include "engine/core/TypeRegistry.h"

namespace game
{

class TimeToLive : public engine::Behaviour
{
    INK_COMPONENT(TimeToLive)
public:
    /// Seconds of game time; may be set after the component is added, up to its first frame.
    float LifeTime = 1.0f;

    void DestroyGO();

    static void Reflect(engine::TypeBuilder<TimeToLive>& t);

    void Start() override;
};

} // namespace game
