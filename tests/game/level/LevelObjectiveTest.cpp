// The level-details panel of the level selection: what it shows for the level whose button was pressed,
// read from the chosen story's tables, and its typing objective.

#include "support/SceneTestKit.h"

#include "game/level/LevelObjective.h"
#include "game/profile/GameData.h"

#include <string>
#include <vector>

namespace
{
using game::testing_support::LevelConstructionTest;
using PPM = game::PlayerPrefsManager;

// Runs the panel on a small scene of five text fields that start as a dash, so a field that was
// left alone differs from one that was cleared. Each test picks the story, opens the scene, sends
// the button's message and lets the clock run, since the objective appears letter by letter.
// Expected texts are read from the loaded game data, so changing a reward or an objective in the
// tables does not break the tests.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Panel",
   "components": [{"type": "LevelObjective", "missionCounterText": {"ref": "/Panel/Mission"},
                   "objectiveText": {"ref": "/Panel/Objective"}, "expText": {"ref": "/Panel/Exp"},
                   "levelCashText": {"ref": "/Panel/Cash"}, "energyCost": {"ref": "/Panel/Energy"}}],
   "children": [
     {"name": "Mission", "components": [{"type": "Text", "text": "-"}]},
     {"name": "Objective", "components": [{"type": "Text", "text": "-"},
                                          {"type": "TextTyper", "textt": {"ref": "/Panel/Objective"},
                                           "letterPause": 0.01}]},
     {"name": "Exp", "components": [{"type": "Text", "text": "-"}]},
     {"name": "Cash", "components": [{"type": "Text", "text": "-"}]},
     {"name": "Energy", "components": [{"type": "Text", "text": "-"}]}]}]})";

struct LevelObjectiveTest : LevelConstructionTest
{
    void Open()
    {
        RestartEngine();
        LoadJson(kPanel);
        engine->Step();
        // Shared ownership keeps the tables alive for as long as the fixture compares against
        // them.
        data = game::GameData::Get();
        ASSERT_NE(data, nullptr);
    }
    /// As the level button does: the operation by name with the button's index.
    void Press(int index) { Object("Panel")->SendMessage("SetObjectiveIndex", engine::MessageArg(index)); }
    /// Long enough for any objective of the tables to type out at 0.01 s a letter.
    void TypeOut() { engine->StepSeconds(2.0f); }

    std::shared_ptr<const game::GameData> data;
};

TEST_F(LevelObjectiveTest, FillsThePanelFromTheChosenStorysTables)
{
    struct Case
    {
        int map;
        int index;
    };
    // Covers both ends of story one's ten entries, plus a middle and the last entry of story two.
    for (const Case c : {Case{1, 0}, Case{1, 9}, Case{2, 2}, Case{2, 9}})
    {
        SCOPED_TRACE("story " + std::to_string(c.map) + ", index " + std::to_string(c.index));
        PPM::SetSMap(c.map);
        Open();
        Press(c.index);
        // The objective is complete only after the typing; the other fields could be read earlier.
        TypeOut();
        const auto at = static_cast<std::size_t>(c.index);
        const bool one = c.map == 1;
        // The button sends an index from 0 while the player sees a number from 1: index 9 reads as
        // Mission No. 10.
        EXPECT_EQ(TextOf("Panel/Mission"), "Mission No. " + std::to_string(c.index + 1));
        EXPECT_EQ(TextOf("Panel/Objective"),
                  one ? data->levelObjectives_StoryOne[at] : data->levelObjectives_StoryTwo[at]);
        EXPECT_EQ(TextOf("Panel/Exp"), "Exp +" + std::to_string(one ? data->levelExperience_StoryOne[at]
                                                                    : data->levelExperience_StoryTwo[at]));
        EXPECT_EQ(TextOf("Panel/Cash"),
                  "Reward " + std::to_string(one ? data->levelCash_StoryOne[at] : data->levelCash_StoryTwo[at]));
        EXPECT_EQ(TextOf("Panel/Energy"),
                  std::to_string(one ? data->energyCostOfLevel_StoryOne[at] : data->energyCostOfLevel_StoryTwo[at]));
        // The panel keeps the index as it was sent, without the 1 added for display.
        EXPECT_EQ(Get<game::LevelObjective>("Panel")->counter, c.index);
    }
}

TEST_F(LevelObjectiveTest, ShowsOnlyTheMissionNumberWithoutAStoryOrATableEntry)
{
    struct Case
    {
        const char* what;
        int map;
        int index;
    };
    // Index 10 is one past story one's last entry, so the panel can still show Mission No. 11 but
    // has no table row for the rest.
    const Case cases[] = {{"no story chosen", 0, 4}, {"past the story's tables", 1, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PPM::SetSMap(c.map);
        Open();
        Press(c.index);
        TypeOut();
        EXPECT_EQ(TextOf("Panel/Mission"), "Mission No. " + std::to_string(c.index + 1));
        // Checked after the typing time, so an objective that started late would be caught too.
        for (const char* untouched : {"Panel/Objective", "Panel/Exp", "Panel/Cash", "Panel/Energy"})
        {
            EXPECT_EQ(TextOf(untouched), "-") << untouched;
        }
    }
}

TEST_F(LevelObjectiveTest, ObjectiveTypesAfterItsDelayAndANewLevelReplacesIt)
{
    PPM::SetSMap(1);
    Open();
    Press(0);
    engine->StepSeconds(0.05f);
    // 0.05 s is inside the 0.1 s delay. The text must be empty by then, not the dash it started
    // with.
    EXPECT_EQ(TextOf("Panel/Objective"), "") << "cleared at once, typed after 0.1 s";
    // Brings the total to 0.25 s. Less the delay, that leaves about 0.15 s of typing, or some
    // fifteen letters at 0.01 s each.
    engine->StepSeconds(0.2f);
    const std::string partial = TextOf("Panel/Objective");
    EXPECT_FALSE(partial.empty());
    // Finding the partial text at position 0 means it is the beginning of the objective, typed in
    // order.
    EXPECT_EQ(data->levelObjectives_StoryOne[0].rfind(partial, 0), 0u) << partial;

    // Pressed while the first objective is still being typed. If that typing went on, its letters
    // would mix with the new text and the exact comparison below would fail.
    Press(3);
    TypeOut();
    EXPECT_EQ(TextOf("Panel/Objective"), data->levelObjectives_StoryOne[3]);
}

TEST_F(LevelObjectiveTest, StopTextingHoldsTheObjectiveWhereItIs)
{
    PPM::SetSMap(2);
    Open();
    Press(1);
    // After the delay about 0.2 s remain, enough for some twenty letters: typing is under way but
    // not finished.
    engine->StepSeconds(0.3f);
    Object("Panel")->SendMessage("StopTexting");
    const std::string held = TextOf("Panel/Objective");
    // If the objective were already complete, holding it would prove nothing, so the test insists
    // on a shorter text first.
    ASSERT_LT(held.size(), data->levelObjectives_StoryTwo[1].size());
    // Two more seconds would finish the objective if the typing were still running.
    TypeOut();
    EXPECT_EQ(TextOf("Panel/Objective"), held);
}

} // namespace
