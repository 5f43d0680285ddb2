// The HUD health bars of the shipped screen set: the player's bar follows the player's fighter, the enemy
// bar the enemy whose health changed last, and a dead enemy's bar hides two seconds later unless it has
// moved on to another enemy.

#include "EnemyTestKit.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/enemies/UIManager.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

namespace
{

// Adds the shipped screen set to the arena. Tests call ShowHud themselves, so they can prepare the
// fighter before the bars start.
struct HealthBarTest : enemytest::EnemyArena
{
    // Belongs to the engine, which the base TearDown releases; the fixture only keeps a pointer to
    // it.
    engine::GameObject* ui = nullptr;

    void SetUp() override
    {
        // The base set-up comes first because it creates the engine that the next line uses.
        EnemyArena::SetUp();
        ui = engine->InstantiateTemplate("UI");
        ASSERT_NE(ui, nullptr) << "the screen set should load";
    }

    /// Shows the in-play HUD, as Play does, and lets its bars start.
    void ShowHud()
    {
        ui->GetComponent<game::UIManager>()->ShowMenu("HUD", false);
        engine->StepFrames(2);
    }

    [[nodiscard]] engine::GameObject* Hud(std::string_view path) const
    {
        // The screen set keeps itself across scene loads, so it may live in either scene.
        const std::string full = "UI/HUD/" + std::string(path);
        // Both scenes are searched with the same full path, the active one first; a path found in
        // neither is reported as a failure.
        engine::GameObject* go = engine->ActiveScene().Find(full);
        if (go == nullptr)
        {
            go = engine->PersistentScene().Find(full);
        }
        EXPECT_NE(go, nullptr) << "no HUD object " << path;
        return go;
    }
    [[nodiscard]] float BarValue(std::string_view bar) const
    {
        return Hud(std::string(bar) + "/Bar")->GetComponent<engine::Slider>()->value();
    }
    [[nodiscard]] std::string NameOn(std::string_view bar) const
    {
        return Hud(std::string(bar) + "/Name")->GetComponent<engine::Text>()->text;
    }
    // Asks for activity in the hierarchy, so the bar also counts as hidden when a parent of it is
    // switched off.
    [[nodiscard]] bool EnemyBarShown() const { return Hud("EnemyBar/Bar")->activeInHierarchy(); }

    /// A passive enemy with a fixed name, started.
    game::EnemyAI* Enemy(const std::string& name, float x)
    {
        return Spawn("EnemyPuncher", x, 0.0f,
                     [&](game::EnemyAI& ai)
                     {
                         Passive(ai);
                         // Without this the enemy would draw a name at its first frame and could
                         // replace the one set below. Both are set in the configure step because
                         // that runs before the frame.
                         ai.pickARandomName = false;
                         ai.enemyName = name;
                     });
    }

