#pragma once
// The settings of one level, on the root of its level group: time limit, cut-scene, minimap, spawn point
// and the survival spawner. When the loader shows the group, the manager hands itself to the level
// controller; during play it brings up the survival spawner once the controller says the game runs.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class LevelManager : public engine::Behaviour
{
    INK_COMPONENT(LevelManager)
public:
    /// The level has a time limit of `minutes`:`seconds`.
    bool useTime = true;
    float seconds = 59.0f;
    float minutes = 0.0f;
    /// The level opens with a cut-scene; with `mustWatch` it cannot be skipped.
    bool haveCutScene = false;
    bool mustWatch = false;
    /// The cut-scene's path and camera; kept for the scene's wiring, the code does not read them.
    engine::Ref<engine::GameObject> storyPath;
    engine::Ref<engine::GameObject> storyCamera;
    /// Whole seconds after which a skippable cut-scene offers its skip button.
    int cutSceneSkipTime = 4;
    /// Objects of the cut-scene (its camera rig); put away when play begins.
    std::vector<engine::Ref<engine::GameObject>> cutSceneObjects;
    /// The survival spawner's object, inactive until play starts in survival mode.
    engine::Ref<engine::GameObject> survuvalGameObjcet;
    /// The minimap is shown during play.
    bool useMinimap = false;
    /// Where the player's fighter is created.
    engine::Ref<engine::GameObject> playerInsPos;

    void Start() override;
    void Update() override;

    /// Called by the level controller when the cut-scene is over (at Play, or at once in a level without
    /// one): hides `cutSceneObjects` so the gameplay camera takes over.
    void CutSceneCompleted();
    /// Called by the level controller when play begins; survival spawning follows the running flag instead.
    void SurvivalMode();

    static void Reflect(engine::TypeBuilder<LevelManager>& t);
};

} // namespace game
