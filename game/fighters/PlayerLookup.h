#pragma once
// Pickups keep the fighters they serve as handles; a fighter spawned after the pickup (cut-scene levels)
// or respawned on a reload is found again by its "Player" tag.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game
{

class PlayerLookup
{
public:
    /// Replaces the list with every active object tagged "Player".
    static void Collect(std::vector<engine::Ref<engine::GameObject>>& players);
    /// Collects again when none of the listed fighters still exists.
    static void RefreshIfNoneExist(std::vector<engine::Ref<engine::GameObject>>& players);
};

} // namespace game
