/*
 * Drives a level's enemy waves from start to completion. Start resets currentWave and starts the
 * first wave; a wave's end is noticed in onUnitDestroy, Update or StartNewWave, and all three go
 * through OnCurrentWaveBeaten, which advances currentWave. After that, either the level controller
 * is told the level is complete or UpdateAreaColliders rearranges boundaries, camera and hand
 * hint. StartNewWave never advances the index itself, so it must run after the previous wave was
 * counted as beaten.
 */
#include "game/enemies/EnemyWaveSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/enemies/AreaColliderTrigger.h"
#include "game/enemies/CameraFollow.h"
#include "game/enemies/EnemyActions.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/HandPointer.h"
#include "game/level/GameStateManager.h"

namespace game
{

void EnemyWaveSystem::Reflect(engine::TypeBuilder<EnemyWaveSystem>& t)
{
    // "method" and "SetEnemyTactics" are also the strings given to Invoke below, so a rename has
    // to change both places.
    t.Field("MaxAttackers", &EnemyWaveSystem::MaxAttackers)
        .Field("EnemyWaves", &EnemyWaveSystem::EnemyWaves)
        .Field("currentWave", &EnemyWaveSystem::currentWave)
        .Operation("DisableAllEnemies", &EnemyWaveSystem::DisableAllEnemies)
        .Operation("StartNewWave", &EnemyWaveSystem::StartNewWave)
        .Operation("method", &EnemyWaveSystem::method)
        .Operation("UpdateAreaColliders", &EnemyWaveSystem::UpdateAreaColliders)
        .Operation("onUnitDestroy", &EnemyWaveSystem::onUnitDestroy)
        .Operation("SetEnemyTactics", &EnemyWaveSystem::SetEnemyTactics);
}

INK_REGISTER_COMPONENT(EnemyWaveSystem)

void EnemyWaveSystem::Awake()
{
    // A switched-off controller leaves the scene's enemies as they are.
    if (enabled())
    {
        DisableAllEnemies();
    }
}

void EnemyWaveSystem::OnEnable()
{
    // The token is kept so that OnDisable can take back exactly this subscription.
    destroySubscription =
        EnemyActions::OnUnitDestroy.Subscribe(*this, [this](engine::GameObject* g) { onUnitDestroy(g); });
}

void EnemyWaveSystem::OnDisable()
{
    EnemyActions::OnUnitDestroy.Unsubscribe(destroySubscription);
    destroySubscription = 0;
}

void EnemyWaveSystem::Start()
{
    // The field is reflected, so a value loaded from content is overwritten here before
    // StartNewWave reads it.
    currentWave = 0;
    StartNewWave();
    Invoke("method", AreaModeDelay);
}

void EnemyWaveSystem::Update()
{
    // An enemy removed without dying (a kill volume, the deadly object) never announces itself: it leaves
    // its wave here, as if it had died, so the wave cannot wait for it forever.
    if (HasCurrentWave() && EnemyWaves[static_cast<std::size_t>(currentWave)].RemoveMissingEnemies() > 0 &&
        EnemyWaves[static_cast<std::size_t>(currentWave)].waveComplete())
    {
        OnCurrentWaveBeaten();
    }
}

void EnemyWaveSystem::DisableAllEnemies()
{
    for (EnemyWave& wave : EnemyWaves)
    {
        // Empty entries go first because the loop dereferences every entry without a check.
        wave.RemoveMissingEnemies();
        for (const engine::Ref<engine::GameObject>& enemy : wave.EnemyList)
        {
            enemy->SetActive(false);
        }
    }
}

void EnemyWaveSystem::StartNewWave()
{
    if (HandPointer* hand = engine::FindObjectOfType<HandPointer>())
    {
        hand->DeActivateHandPointer();
    }
    // The hint is already disarmed at this point, even when no wave is left to start.
    if (!HasCurrentWave())
    {
        return;
    }
    EnemyWave& wave = EnemyWaves[static_cast<std::size_t>(currentWave)];
    // Enemies may have vanished while the wave waited, and the loop below dereferences each entry.
    wave.RemoveMissingEnemies();
    for (const engine::Ref<engine::GameObject>& enemy : wave.EnemyList)
    {
        enemy->SetActive(true);
    }
    Invoke("SetEnemyTactics", TacticsDelay);
    // A wave with nothing to fight would get no death to end it, so it is passed over here. With
    // currentWave at 1, it becomes 2 and the area bookkeeping runs for that index.
    if (wave.waveComplete())
    {
        OnCurrentWaveBeaten();
    }
}

void EnemyWaveSystem::method()
{
    if (CameraFollow* camera = engine::FindObjectOfType<CameraFollow>())
    {
        camera->UseWaveAreaCollider = true;
    }
    else
    {
        engine::DebugLog("EnemyWaveSystem: no gameplay camera in the scene, area mode skipped");
    }
    UpdateAreaColliders();
}

void EnemyWaveSystem::UpdateAreaColliders()
{
    const int waveCount = static_cast<int>(EnemyWaves.size());
    // Index 0 has no beaten wave behind it. With three waves and currentWave at 1, entry 0 becomes
    // the crossing and entry 1 the boundary ahead; at 3, entry 2 is still handled although no
    // current wave exists.
    if (currentWave > 0 && currentWave - 1 < waveCount)
    {
        if (engine::BoxCollider* beaten = EnemyWaves[static_cast<std::size_t>(currentWave - 1)].AreaCollider.get())
        {
            beaten->SetEnabled(true);
            beaten->isTrigger = true;
            // A wave beaten before its boundary came up would leave the crossing trigger switched off, and
            // the next wave could never start: the trigger needs its object up.
            beaten->gameObject()->SetActive(true);
            // The bookkeeping can run twice for one beaten wave (a wave beaten before the five-second
            // switch); one crossing must start one wave.
            AreaColliderTrigger* trigger = beaten->GetComponent<AreaColliderTrigger>();
            if (trigger == nullptr)
            {
                trigger = beaten->gameObject()->AddComponent<AreaColliderTrigger>();
            }
            // Set on a reused trigger as well as on a new one, so the crossing reports to this
            // controller.
            trigger->EnemyWaveSystem = this;
        }
    }
    engine::BoxCollider* ahead =
        HasCurrentWave() ? EnemyWaves[static_cast<std::size_t>(currentWave)].AreaCollider.get() : nullptr;
    if (ahead != nullptr)
    {
        ahead->gameObject()->SetActive(true);
    }
    if (CameraFollow* camera = engine::FindObjectOfType<CameraFollow>())
    {
        // Assigned even when null, so the camera does not keep the beaten wave's area.
        camera->CurrentAreaCollider = ahead;
    }
    if (HandPointer* hand = engine::FindObjectOfType<HandPointer>())
    {
        hand->ActivateHandPointer();
    }
}

void EnemyWaveSystem::onUnitDestroy(engine::GameObject* g)
{
    if (!HasCurrentWave())
    {
        return;
    }
    EnemyWave& wave = EnemyWaves[static_cast<std::size_t>(currentWave)];
    // The list size before and after the removal tells whether the unit belonged to this wave.
    const std::size_t before = wave.EnemyList.size();
    wave.RemoveEnemyFromWave(g);
    // A unit outside the current wave (survival, a later wave, a scripted actor) changes nothing.
    if (wave.EnemyList.size() == before)
    {
        return;
    }
    // Entries that went missing without a death are dropped too, so they cannot hold up the check
    // below.
    wave.RemoveMissingEnemies();
    if (wave.waveComplete())
    {
        OnCurrentWaveBeaten();
    }
}

void EnemyWaveSystem::OnCurrentWaveBeaten()
{
    // Must come before the bookkeeping, which takes currentWave - 1 as the beaten wave and
    // currentWave as the one ahead.
    currentWave += 1;
    // Decided by the lists and not by the index: if waves 1 and 2 of three have no entries left
    // when wave 0 is beaten, the level completes at once.
    if (allWavesCompleted())
    {
        if (GameStateManager* level = GameStateManager::instance.get())
        {
            level->LevelCompleted(LevelCompleteDelay);
        }
        else
        {
            engine::DebugLog("EnemyWaveSystem: every wave is beaten but the scene has no level controller");
        }
        return;
    }
    UpdateAreaColliders();
}

// With no waves at all the loop finds nothing to object to and the answer is true.
bool EnemyWaveSystem::allWavesCompleted() const
{
    for (const EnemyWave& wave : EnemyWaves)
    {
        if (!wave.waveComplete())
        {
            return false;
        }
    }
    return true;
}

// Member wrapper around the static call, so that the delayed Invoke in StartNewWave can name it.
void EnemyWaveSystem::SetEnemyTactics()
{
    EnemyManager::SetEnemyTactics();
}

// Guards every use of currentWave as an index; the size is cast to int so that a negative index
// compares as negative.
bool EnemyWaveSystem::HasCurrentWave() const
{
    return currentWave >= 0 && currentWave < static_cast<int>(EnemyWaves.size());
}

} // namespace game
