#pragma once
// A cut-scene camera that turns smoothly toward one target after another; the cut-scene's events choose
// the target with NextObject. It does nothing while it has no target.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class SCLevel01 : public engine::Behaviour
{
    INK_COMPONENT(SCLevel01)
public:
    /// Kept for the scene's wiring; nothing reads it.
    engine::Ref<engine::Transform> cam;
    /// The targets, in the cut-scene's order.
    std::vector<engine::Ref<engine::Transform>> lookAtObjects;
    /// Blend rate toward the wanted rotation, per second (the blend factor is frame time x speed, at most 1).
    float speed = 10.0f;
    /// The target turned toward now.
    int index = 0;

    /// Turns toward target x from now on.
    void NextObject(int x);

    static void Reflect(engine::TypeBuilder<SCLevel01>& t);

    void Start() override;
    void Update() override;
};

} // namespace game
