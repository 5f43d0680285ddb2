// The shipped characters' attack records, played in the combat arena against a target standing where
// enemies attack from: every combo entry must land before its record ends (so orders chain), and every
// attack must reach that far.

#include "CombatTestKit.h"

#include "game/profile/GameData.h"

#include <string>
#include <vector>

using fighterstest::CombatFixture;
using fighterstest::CombatTarget;
using Triggers = std::vector<std::string>;

namespace
{
/// Enemies attack from up to 1.4 m away (centre to centre).
constexpr float kEnemyAttackDistance = 1.4f;

struct CombatContent : CombatFixture
{
    /// Replaces the arena's own fighter with a copy of the character's template.
    void UseCharacter(const std::string& templateName)
    {
        engine->DestroyImmediate(engine::FindGameObject("Fighter"));
        engine::GameObject* go = engine->InstantiateTemplate(templateName);
        ASSERT_NE(go, nullptr) << templateName;
        UseFighter(go);
    }

    /// Presses the button, then orders the next entry during each attack until the combo has been played.
    void PlayCombo(const char* action, std::size_t length)
    {
        Press(action);
        for (std::size_t i = 1; i < length; ++i)
        {
            Wait(0.05f);
            Press(action);
            const game::UNITSTATE attacking = State();
            // Wait for this entry to hand over to the next.
            for (int frame = 0; frame < 120 && State() == attacking && combat->attackNum < static_cast<int>(i); ++frame)
            {
                engine->Step();
            }
        }
        Wait(1.0f);
    }
};
} // namespace

TEST_F(CombatContent, EveryCharacterChainsItsCombosAndReachesAnEnemyInRange)
{
    const auto gameData = game::GameData::Get();
    ASSERT_NE(gameData, nullptr);
    ASSERT_FALSE(gameData->playerTemplates.empty());
    for (const engine::Prefab& character : gameData->playerTemplates)
    {
        const std::string& name = character.templateName;
        SCOPED_TRACE(name);
        for (const char* action : {"Punch", "Kick"})
        {
            SCOPED_TRACE(action);
            SetUp();
            UseCharacter(name);
            const std::vector<game::DamageObject>& combo =
                std::string(action) == "Punch" ? combat->PunchCombo : combat->KickCombo;
            ASSERT_EQ(combo.size(), 3u) << "three entries per combo";
            CombatTarget* target = AddTarget(kEnemyAttackDistance);
            PlayCombo(action, combo.size());
            Triggers expected;
            for (const game::DamageObject& d : combo)
            {
                expected.push_back(d.animTrigger);
            }
            EXPECT_EQ(target->Triggers(), expected);
            EXPECT_EQ(State(), game::UNITSTATE::IDLE);
        }
    }
}