    static game::HealthSystem& Health(const engine::Component* unit)
    {
        return *unit->GetComponent<game::HealthSystem>();
    }
    static float Fraction(const game::HealthSystem& h)
    {
        // Converts before dividing; as integers, 7 of 10 health would give 0 and not 0.7.
        return static_cast<float>(h.CurrentHp) / static_cast<float>(h.MaxHp);
    }
};

TEST_F(HealthBarTest, PlayerBarShowsTheFightersNameAndPortraitAndFollowsOnlyThePlayer)
{
    game::HealthSystem& fighter = *player->GetComponent<game::HealthSystem>();
    // Set before the HUD is shown, so that the bar finds the portrait when it starts.
    fighter.HUDPortrait = "circle";
    ShowHud();
    EXPECT_EQ(NameOn("PlayerBar"), fighter.PlayerName);
    EXPECT_FALSE(fighter.PlayerName.empty()) << "the shipped fighter has a name to show";
    EXPECT_EQ(Hud("PlayerBar/PortraitFrame/Portrait")->GetComponent<engine::Image>()->sprite, "circle");

    fighter.SubstractHealth(5);
    EXPECT_FLOAT_EQ(BarValue("PlayerBar"), Fraction(fighter));
    // Kept so that the bar can be compared before and after an enemy both spawns and loses health.
    const float afterPlayerHit = BarValue("PlayerBar");

    game::EnemyAI* enemy = Enemy("Ana", 6.0f);
    Health(enemy).SubstractHealth(3);
    EXPECT_FLOAT_EQ(BarValue("PlayerBar"), afterPlayerHit) << "an enemy's health is not the player's";
}

TEST_F(HealthBarTest, PlayerWithoutPortraitKeepsTheBarsOwnPicture)
{
    ShowHud();
    // The fighter's portrait is left alone here, so the image should still carry the sprite it
    // came with.
    EXPECT_EQ(Hud("PlayerBar/PortraitFrame/Portrait")->GetComponent<engine::Image>()->sprite, "HUDPortrait");
}

TEST_F(HealthBarTest, EnemyBarStartsHiddenAndShowsTheEnemyWhoseHealthChangedLast)
{
    ShowHud();
    EXPECT_FALSE(EnemyBarShown()) << "no enemy has been hit";
    EXPECT_EQ(NameOn("EnemyBar"), "");

    game::EnemyAI* ana = Enemy("Ana", 6.0f);
    // Both are spawned before either is hit, because an enemy's starting health counts as a change
    // too. Spawned after Ana's hit, Bo would take the bar over without being hit.
    game::EnemyAI* bo = Enemy("Bo", -6.0f);
    Health(ana).SubstractHealth(4);
    EXPECT_TRUE(EnemyBarShown());
    EXPECT_EQ(NameOn("EnemyBar"), "Ana");
    EXPECT_FLOAT_EQ(BarValue("EnemyBar"), Fraction(Health(ana)));

    Health(bo).SubstractHealth(7);
    EXPECT_EQ(NameOn("EnemyBar"), "Bo");
    EXPECT_FLOAT_EQ(BarValue("EnemyBar"), Fraction(Health(bo)));

    player->GetComponent<game::HealthSystem>()->SubstractHealth(2);
    EXPECT_EQ(NameOn("EnemyBar"), "Bo") << "the player's health is not an enemy's";

    // Neither bar reacts to a unit that is neither the player nor an enemy.
    engine::GameObject* crate = engine->CreateGameObject("Crate");
    // The crate has health but neither a player's nor an enemy's components, which makes it the
    // odd one out.
    auto* crateHealth = crate->AddComponent<game::HealthSystem>();
    engine->Step();
    // Read after the player's own loss of 2 and after the crate's first frame, so only the crate's
    // loss lies between this value and the last check.
    const float playerValue = BarValue("PlayerBar");
    crateHealth->SubstractHealth(10);
    EXPECT_EQ(NameOn("EnemyBar"), "Bo");
    EXPECT_FLOAT_EQ(BarValue("EnemyBar"), Fraction(Health(bo)));
    EXPECT_FLOAT_EQ(BarValue("PlayerBar"), playerValue);
}

TEST_F(HealthBarTest, EnemyBarShowsTheNameANewEnemyDrawsAtItsFirstFrame)
{
    ShowHud();
    // Uses Spawn and not Enemy(), which would fix the name and switch off the draw under test.
    game::EnemyAI* enemy = Spawn("EnemyKicker", 6.0f, 0.0f, Passive);
    engine->Step();
    ASSERT_FALSE(enemy->enemyName.empty()) << "the shipped enemies draw a name";
    EXPECT_TRUE(EnemyBarShown()) << "its starting health is a health change";
    EXPECT_EQ(NameOn("EnemyBar"), enemy->enemyName);
}

// One way the two seconds after Ana's death can go. Zero is a real time here, a hit in the same
// frame as the death, which is why "nobody" needs a negative value.
struct PendingHideCase
{
    const char* name;
    /// Seconds after Ana's death at which Bo is hit; negative: nobody is hit.
    float otherHitAfter;
    /// The bar hides at Ana's hide time.
    bool hidesThen;
    // GoogleTest finds this by its name and prints the case name in failure messages in place of
    // the struct's raw bytes.
    friend void PrintTo(const PendingHideCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the HUD fixture with the case parameter, so each case gets a fresh arena from SetUp
// without rebuilding it by hand.
class HealthBarPendingHide : public HealthBarTest, public ::testing::WithParamInterface<PendingHideCase>
{
};

TEST_P(HealthBarPendingHide, ADeadEnemysHideHidesTheBarOnlyWhileItStillShowsThatEnemy)
{
    const PendingHideCase& c = GetParam();
    ShowHud();
    game::EnemyAI* ana = Enemy("Ana", 6.0f);
    game::EnemyAI* bo = Enemy("Bo", -6.0f);

    game::HealthSystem& anaHealth = Health(ana);
    // Takes exactly what is left, so health lands on 0 and the two seconds start counting here.
    anaHealth.SubstractHealth(anaHealth.CurrentHp);
    EXPECT_FLOAT_EQ(BarValue("EnemyBar"), 0.0f);
    if (c.otherHitAfter >= 0.0f)
    {
        engine->StepSeconds(c.otherHitAfter);
        Health(bo).SubstractHealth(1);
    }
    // Brings every case to 1.9 seconds after the death: 1.0 + 0.9 when Bo is hit after a second, 0
    // + 1.9 when he is hit at once. The max turns the -1 of "nobody" into 0, which would otherwise
    // give 2.9.
    engine->StepSeconds(1.9f - std::max(c.otherHitAfter, 0.0f));
    EXPECT_TRUE(EnemyBarShown()) << "not yet two seconds after the death";

    // Now 2.1 seconds after the death, just past the hide time.
    engine->StepSeconds(0.2f);
    EXPECT_EQ(EnemyBarShown(), !c.hidesThen);
    // A hide also clears the name, while a bar that has moved on keeps Bo's.
    EXPECT_EQ(NameOn("EnemyBar"), c.hidesThen ? "" : "Bo");

    // The next hit shows the bar again, whichever way the hide went.
    Health(bo).SubstractHealth(1);
    EXPECT_TRUE(EnemyBarShown());
    EXPECT_EQ(NameOn("EnemyBar"), "Bo");
    EXPECT_FLOAT_EQ(BarValue("EnemyBar"), Fraction(Health(bo)));
}

// The last argument names each test after its case, so case names must be unique and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(HealthBar, HealthBarPendingHide,
                         ::testing::Values(PendingHideCase{"NobodyElseHit", -1.0f, true},
                                           PendingHideCase{"AnotherEnemyHitMeanwhile", 1.0f, false},
                                           PendingHideCase{"AnotherEnemyHitAtOnce", 0.0f, false}),
                         [](const ::testing::TestParamInfo<PendingHideCase>& p) { return p.param.name; });

} // namespace
