#pragma once
// Builds the level the profile asks for inside a level scene. Every level of the scene's story is a
// prepared group, inactive until chosen, with one environment template per level; the loader shows the
// chosen group (whose LevelManager then sets the level up) and copies its environment into the scene.
// One loader per level scene.

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class LevelLoader : public engine::Behaviour
{
    INK_COMPONENT(LevelLoader)
public:
    /// Story one's scene keeps its survival level at this entry of `levels`.
    static constexpr int SurvivalLevelEntry = 10;
    /// The survival level reuses the tenth level's environment.
    static constexpr int SurvivalEnvironmentEntry = 9;

    /// Entry of `levels` that was shown (level number - 1); set by the loader.
    int levelToLoad = 0;
    /// Test setting: the story (1 or 2) whose environment is copied when `testingGame` is set.
    int mapNumber = 0;
    /// One environment per level, by level index.
    std::vector<engine::Prefab> environment;
    /// The level groups, by level index.
    std::vector<engine::Ref<engine::GameObject>> levels;
    /// Test setting: build `levelNumber` whatever the profile says.
    bool testingGame = false;
    /// Test setting: level number, from 1.
    int levelNumber = 1;

    void Awake() override;
    void Start() override;

    /// Hides every level group.
    void HideAllLevels();

    static void Reflect(engine::TypeBuilder<LevelLoader>& t);

private:
    [[nodiscard]] bool IsStoryLevel(int levelNumber, int map) const;
    /// The level number a story asks for, or 1 (with one log line) when it lies outside that story's levels.
    [[nodiscard]] int CheckedLevelNumber(int levelNumber, int map) const;
    /// Number of levels story `map` has in this scene.
    [[nodiscard]] int StoryLevelCount(int map) const;
    /// Shows one level group; a missing entry is logged and skipped.
    void ShowLevel(int entry);
    /// Copies one environment template with its own position and rotation; a missing one is logged.
    void CopyEnvironment(int entry);
    void SendLevelStart() const;
};

} // namespace game
