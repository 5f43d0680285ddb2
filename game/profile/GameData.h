#pragma once
// The game's static tables: per-level objectives, hints, rewards, experience and energy costs of both
// stories, the player fighter templates and the shop prices. A read-only data asset loaded by name from
// content/data/GameData.json; the running engine's asset store owns it and nothing writes it at run time.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game
{

struct GameData
{
    /// The name the asset is loaded by (content/data/GameData.json).
    static constexpr const char* AssetName = "GameData";
    /// Story one's level count; its tables are indexed by level number - 1.
    static constexpr int StoryOneLevelCount = 10;
    /// Entry of the story-one objective and cash tables that belongs to the survival level.
    static constexpr int SurvivalEntry = 10;

    // Indexed by level number - 1; the story-one objective and cash tables also hold the survival entry.
    std::vector<std::string> levelObjectives_StoryOne;
    std::vector<std::string> levelObjectives_StoryTwo;
    std::vector<std::string> levelHints_StoryOne;
    std::vector<std::string> levelHints_StoryTwo;
    std::vector<int> levelCash_StoryOne;
    std::vector<int> levelCash_StoryTwo;
    std::vector<int> levelExperience_StoryOne;
    std::vector<int> levelExperience_StoryTwo;
    std::vector<int> energyCostOfLevel_StoryOne;
    std::vector<int> energyCostOfLevel_StoryTwo;
    /// By character index, in the order of the character selection screen.
    std::vector<engine::Prefab> playerTemplates;
    /// Cash price by character index.
    std::vector<int> characterPrices;
    engine::Ref<engine::GameObject> camera;
    /// Cash price by gun index, in the order of the gun selection screen.
    std::vector<int> gunPrice;

    static void Reflect(engine::TypeBuilder<GameData>& t);

    /// The asset of the running engine, loaded on first use and kept for that engine's life. Null when the
    /// file is missing or bad; that is logged once per engine, with the file and the field, and later calls
    /// return null quietly. Call only while an Engine exists.
    [[nodiscard]] static std::shared_ptr<const GameData> Get();

    /// Checks the table sizes the readers index without bounds checks. The first broken rule as
    /// "field 'name': problem", or nullopt when the tables are sound.
    [[nodiscard]] std::optional<std::string> FindSizeProblem() const;
};

} // namespace game
