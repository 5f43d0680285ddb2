/*
 * Checks how health changes are clamped, announced and listened to. A unit pairs a HealthSystem
 * with a receiver for the "Death" message, and the fixture subscribes to the class-wide health
 * event. Both write to one shared journal, which lets a test check the order of message and event,
 * while the reports list keeps the share and unit of each event. Further tests cover the event
 * type itself: handlers changed during a raise, handlers bound to a component, and the reset that
 * drops them all.
 */
#include "game/fighters/HealthSystem.h"

#include "tests/game/fighters/FightersTestKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace game
{
namespace
{

// A component made by the engine has no link to the fixture, so both reach the journal through
// this function. It outlives each test and therefore has to be cleared in SetUp.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> lines;
    return lines;
}

/// Answers the "Death" message the way a fighter's receivers would, by noting it.
class TestDeathReceiver : public engine::Behaviour
{
    INK_COMPONENT(TestDeathReceiver)
public:
    void Death() { Journal().push_back("Death " + gameObject()->name); }
    // Registering the method under this name is what lets the message "Death" find it.
    static void Reflect(engine::TypeBuilder<TestDeathReceiver>& t) { t.Operation("Death", &TestDeathReceiver::Death); }
};
INK_REGISTER_COMPONENT(TestDeathReceiver)

struct Report
{
    float percentage;
    engine::GameObject* unit;
};

struct HealthSystemTest : fighterstest::FightersFixture
{
    std::vector<Report> reports;

    void SetUp() override
    {
        FightersFixture::SetUp();
        Journal().clear();
        // Subscribing must come after the base SetUp, which resets the class-wide state and would
        // drop the listener. The handler holds a pointer to this fixture, and the same reset in
        // TearDown removes it before the fixture goes.
        HealthSystem::onHealthChange.Subscribe(
            [this](float percentage, engine::GameObject* unit)
            {
                reports.push_back({percentage, unit});
                Journal().push_back("event " + unit->name);
            });
    }

    // Health is set after the component is added but before any frame runs, so the starting report
    // already uses these values.
    HealthSystem* Unit(const std::string& name, int maxHp, int currentHp)
    {
        engine::GameObject* go = Create(name);
        go->AddComponent<TestDeathReceiver>();
        auto* health = go->AddComponent<HealthSystem>();
        health->MaxHp = maxHp;
        health->CurrentHp = currentHp;
        return health;
    }
};

TEST_F(HealthSystemTest, OperationsClampAndReportTheNewShare)
{
    enum class Op
    {
        Substract,
        Add
    };
    struct Case
    {
        const char* what;
        int currentHp;
        bool invulnerable;
        Op op;
        int amount;
        int expectedHp;
        bool expectsDeath;
    };
    // Each unit has a maximum of 20. Negative amounts work in reverse: 18 minus -9 would be 27 and
    // stops at 20. In the extreme rows the plain result lies above the int range, yet it must
    // still end at 20. The smallest int is written as a subtraction because 2147483648 does not
    // fit an int literal.
    const Case cases[] = {
        {"ordinary damage", 20, false, Op::Substract, 5, 15, false},
        {"damage beyond the remaining health stops at 0", 3, false, Op::Substract, 10, 0, true},
        {"damage to a unit already at 0 reports death again", 0, false, Op::Substract, 4, 0, true},
        {"invulnerable ignores damage", 12, true, Op::Substract, 30, 12, false},
        {"invulnerable at 0 sends no death", 0, true, Op::Substract, 1, 0, false},
        {"negative damage heals up to the maximum", 18, false, Op::Substract, -9, 20, false},
        {"healing stops at the maximum", 19, false, Op::Add, 5, 20, false},
        {"healing at the maximum changes nothing", 20, false, Op::Add, 3, 20, false},
        {"healing is not blocked by invulnerability", 4, true, Op::Add, 6, 10, false},
        {"negative healing stops at 0 without a death", 2, false, Op::Add, -8, 0, false},
        {"extreme damage does not wrap round", 5, false, Op::Substract, -2147483647 - 1, 20, false},
        {"extreme healing does not wrap round", 5, false, Op::Add, 2147483647, 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HealthSystem* health = Unit("Unit", 20, c.currentHp);
        health->invulnerable = c.invulnerable;
        // No frame has run for this unit, and the records are emptied here, so exactly one report
        // can be expected from the operation alone.
        reports.clear();
        Journal().clear();

        if (c.op == Op::Substract)
        {
            health->SubstractHealth(c.amount);
        }
        else
        {
            health->AddHealth(c.amount);
        }

        EXPECT_EQ(health->CurrentHp, c.expectedHp);
        // Being dead depends on health alone, so it also holds in the rows that reach or stay at 0
        // without sending "Death".
        EXPECT_EQ(health->isDead(), c.expectedHp == 0);
        ASSERT_EQ(reports.size(), 1u) << "every call raises the health event once";
        EXPECT_FLOAT_EQ(reports[0].percentage, static_cast<float>(c.expectedHp) / 20.0f);
        EXPECT_EQ(reports[0].unit, health->gameObject());
        // "Death" reaches the unit before the health event does.
        const std::vector<std::string> expected = c.expectsDeath ? std::vector<std::string>{"Death Unit", "event Unit"}
                                                                 : std::vector<std::string>{"event Unit"};
        EXPECT_EQ(Journal(), expected);
        // The unit is removed before the next one is made. Anything this step might report is
        // cleared at the top of the next case.
        engine::Destroy(health->gameObject());
        engine->Step();
    }
}

TEST_F(HealthSystemTest, TheStartingShareIsReportedBeforeTheFirstFrame)
{
    HealthSystem* health = Unit("Boss", 40, 30);
    EXPECT_TRUE(reports.empty());
    // The first frame triggers the starting report: 30 of 40 is 0.75. Adding the component and
    // setting its fields must not have reported anything before.
    engine->Step();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].percentage, 0.75f);
    EXPECT_EQ(reports[0].unit, health->gameObject());
    engine->StepFrames(3);
    EXPECT_EQ(reports.size(), 1u) << "health only reports on change after the start";
}

