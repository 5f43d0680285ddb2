/*
 * Fills a panel with the details of one level. Awake takes the shared tables once; each
 * SetObjectiveIndex call then picks the four tables of the story the profile names, writes one
 * entry from three of them into labels and hands the objective to the typer. The index is stored
 * and the mission number written before any check, so those two change even when the other texts
 * stay as they were.
 */
#include "game/level/LevelObjective.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/menus/TextTyper.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>
#include <vector>

namespace game
{

namespace
{
constexpr int StoryOne = 1;
constexpr int StoryTwo = 2;

void SetText(engine::Text* label, std::string value)
{
    if (label != nullptr)
    {
        label->text = std::move(value);
    }
}

// The size is cast to int so that a negative index compares as negative; with 10 entries, 0 to 9
// pass and 10 is refused.
template <class T> bool Has(const std::vector<T>& table, int index)
{
    return index >= 0 && index < static_cast<int>(table.size());
}
} // namespace

void LevelObjective::Awake()
{
    gameData = GameData::Get();
}

void LevelObjective::SetObjectiveIndex(int index)
{
    counter = index;
    // The index counts from 0 and the label from 1: index 2 shows "Mission No. 3".
    SetText(missionCounterText.get(), "Mission No. " + std::to_string(index + 1));

    const int map = PlayerPrefsManager::GetMap();
    if ((map != StoryOne && map != StoryTwo) || gameData == nullptr)
    {
        return;
    }
    const bool isOne = map == StoryOne;
    const auto& objectives = isOne ? gameData->levelObjectives_StoryOne : gameData->levelObjectives_StoryTwo;
    const auto& experience = isOne ? gameData->levelExperience_StoryOne : gameData->levelExperience_StoryTwo;
    const auto& cash = isOne ? gameData->levelCash_StoryOne : gameData->levelCash_StoryTwo;
    const auto& energy = isOne ? gameData->energyCostOfLevel_StoryOne : gameData->energyCostOfLevel_StoryTwo;
    // The four tables are separate vectors and may differ in length, so each must hold the index
    // before any is read; one short table leaves all four texts unchanged.
    if (!Has(objectives, index) || !Has(experience, index) || !Has(cash, index) || !Has(energy, index))
    {
        engine::DebugLog("no level " + std::to_string(index + 1) + " in the tables of story " + std::to_string(map));
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (TextTyper* typer = objectiveText.get())
    {
        typer->StartTexting(objectives[at], ObjectiveTypingDelay);
    }
    SetText(expText.get(), "Exp +" + std::to_string(experience[at]));
    SetText(levelCashText.get(), "Reward " + std::to_string(cash[at]));
    SetText(energyCost.get(), std::to_string(energy[at]));
}

void LevelObjective::StopTexting()
{
    if (TextTyper* typer = objectiveText.get())
    {
        typer->Stop();
    }
}

void LevelObjective::Reflect(engine::TypeBuilder<LevelObjective>& t)
{
    using L = LevelObjective;
    t.Field("missionCounterText", &L::missionCounterText)
        .Field("objectiveText", &L::objectiveText)
        .Field("expText", &L::expText)
        .Field("levelCashText", &L::levelCashText)
        .Field("energyCost", &L::energyCost)
        .Field("counter", &L::counter);
    t.Operation("SetObjectiveIndex", &L::SetObjectiveIndex).Operation("StopTexting", &L::StopTexting);
}

INK_REGISTER_COMPONENT(LevelObjective)

} // namespace game
