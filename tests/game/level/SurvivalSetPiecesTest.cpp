// The scripted set pieces of the level scenes: the deadly object, the cut-scene camera that turns toward
// its targets, and the shooter prop.

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/enemies/EnemyTestKit.h"
#include "game/level/Dormammu1.h"
#include "game/level/EnemyShoot.h"
#include "game/level/SCLevel01.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using enemytest::EnemyArena;

// ---- the deadly object ----

struct DeadlyCase
{
    // Also becomes part of the generated test name, so it has to be unique among the cases and
    // hold only characters allowed there, such as letters and digits.
    const char* name;
    /// "Player": the arena's fighter; "Enemy": an enemy from its template; otherwise a crate with this tag.
    std::string tag;
    bool isRemoved;
    friend void PrintTo(const DeadlyCase& c, std::ostream* os) { *os << c.name; }
};

class Dormammu1Touch : public EnemyArena, public ::testing::WithParamInterface<DeadlyCase>
{
};

TEST_P(Dormammu1Touch, RemovesFightersThatTouchItAndLeavesEverythingElse)
{
    const DeadlyCase& c = GetParam();
    // An enemy far off stands for the rest of the level: the player's death stops it and clears the registry.
    Spawn("EnemyPuncher", 20.0f, 0.0f, Passive);
    engine::GameObject* unit = player;
    if (c.tag == "Enemy")
    {
        unit = Spawn("EnemyKicker", -6.0f, 0.0f, Passive)->gameObject();
    }
    else if (c.tag != "Player")
    {
        // The crate gets a body and a collider and differs between its two cases only by tag, so
        // its survival shows that contact alone does not remove an object.
        unit = engine->CreateGameObject("Crate");
        unit->tag = c.tag;
        unit->transform().SetPosition({-6.0f, 0.5f, 0.0f});
        unit->AddComponent<engine::Rigidbody>();
        unit->AddComponent<engine::BoxCollider>();
    }
    // Turns false once the object is destroyed, which is how the removal is seen below; the raw
    // pointer could not be asked at that point.
    const engine::Ref<engine::GameObject> touched(unit);
    // The name is copied now because the unit may no longer exist when the log is searched.
    const std::string unitName = unit->name;
    const engine::Vector3 above = unit->transform().position() + engine::Vector3{0.0f, 3.0f, 0.0f};

    // The deadly object drops onto the unit: a physical contact, not a trigger.
    engine::LogCapture log;
    engine::GameObject* deadly = engine->CreateGameObject("Deadly");
    deadly->transform().SetPosition(above);
    deadly->AddComponent<engine::Rigidbody>()->mass = 5.0f;
    deadly->AddComponent<engine::BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    deadly->AddComponent<game::Dormammu1>();
    // Has to cover the fall as well as the removal. At a gravity of 9.81 a drop of 3 units takes
    // about 0.8 seconds, and the contact comes sooner because the unit has height.
    engine->StepSeconds(1.5f);

    EXPECT_EQ(!touched, c.isRemoved);
    bool logged = false;
    for (const std::string& line : log.Lines())
    {
        // Any line that contains the name counts, whatever else it says. For the two crates this
        // means that no captured line may mention them at all.
        logged = logged || line.find(unitName) != std::string::npos;
    }
    EXPECT_EQ(logged, c.isRemoved) << "the removed object's name goes to the debug log";
    if (c.tag == "Player")
    {
        // Says something only because the far enemy was spawned at the start; otherwise the
        // registry could have been empty all along.
        EXPECT_TRUE(game::EnemyManager::enemyList.empty()) << "the fighter died as in any other death";
    }
}

INSTANTIATE_TEST_SUITE_P(Dormammu1, Dormammu1Touch,
                         ::testing::Values(DeadlyCase{"Player", "Player", true}, DeadlyCase{"Enemy", "Enemy", true},
                                           DeadlyCase{"Untagged", "Untagged", false},
                                           DeadlyCase{"OtherTag", "Pickup", false}),
                         [](const ::testing::TestParamInfo<DeadlyCase>& p) { return p.param.name; });

// ---- the cut-scene camera ----