TEST_F(HealthSystemTest, EveryUnitReportsThroughTheOneEventWithItsOwnObject)
{
    HealthSystem* player = Unit("Player", 20, 20);
    HealthSystem* enemy = Unit("Enemy", 10, 10);
    engine->Step();
    // Drops the two starting reports, so the indexes below refer to the two hits. The enemy keeps
    // 6 of 10, the player 15 of 20.
    reports.clear();

    enemy->SubstractHealth(4);
    player->SubstractHealth(5);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].unit, enemy->gameObject());
    EXPECT_FLOAT_EQ(reports[0].percentage, 0.6f);
    EXPECT_EQ(reports[1].unit, player->gameObject());
    EXPECT_FLOAT_EQ(reports[1].percentage, 0.75f);
}

TEST_F(HealthSystemTest, ContentAndMessagesReachTheFieldsAndOperationsByName)
{
    std::string error;
    ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(R"({"objects": [{"name": "Brute", "components": [
        {"type": "TestDeathReceiver"},
        {"type": "HealthSystem", "MaxHp": 50, "CurrentHp": 8, "invulnerable": false,
         "HUDPortrait": "portrait_brute", "PlayerName": "Brute"}]}]})"),
                                      "inline.json", &error))
        << error;
    engine::GameObject* brute = engine::FindGameObject("Brute");
    ASSERT_NE(brute, nullptr);
    auto* health = brute->GetComponent<HealthSystem>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->HUDPortrait, "portrait_brute");
    EXPECT_EQ(health->PlayerName, "Brute");

    // The amount travels with the message to the operation registered under that name. Taking 8
    // from 8 leaves 0, which also sends "Death".
    brute->SendMessage("SubstractHealth", 8);
    EXPECT_EQ(health->CurrentHp, 0);
    // No frame has run since loading, so no starting report comes first and the death line opens
    // the journal.
    EXPECT_EQ(Journal().front(), "Death Brute");
    brute->SendMessage("AddHealth", 25);
    // Healing works from 0 as well: 25 of 50 gives the share of 0.5 checked below.
    EXPECT_EQ(health->CurrentHp, 25);
    EXPECT_FLOAT_EQ(reports.back().percentage, 0.5f);
}

