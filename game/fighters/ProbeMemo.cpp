/*
 * Stamps the physics world so that ProbeMemo can tell whether a kept answer still holds.
 */
#include "game/fighters/ProbeMemo.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace game
{

ProbeWorld ProbeWorld::Now()
{
    if (!engine::Engine::Exists())
    {
        // Without an engine all stamps compare equal.
        return {};
    }
    const engine::Engine& e = engine::Engine::Get();
    return {&e, e.SystemStepCount(), engine::Scene::StructureStamp(), engine::Component::EnableStamp(),
            engine::Physics::queriesHitTriggers()};
}

} // namespace game
