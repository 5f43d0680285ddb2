/*
 * Builds the chosen level when a level scene opens. Awake switches off the level groups; Start
 * then picks an entry from the test settings, survival mode or the profile's story level, switches
 * that group on, copies an environment template and reports the start. Test and story numbers
 * count from 1 while the lists count from 0, so 1 is subtracted on the way. A number that does not
 * exist becomes level 1, and an entry missing from a list is logged and skipped.
 */
#include "game/level/LevelLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ads/AnalyticsScript.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
constexpr int SurvivalGameMode = 1;
constexpr int StoryOne = 1;
constexpr int StoryTwo = 2;

// Any map other than StoryOne reads story two, so callers check the map first.
int CurrentLevelOf(int map)
{
    return map == StoryOne ? PPM::GetCurrentLevelOfStoryOne() : PPM::GetCurrentLevelOfStoryTwo();
}
} // namespace

void LevelLoader::Awake()
{
    HideAllLevels();
}

// Must run before ShowLevel, which only switches a group on and leaves the others as they are.
void LevelLoader::HideAllLevels()
{
    for (const engine::Ref<engine::GameObject>& level : levels)
    {
        if (level)
        {
            level->SetActive(false);
        }
    }
}

int LevelLoader::StoryLevelCount(int map) const
{
    // The same count the level controller reads its tables with, so level and objective always agree.
    if (map == StoryOne)
    {
        return GameData::StoryOneLevelCount;
    }
    // Story two's count is the length of its objective table; without the tables, the number of
    // level groups in the scene stands in.
    if (const std::shared_ptr<const GameData> data = GameData::Get())
    {
        return static_cast<int>(data->levelObjectives_StoryTwo.size());
    }
    return static_cast<int>(levels.size());
}

bool LevelLoader::IsStoryLevel(int number, int map) const
{
    return number >= 1 && number <= StoryLevelCount(map);
}

int LevelLoader::CheckedLevelNumber(int number, int map) const
{
    if (IsStoryLevel(number, map))
    {
        return number;
    }
    // A fresh profile reads level 0 when a level scene is opened directly: build the story's first level.
    engine::DebugLog("level " + std::to_string(number) + " of story " + std::to_string(map) +
                     " does not exist: building level 1");
    return 1;
}

void LevelLoader::ShowLevel(int entry)
{
    // The range tests come first so that a negative entry is never cast to an unsigned index. An
    // empty slot in the list is treated like a missing one.
    if (entry < 0 || entry >= static_cast<int>(levels.size()) || !levels[static_cast<std::size_t>(entry)])
    {
        engine::DebugLog("no level group at entry " + std::to_string(entry) + " of " + gameObject()->name);
        return;
    }
    levels[static_cast<std::size_t>(entry)]->SetActive(true);
}

void LevelLoader::CopyEnvironment(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(environment.size()) ||
        !environment[static_cast<std::size_t>(entry)].valid())
    {
        engine::DebugLog("no environment at entry " + std::to_string(entry) + " of " + gameObject()->name);
        return;
    }
    // Without a pose the copy keeps the template's own position and rotation.
    engine::Instantiate(environment[static_cast<std::size_t>(entry)]);
}

void LevelLoader::Start()
{
    if (testingGame)
    {
        int number = levelNumber;
        // A test level is checked against the groups in this scene, not the story tables, and the
        // profile is not consulted. Level 3 becomes entry 2.
        if (number < 1 || number > static_cast<int>(levels.size()))
        {
            engine::DebugLog("test level " + std::to_string(number) + " does not exist: building level 1");
            number = 1;
        }
        levelToLoad = number - 1;
        ShowLevel(levelToLoad);
        // Here the component's own mapNumber decides; with any other value the test level comes up
        // without an environment copy.
        if (mapNumber == StoryOne || mapNumber == StoryTwo)
        {
            CopyEnvironment(levelToLoad);
        }
    }
    else if (PPM::GetGameMode() == SurvivalGameMode)
    {
        // Survival uses fixed entries, with separate ones for the group and the environment, so
        // the two need not share a position in their lists.
        levelToLoad = SurvivalLevelEntry;
        ShowLevel(SurvivalLevelEntry);
        CopyEnvironment(SurvivalEnvironmentEntry);
    }
    else if (const int map = PPM::GetMap(); map == StoryOne || map == StoryTwo)
    {
        // Level 7 becomes entry 6. A number outside the story is first turned into 1, giving entry
        // 0, so the subtraction cannot go negative.
        levelToLoad = CheckedLevelNumber(CurrentLevelOf(map), map) - 1;
        ShowLevel(levelToLoad);
        CopyEnvironment(levelToLoad);
    }
    else
    {
        // Opened without a story chosen (straight from the command line): the scene's first level.
        engine::DebugLog("no story chosen in the profile: building level 1");
        levelToLoad = 0;
        ShowLevel(levelToLoad);
        CopyEnvironment(levelToLoad);
    }
    SendLevelStart();
}

// Works from the profile rather than levelToLoad, so it does not depend on which branch of Start
// built the level.
void LevelLoader::SendLevelStart() const
{
    AnalyticsScript* analytics = AnalyticsScript::instance.get();
    const int map = PPM::GetMap();
    if (analytics == nullptr || (map != StoryOne && map != StoryTwo))
    {
        return;
    }
    // The event follows "Map" alone, so a survival run started with a story still chosen sends it too.
    const int number = CurrentLevelOf(map);
    // The same fallback to 1 that CheckedLevelNumber applies, without logging a second time, so a
    // story level is reported under the number that was built.
    const int level = IsStoryLevel(number, map) ? number : 1;
    analytics->AddAnalyticsEvent(map == StoryOne ? "level_start_1" : "level_start_2",
                                 {{"level_index", std::to_string(level)}});
}

void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& t)
{
    using L = LevelLoader;
    t.Field("levelToLoad", &L::levelToLoad)
        .Field("mapNumber", &L::mapNumber)
        .Field("environment", &L::environment)
        .Field("levels", &L::levels)
        .Field("testingGame", &L::testingGame)
        .Field("levelNumber", &L::levelNumber);
    t.Operation("HideAllLevels", &L::HideAllLevels);
}

INK_REGISTER_COMPONENT(LevelLoader)

} // namespace game