TEST_F(HealthSystemTest, AFreshHealthComponentHasTheDocumentedDefaults)
{
    const HealthSystem health;
    EXPECT_EQ(health.MaxHp, 20);
    EXPECT_EQ(health.CurrentHp, 20);
    EXPECT_FALSE(health.invulnerable);
    EXPECT_TRUE(health.HUDPortrait.empty());
    EXPECT_TRUE(health.PlayerName.empty());
}

TEST(HealthChangeEvent, SubscribersComeAndGoSafely)
{
    HealthChangeEvent event;
    std::vector<std::string> calls;
    // The first handler needs the second one's token before that one exists. It captures this
    // variable by reference and reads the value assigned further down.
    HealthChangeEvent::Token second = 0;
    const HealthChangeEvent::Token first = event.Subscribe(
        [&](float, engine::GameObject*)
        {
            calls.push_back("first");
            // Removing a later handler mid-raise keeps it from running; adding one waits for the next raise.
            event.Unsubscribe(second);
            event.Subscribe([&](float, engine::GameObject*) { calls.push_back("late"); });
        });
    second = event.Subscribe([&](float, engine::GameObject*) { calls.push_back("second"); });
    EXPECT_TRUE(event.HasSubscribers());

    // The first handler removes the second and adds a late one. Neither may run in this raise, so
    // the list holds a single call.
    event.Raise(1.0f, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    // The first handler would add another late one on each raise. With it gone, just the one added
    // during the first raise answers.
    event.Unsubscribe(first);
    calls.clear();
    event.Raise(1.0f, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));

    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
}

TEST_F(HealthSystemTest, AListenerBoundToAComponentStopsWithIt)
{
    engine::GameObject* bar = Create("HealthBar");
    auto* owner = bar->AddComponent<TestDeathReceiver>();
    int calls = 0;
    // Passing a component ties the subscription to its life, so the caller keeps no token and does
    // not unsubscribe.
    HealthSystem::onHealthChange.Subscribe(*owner, [&](float, engine::GameObject*) { ++calls; });
    HealthSystem* health = Unit("Enemy", 10, 10);
    engine->Step();
    // Discards the call made by the unit's starting report, so that the single hit is counted from
    // zero.
    calls = 0;
    health->SubstractHealth(1);
    EXPECT_EQ(calls, 1);

    engine::Destroy(bar);
    engine->Step();
    // The unit still loses health and raises the event, but the count must stay at 1 because the
    // bar's component is gone.
    health->SubstractHealth(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(HealthSystemTest, ResettingClassWideStateDropsEveryListener)
{
    HealthSystem* health = Unit("Enemy", 10, 10);
    // The fixture's own listener is dropped here too, so the hit below has nobody to tell and must
    // still run without trouble.
    game::ResetClassWideState();
    EXPECT_FALSE(HealthSystem::onHealthChange.HasSubscribers());
    health->SubstractHealth(1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(HealthSystemTest, AUnitWithoutMaximumHealthReportsAnEmptyShareNeverNaN)
{
    // Dividing 0 by a maximum of 0 in floating point would give NaN, so the share for such a unit
    // has to be set to 0 explicitly. The starting report and the hit are both checked.
    HealthSystem* health = Unit("Prop", 0, 0);
    engine->Step();
    health->SubstractHealth(5);
    ASSERT_FALSE(reports.empty());
    for (const Report& report : reports)
    {
        // NaN is not equal to anything, itself included, so this plain comparison also fails on
        // NaN.
        EXPECT_EQ(report.percentage, 0.0f);
    }
}

} // namespace
} // namespace game
