#include "game/level/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/level/GameStateManager.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

namespace
{
constexpr int SurvivalGameMode = 1;
}

void LevelManager::Start()
{
    // The loader has just shown this group: the controller takes the level's settings from here.
    if (GameStateManager* controller = GameStateManager::instance.get())
    {
        controller->SetCurrentLevelObjective(this);
    }
    else
    {
        engine::DebugLog("no level controller in the scene: level " + gameObject()->name + " is not set up");
    }
}

void LevelManager::Update()
{
    // Survival spawning begins with Play: the spawner waits for the running flag.
    if (!GameStateManager::isGameRunning)
    {
        return;
    }
    engine::GameObject* spawner = survuvalGameObjcet.get();
    if (spawner == nullptr || spawner->activeSelf())
    {
        return;
    }
    if (PlayerPrefsManager::GetGameMode() == SurvivalGameMode)
    {
        spawner->SetActive(true);
    }
}

void LevelManager::CutSceneCompleted()
{
    // The controller calls this when play begins after a cut-scene: its camera and props make way for
    // the gameplay camera.
    for (const engine::Ref<engine::GameObject>& part : cutSceneObjects)
    {
        if (part)
        {
            part->SetActive(false);
        }
    }
}

void LevelManager::SurvivalMode() {}

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t)
{
    using L = LevelManager;
    t.Field("useTime", &L::useTime)
        .Field("seconds", &L::seconds)
        .Field("minutes", &L::minutes)
        .Field("haveCutScene", &L::haveCutScene)
        .Field("mustWatch", &L::mustWatch)
        .Field("storyPath", &L::storyPath)
        .Field("storyCamera", &L::storyCamera)
        .Field("cutSceneSkipTime", &L::cutSceneSkipTime)
        .Field("cutSceneObjects", &L::cutSceneObjects)
        .Field("survuvalGameObjcet", &L::survuvalGameObjcet)
        .Field("useMinimap", &L::useMinimap)
        .Field("playerInsPos", &L::playerInsPos);
    t.Operation("CutSceneCompleted", &L::CutSceneCompleted).Operation("SurvivalMode", &L::SurvivalMode);
}

INK_REGISTER_COMPONENT(LevelManager)

} // namespace game
