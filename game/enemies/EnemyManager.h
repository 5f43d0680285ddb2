#pragma once
// The class-wide registry of the enemies of the running game: every enemy that has spawned and not died,
// the active ones among them (which the player's ground attacks also search), and the hand-out of tactics:
// at most the wave controller's MaxAttackers engage the player, the others hold a medium distance, and an
// enemy hit while hanging back is promoted at the cost of another. It lives for the whole run.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/enemies/ENEMYTACTIC.h"

#include <vector>

namespace game
{

class EnemyManager
{
public:
    EnemyManager() = delete;

    /// Attackers allowed at once when the scene has no wave controller.
    static constexpr int DefaultMaxAttackers = 3;

    /// Every enemy that has spawned and not died, in spawn order. An enemy destroyed without dying leaves
    /// an entry that reads as none until PlayerHasDied empties the list.
    static std::vector<engine::Ref<engine::GameObject>> enemyList;
    /// Created empty; nothing reads or writes it.
    static std::vector<engine::Ref<engine::GameObject>> enemiesAttackingPlayer;
    /// The entries of enemyList that still exist and are active, as of the last getActiveEnemies.
    static std::vector<engine::Ref<engine::GameObject>> activeEnemies;

    /// Rebuilds activeEnemies from enemyList, in order.
    static void getActiveEnemies();
    /// Takes a dead enemy off enemyList and hands the tactics out again.
    static void RemoveEnemyFromList(engine::GameObject* g);
    /// The first MaxEnemyAttacking() active enemies in list order engage, the rest hold a medium distance.
    static void SetEnemyTactics();
    /// MaxAttackers of the scene's wave controller, or DefaultMaxAttackers without one.
    [[nodiscard]] static int MaxEnemyAttacking();
    /// The enemy engages; the first other entry of activeEnemies (as it stands) falls back to medium distance.
    static void setAgressive(engine::GameObject* enemy);
    /// Every active enemy gets this tactic.
    static void ForceEnemyTactic(ENEMYTACTIC tactic);
    /// Switches off the AI of every active enemy.
    static void DisableAllEnemyAIs();
    /// The player's fighter has died: every AI stops and the registry empties.
    static void PlayerHasDied();

    /// Entries of enemyList whose enemy still exists (destroyed ones read as none).
    [[nodiscard]] static int ExistingEnemyCount();

    static void ResetClassWideState();
};

} // namespace game
