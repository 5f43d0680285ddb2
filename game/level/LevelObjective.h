#pragma once
// The level-details panel of the level selection: mission number, typed objective, experience, cash
// reward and energy cost of the level whose button was pressed, read from the chosen story's tables.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <memory>

namespace engine
{
class Text;
}

namespace game
{

struct GameData;
class TextTyper;

class LevelObjective : public engine::Behaviour
{
    INK_COMPONENT(LevelObjective)
public:
    /// Seconds before the objective starts typing.
    static constexpr float ObjectiveTypingDelay = 0.1f;

    engine::Ref<engine::Text> missionCounterText;
    engine::Ref<TextTyper> objectiveText;
    engine::Ref<engine::Text> expText;
    engine::Ref<engine::Text> levelCashText;
    engine::Ref<engine::Text> energyCost;
    /// The level tables; taken from the asset store when the panel is created.
    std::shared_ptr<const GameData> gameData;
    /// Index of the level last shown.
    int counter = 0;

    void Awake() override;

    /// Fills the panel for the level with this index (level number - 1) of the chosen story.
    void SetObjectiveIndex(int index);
    /// Stops the objective's typing (the panel's close control).
    void StopTexting();

    static void Reflect(engine::TypeBuilder<LevelObjective>& t);
};

} // namespace game
