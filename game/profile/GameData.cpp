#include "game/profile/GameData.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstddef>

namespace game
{
namespace
{
/// Holds the loaded tables for one Engine: installed into every Engine, so the cache dies with it and a
/// test's next engine (perhaps over other content) loads afresh.
class GameDataSlot final : public engine::EngineSystem
{
public:
    bool isLoaded = false;
    std::shared_ptr<const GameData> data;
};
INK_REGISTER_SYSTEM(GameDataSlot, 0);

std::shared_ptr<const GameData> LoadChecked(engine::Assets& assets)
{
    // The asset store logs its own one line (file, field) when the file cannot be read.
    std::shared_ptr<const GameData> data = assets.LoadData<GameData>(GameData::AssetName);
    if (data == nullptr)
    {
        return nullptr;
    }
    if (auto problem = data->FindSizeProblem())
    {
        engine::Log::Error("assets", assets.ContentRoot() + "/data/" + GameData::AssetName +
                                         ".json: " + GameData::AssetName + ": " + *problem);
        return nullptr;
    }
    return data;
}

std::optional<std::string> AtLeast(const char* field, std::size_t size, std::size_t needed, const char* why)
{
    if (size >= needed)
    {
        return std::nullopt;
    }
    return "field '" + std::string(field) + "': has " + std::to_string(size) + " entries, needs at least " +
           std::to_string(needed) + " (" + why + ")";
}
} // namespace

void GameData::Reflect(engine::TypeBuilder<GameData>& t)
{
    t.Field("levelObjectives_StoryOne", &GameData::levelObjectives_StoryOne)
        .Field("levelObjectives_StoryTwo", &GameData::levelObjectives_StoryTwo)
        .Field("levelHints_StoryOne", &GameData::levelHints_StoryOne)
        .Field("levelHints_StoryTwo", &GameData::levelHints_StoryTwo)
        .Field("levelCash_StoryOne", &GameData::levelCash_StoryOne)
        .Field("levelCash_StoryTwo", &GameData::levelCash_StoryTwo)
        .Field("levelExperience_StoryOne", &GameData::levelExperience_StoryOne)
        .Field("levelExperience_StoryTwo", &GameData::levelExperience_StoryTwo)
        .Field("energyCostOfLevel_StoryOne", &GameData::energyCostOfLevel_StoryOne)
        .Field("energyCostOfLevel_StoryTwo", &GameData::energyCostOfLevel_StoryTwo)
        .Field("playerTemplates", &GameData::playerTemplates)
        .Field("characterPrices", &GameData::characterPrices)
        .Field("camera", &GameData::camera)
        .Field("gunPrice", &GameData::gunPrice);
}

std::shared_ptr<const GameData> GameData::Get()
{
    engine::Engine& engine = engine::Engine::Get();
    auto* slot = engine.GetSystem<GameDataSlot>();
    if (slot == nullptr)
    {
        // A bare engine without the registered systems: the asset store still caches a good file.
        return LoadChecked(engine.assets());
    }
    if (!slot->isLoaded)
    {
        slot->data = LoadChecked(engine.assets());
        slot->isLoaded = true;
    }
    return slot->data;
}

std::optional<std::string> GameData::FindSizeProblem() const
{
    constexpr std::size_t levels = StoryOneLevelCount;
    constexpr std::size_t withSurvival = SurvivalEntry + 1;
    const std::size_t storyTwoLevels = levelObjectives_StoryTwo.size();
    const std::optional<std::string> checks[] = {
        AtLeast("levelObjectives_StoryOne", levelObjectives_StoryOne.size(), withSurvival,
                "ten levels and the survival entry"),
        AtLeast("levelCash_StoryOne", levelCash_StoryOne.size(), withSurvival, "ten levels and the survival entry"),
        AtLeast("levelExperience_StoryOne", levelExperience_StoryOne.size(), levels, "one per story-one level"),
        AtLeast("energyCostOfLevel_StoryOne", energyCostOfLevel_StoryOne.size(), levels, "one per story-one level"),
        AtLeast("levelObjectives_StoryTwo", storyTwoLevels, 1, "story two needs a level"),
        AtLeast("levelCash_StoryTwo", levelCash_StoryTwo.size(), storyTwoLevels, "one per story-two objective"),
        AtLeast("levelExperience_StoryTwo", levelExperience_StoryTwo.size(), storyTwoLevels,
                "one per story-two objective"),
        AtLeast("energyCostOfLevel_StoryTwo", energyCostOfLevel_StoryTwo.size(), storyTwoLevels,
                "one per story-two objective"),
        // An empty template list means the fighters are not supplied yet; a shorter one would leave a buyable
        // character with no fighter to spawn.
        playerTemplates.empty()
            ? std::nullopt
            : AtLeast("playerTemplates", playerTemplates.size(), characterPrices.size(), "one per priced character"),
    };
    for (const auto& problem : checks)
    {
        if (problem)
        {
            return problem;
        }
    }
    return std::nullopt;
}

} // namespace game
