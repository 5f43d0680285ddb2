/*
 * Pins the unit states and the component that holds them to the form scene data uses. One test
 * fixes the order and numbers of the state names; the other loads a fighter whose list mixes names
 * with a number, changes its state through SetState, and checks that an unknown name makes the
 * load fail.
 */
#include "game/fighters/UnitState.h"

#include "tests/game/fighters/FightersTestKit.h"

#include <string>
#include <vector>

namespace game
{
namespace
{

/// A behaviour gated by a state list, as content configures it.
class TestGate : public engine::Behaviour
{
    INK_COMPONENT(TestGate)
public:
    std::vector<UNITSTATE> allowed;
    // The string given here is the key under which scene data supplies the list.
    static void Reflect(engine::TypeBuilder<TestGate>& t) { t.Field("allowed", &TestGate::allowed); }
};
INK_REGISTER_COMPONENT(TestGate)

TEST(UNITSTATE, NamesKeepTheirFixedValues)
{
    // State lists are stored as these numbers: a renumbering would silently change every saved list.
    const char* const expected[] = {
        "IDLE",        "WALK",       "RUN",       "JUMPING", "LAND",     "JUMPKICK",   "PUNCH",     "KICK",
        "ATTACK",      "DEFEND",     "HIT",       "DEATH",   "THROW",    "PICKUPITEM", "KNOCKDOWN", "KNOCKDOWNGROUNDED",
        "GROUNDPUNCH", "GROUNDKICK", "GROUNDHIT", "STANDUP", "USEWEAPON"};
    const auto& names = engine::EnumNames<UNITSTATE>::names;
    // This must stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(std::size(expected), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_STREQ(names[i].first, expected[i]);
        // A state's value is its position counted from 0: IDLE is 0, KNOCKDOWNGROUNDED 15 and
        // USEWEAPON 20. Inserting a state in the middle would shift those after it.
        EXPECT_EQ(static_cast<int>(names[i].second), static_cast<int>(i)) << expected[i];
    }
}

using UnitStateTest = fighterstest::FightersFixture;

TEST_F(UnitStateTest, StateListsAndTheHolderReadFromContentByNameOrNumber)
{
    std::string error;
    ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(R"({"objects": [{"name": "Fighter", "components": [
        {"type": "UnitState", "currentState": "KNOCKDOWN"},
        {"type": "TestGate", "allowed": ["IDLE", "RUN", 15, "USEWEAPON"]}]}]})"),
                                      "inline.json", &error))
        << error;
    engine::GameObject* fighter = engine::FindGameObject("Fighter");
    auto* state = fighter->GetComponent<UnitState>();
    EXPECT_EQ(state->currentState, UNITSTATE::KNOCKDOWN);
    // The plain 15 in the list reads back as KNOCKDOWNGROUNDED, in its original place among the
    // named entries.
    EXPECT_EQ(
        fighter->GetComponent<TestGate>()->allowed,
        (std::vector<UNITSTATE>{UNITSTATE::IDLE, UNITSTATE::RUN, UNITSTATE::KNOCKDOWNGROUNDED, UNITSTATE::USEWEAPON}));

    state->SetState(UNITSTATE::STANDUP);
    EXPECT_EQ(state->currentState, UNITSTATE::STANDUP);
    EXPECT_EQ(UnitState().currentState, UNITSTATE::IDLE) << "a fresh holder starts idle";

    EXPECT_FALSE(engine->LoadSceneJson(
        engine::Json::parse(
            R"({"objects": [{"name": "Bad", "components": [{"type": "UnitState", "currentState": "FLYING"}]}]})"),
        "inline.json", &error));
    // The error has to quote the rejected value, so that whoever wrote the content can find it.
    EXPECT_NE(error.find("unknown value \"FLYING\""), std::string::npos) << error;
}

} // namespace
} // namespace game
