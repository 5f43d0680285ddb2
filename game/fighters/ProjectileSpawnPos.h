#pragma once
// Marks where projectiles leave a fighter's weapon: an object somewhere under the weapon bone, usually
// inside the weapon model. Has no fields.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class Transform;
}

namespace game
{

class ProjectileSpawnPos : public engine::Behaviour
{
    INK_COMPONENT(ProjectileSpawnPos)
public:
    /// The position of the first marker in weaponBone's hierarchy, or of the bone itself when there is
    /// none. weaponBone must not be null.
    [[nodiscard]] static engine::Vector3 SpawnPoint(const engine::Transform& weaponBone);
};

} // namespace game
