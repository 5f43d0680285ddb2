#pragma once
// Runs the waves of one story level: keeps every wave's enemies inactive until their wave starts, counts
// enemy deaths, opens the way to the next area when a wave is beaten, starts the next wave when the player
// walks into the opened area, tells the gameplay camera which area to stay inside, arms the hand hint that
// tells the player to walk on, and reports the level completed once every wave is empty. One per level.

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/enemies/EnemyWave.h"
#include "game/fighters/InputManager.h"

#include <cstdint>
#include <vector>

namespace game
{

class EnemyWaveSystem : public engine::Behaviour
{
    INK_COMPONENT(EnemyWaveSystem)
public:
    /// Seconds after the first frame before the camera is confined to the first area.
    static constexpr float AreaModeDelay = 5.0f;
    /// Seconds after a wave starts before tactics are handed out, so its enemies have registered.
    static constexpr float TacticsDelay = 0.1f;
    /// Seconds from the last enemy's death to the level-complete flow.
    static constexpr float LevelCompleteDelay = 2.0f;

    /// How many enemies engage the player at once (read by EnemyManager::MaxEnemyAttacking).
    int MaxAttackers = 3;
    /// The waves in play order.
    std::vector<EnemyWave> EnemyWaves;
    /// Index of the wave in play; equals the number of waves once all are beaten. Never goes back.
    int currentWave = 0;

    /// Removes empty entries from every wave and deactivates every listed enemy.
    void DisableAllEnemies();
    /// Hides the hand hint and activates the enemies of the wave at currentWave; a wave that has no
    /// enemy left when it starts counts as beaten at once.
    void StartNewWave();
    /// Five seconds in: switches the camera to area mode, then does the area bookkeeping.
    void method();
    /// Turns the beaten wave's boundary into a crossing trigger, raises the current wave's boundary,
    /// confines the camera to it and arms the hand hint.
    void UpdateAreaColliders();
    /// OnUnitDestroy: takes the unit off the current wave and moves on when that wave is beaten.
    void onUnitDestroy(engine::GameObject* g);
    /// True when every wave's list is empty.
    [[nodiscard]] bool allWavesCompleted() const;
    void SetEnemyTactics();

    static void Reflect(engine::TypeBuilder<EnemyWaveSystem>& t);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    /// The wave at currentWave has no enemy left: move to the next one, or complete the level.
    void OnCurrentWaveBeaten();
    [[nodiscard]] bool HasCurrentWave() const;

    InputManager::Event<engine::GameObject*>::Token destroySubscription = 0;
};

} // namespace game
