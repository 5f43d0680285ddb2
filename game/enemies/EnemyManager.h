#pragma once
// The class-wide registry of the enemies of the running game: every enemy that has spawned and not died, and
// the active ones among them, which the player's ground attacks search. It lives for the whole run.
// TODO(issue 7): tactics hand-out, promotion and switching the enemies' AI off arrive with the enemy AI.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game
{

class EnemyManager
{
public:
    /// Every enemy that has spawned and not died, in spawn order; a destroyed entry reads as none.
    static std::vector<engine::Ref<engine::GameObject>> enemyList;
    /// The entries of enemyList that still exist and are active, as of the last getActiveEnemies.
    static std::vector<engine::Ref<engine::GameObject>> activeEnemies;

    /// Rebuilds activeEnemies from enemyList.
    static void getActiveEnemies();
    /// The player's fighter has died: the registry empties.
    static void PlayerHasDied();

    static void ResetClassWideState();
};

} // namespace game