struct SCLevel01Test : EnemyArena
{
    game::SCLevel01* camera = nullptr;
    std::vector<engine::Transform*> targets;

    void SetUp() override
    {
        // The base has to run first, since the objects below are created in the engine it sets up.
        EnemyArena::SetUp();
        camera = engine->CreateGameObject("CutSceneCamera")->AddComponent<game::SCLevel01>();
        // Seen from the origin the first target lies at yaw 90 and the second at 180. They are
        // only created here; the camera's own list stays empty until a test fills it.
        for (const engine::Vector3& at : {engine::Vector3{10.0f, 0.0f, 0.0f}, engine::Vector3{0.0f, 0.0f, -10.0f}})
        {
            engine::GameObject* target = engine->CreateGameObject("Target");
            target->transform().SetPosition(at);
            targets.push_back(&target->transform());
        }
    }

    /// Yaw of the camera's forward in degrees, 0 along +z, 90 along +x.
    [[nodiscard]] float Yaw() const
    {
        const engine::Vector3 f = camera->transform()->forward();
        // With x as the first argument the angle is measured from +z toward +x. Results lie
        // between -180 and 180, and straight back may come out with either sign.
        return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    }
};

TEST_F(SCLevel01Test, TurnsTowardTheCurrentTargetAndNextObjectChangesIt)
{
    // No index is chosen before the first run, so this also checks that the camera begins with
    // entry 0.
    camera->lookAtObjects = {targets[0], targets[1]};
    engine->StepSeconds(1.0f);
    EXPECT_NEAR(Yaw(), 90.0f, 0.5f);
    camera->NextObject(1);
    engine->StepSeconds(1.0f);
    // The absolute value accepts both 180 and -180, which are the same direction.
    EXPECT_NEAR(std::abs(Yaw()), 180.0f, 0.5f);
}

