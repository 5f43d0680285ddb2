#pragma once
// The component every enemy carries: EnemyActions plus the decisions. At spawn it registers the enemy,
// spreads it in depth and sets its fighting values from the difficulty or survival mode; every frame it
// classifies the distance to its target and, when free to act, attacks, walks to the distance its tactic
// asks for, backs away or stands; at death it pays the survival reward, leaves the registry, blinks and
// announces its destruction.

#include "game/enemies/EnemyActions.h"

#include <vector>

namespace game
{

class EnemyAI : public EnemyActions
{
    INK_COMPONENT(EnemyAI)
public:
    /// The AI acts only while set; cleared at death and when the player dies.
    bool enableAI = false;
    /// States in which the AI may choose a new action.
    std::vector<UNITSTATE> ActiveAIStates{UNITSTATE::IDLE, UNITSTATE::WALK};
    /// Hit points of the difficulty row are multiplied by this: a boss or a champion outlasts the rank and
    /// file on every difficulty. 1 for ordinary enemies.
    float hitPointScale = 1.0f;
    /// Percent added to the row's block chance (the result is kept within 0..100): a boss's block habit.
    float defendChanceBonus = 0.0f;

    /// Refreshes distanceToTarget and distance and classifies them; FARRANGE without a target.
    RANGE GetDistanceToTarget();
    /// Chooses and starts an action for this frame.
    void AI();
    void SetEnemyTactic(ENEMYTACTIC tactic);
    /// Spreads enemies spawned together symmetrically in depth; scheduled 0.1 s after spawning.
    void SetZSpread();
    /// The health component's "Death" message; only the first one counts.
    void Death();

    static void Reflect(engine::TypeBuilder<EnemyAI>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    /// Writes one row of fighting values (the difficulty table or the survival row).
    void ApplyDifficultyRow(int row);
    /// The survival count of living enemies changes by delta on the open scene's spawner.
    static void ChangeSurvivalCount(int delta);

    /// This enemy was counted among survival mode's living enemies and has not been taken off again.
    bool isCountedInSurvival = false;
};

} // namespace game
