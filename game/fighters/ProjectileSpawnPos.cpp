/*
 * Looks for a marker in the weapon bone's hierarchy and gives its current position, falling back
 * to the position of the bone itself.
 */
#include "game/fighters/ProjectileSpawnPos.h"

#include "engine/core/Transform.h"

namespace game
{

engine::Vector3 ProjectileSpawnPos::SpawnPoint(const engine::Transform& weaponBone)
{
    if (const ProjectileSpawnPos* marker = weaponBone.gameObject()->GetComponentInChildren<ProjectileSpawnPos>())
    {
        return marker->transform()->position();
    }
    return weaponBone.position();
}

INK_REGISTER_COMPONENT(ProjectileSpawnPos)

} // namespace game