TEST_F(SCLevel01Test, StaysPutWithoutTargetsOrWhenTheTargetIsMissing)
{
    engine->StepSeconds(0.5f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "no targets";
    camera->lookAtObjects = {targets[0], nullptr};
    // Called before a frame has run with the new list, so the camera has no chance to turn toward
    // the valid first entry.
    camera->NextObject(1);
    engine->StepSeconds(0.5f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "the current target is missing";
    // The list has two entries, so index 5 lies outside it. The call has to be tolerated and leave
    // the camera where it is.
    camera->NextObject(5);
    engine->StepSeconds(0.5f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "no such target";
}

TEST_F(SCLevel01Test, TurnsTheShortWayWhateverSignItsRotationIsStoredWith)
{
    // The same rotation as a 10 degree yaw, stored negated; the target lies at 20 degrees.
    camera->transform()->SetRotation(-engine::Quat::Euler(0.0f, 10.0f, 0.0f));
    const float rad = 20.0f * engine::Mathf::Deg2Rad;
    // For 20 degrees this is about (3.42, 0, 9.40), at the same distance of 10 as the other
    // targets.
    targets[0]->SetPosition({10.0f * std::sin(rad), 0.0f, 10.0f * std::cos(rad)});
    camera->lookAtObjects = {targets[0]};
    // Only one frame, because after a long run either way round would end at 20 degrees. A blend
    // that ignored the sign would set off backward and drop below 10, while a jump to the target
    // would fail the upper bound.
    engine->Step();
    EXPECT_GT(Yaw(), 10.0f) << "one frame moves it toward the target";
    EXPECT_LT(Yaw(), 20.0f);
}

// ---- the shooter prop ----

struct EnemyShootTest : EnemyArena
{
    game::EnemyShoot* shooter = nullptr;
    engine::Slider* opponent = nullptr;
    engine::GameObject* flash = nullptr;

    void SetUp() override
    {
        EnemyArena::SetUp();
        // The effect: a scene object that stands for the template; its copies are what a shot shows.
        flash = engine->CreateGameObject("Flash");
        engine::GameObject* muzzle = engine->CreateGameObject("Muzzle");
        muzzle->transform().SetPosition({1.0f, 1.5f, 0.0f});
        opponent = engine->CreateGameObject("PoliceHealth")->AddComponent<engine::Slider>();
        // The maximum is raised before the value is set, so that a slider which keeps its value
        // within its range can take 100.
        opponent->SetMaxValue(100.0f);
        opponent->SetValue(100.0f);

        engine::GameObject* prop = engine->CreateGameObject("Shooter");
        shooter = prop->AddComponent<game::EnemyShoot>();
        shooter->MuzzlePoint = &muzzle->transform();
        shooter->ShootFX = engine::Prefab{{}, flash};
        shooter->opponent = opponent;
    }

    /// Copies of the effect in the scene.
    [[nodiscard]] int FlashesShown() const
    {
        int shown = 0;
        // The original is told apart by address, since its copies carry the same name. Copies
        // already marked for destruction no longer count as shown.
        engine->ForEachObject([&](engine::GameObject& go)
                              { shown += &go != flash && go.name == "Flash" && !go.IsDestroyPending() ? 1 : 0; });
        return shown;
    }
    // Derives the number of shots from the slider, which loses 0.2 a shot: a value of 99.6 gives
    // 0.4 / 0.2 = 2. Rounding absorbs the float error of repeated subtraction.
    [[nodiscard]] int Shots() const { return static_cast<int>(std::lround((100.0f - opponent->value()) / 0.2f)); }
};

TEST_F(EnemyShootTest, PoliceShooterFiresAfterOneAndAHalfSecondsThenAtOneSteadyInterval)
{
    shooter->isPolice = true;
    std::vector<float> shotTimes;
    const float start = engine::Time::time();
    while (engine::Time::time() - start < 9.0f)
    {
        // Comparing the count around each frame dates a shot to the frame it fell in, so the
        // recorded times are only as fine as one frame. The tolerances below allow for that.
        const int before = Shots();
        engine->Step();
        if (Shots() > before)
        {
            shotTimes.push_back(engine::Time::time() - start);
        }
    }
    // Four shots give three gaps: the first is the reference and at least two more are compared
    // with it. The check also guards the indexing that follows.
    ASSERT_GE(shotTimes.size(), 4u);
    EXPECT_NEAR(shotTimes[0], game::EnemyShoot::FirstShotDelay, 0.05f);
    const float interval = shotTimes[1] - shotTimes[0];
    EXPECT_GE(interval, game::EnemyShoot::MinShotInterval - 0.02f);
    EXPECT_LE(interval, game::EnemyShoot::MaxShotInterval + 0.02f);
    for (std::size_t i = 2; i < shotTimes.size(); ++i)
    {
        EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], interval, 0.05f) << "the interval is drawn once";
    }
}

TEST_F(EnemyShootTest, ShotShowsTheEffectForTwoSecondsAndWearsTheSliderDown)
{
    // Fired by hand with isPolice left alone. The copy and the slider change are expected at once,
    // before a frame has run.
    shooter->Shoot();
    EXPECT_EQ(FlashesShown(), 1);
    EXPECT_EQ(Shots(), 1);
    // The two steps end at 1.9 and 2.1 seconds, just before and just after the copy's lifetime
    // runs out.
    engine->StepSeconds(1.9f);
    EXPECT_EQ(FlashesShown(), 1);
    engine->StepSeconds(0.2f);
    EXPECT_EQ(FlashesShown(), 0) << "the copy lives two seconds";
}

TEST_F(EnemyShootTest, MissingPiecesAreSkippedOnTheirOwn)
{
    // Pieces are taken away one after another and not put back, so each later shot is fired with
    // everything removed so far still missing.
    shooter->MuzzlePoint = nullptr;
    shooter->Shoot();
    EXPECT_EQ(FlashesShown(), 0) << "nowhere to show the effect";
    EXPECT_EQ(Shots(), 1) << "the shot still counts";

    shooter->ShootFX = {};
    shooter->Shoot();
    EXPECT_EQ(Shots(), 1) << "without an effect the shot does not wear the slider down";

    shooter->opponent = nullptr;
    shooter->Shoot(); // nothing set but the muzzle: nothing happens, nothing fails
    EXPECT_EQ(FlashesShown(), 0);
}

} // namespace
