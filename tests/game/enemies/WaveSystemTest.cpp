// The wave controller over a whole level: waves start in order behind their boundaries, the camera and the
// hand hint follow the areas, deaths and removals are counted, and the level completes after the last wave.

#include "WaveTestLevel.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyManager.h"

#include <functional>

namespace wavetest
{
namespace
{

// Plays whole miniature levels and checks how waves, area boundaries, camera, hand hint and result
// screen move together. Beating a wave advances the wave index and turns its boundary into a
// crossing, and the next wave's enemies appear once the player enters that crossing. Tests act
// through the level helpers, which step the engine after a kill or a move, so the checks that
// follow see the settled state. This enum names the stages of a boundary as the sequence tests
// read them from the scene.
enum class Boundary
{
    Inactive, ///< not reached yet
    Solid,    ///< the current area's closed end
    Crossing, ///< a beaten wave's boundary, waiting for the player
    Gone,     ///< crossed
};

const char* Describe(Boundary b)
{
    switch (b)
    {
    case Boundary::Inactive:
        return "inactive";
    case Boundary::Solid:
        return "solid";
    case Boundary::Crossing:
        return "a crossing trigger";
    case Boundary::Gone:
        return "gone";
    }
    // Reached only by a value outside the enumerators; it keeps a failure message printable.
    return "?";
}

} // namespace

// Three waves of 2, 1 and 1 enemies, plus two objects in no wave: a Stray enemy, whose death must
// not count, and a Crate with the Enemy tag, which must not open a crossing.
struct EnemyWaveSystemSequence : WaveLevel
{
    static constexpr int kWaveCount = 3;
    const std::vector<int> sizes{2, 1, 1};
    // Taken once after the build, while all boundaries exist, so that StateOf can read a reference
    // gone null as a crossed boundary.
    engine::Ref<engine::GameObject> area[kWaveCount];

    void SetUp() override
    {
        WaveLevel::SetUp();
        Build(sizes, true,
              Json::array({Enemy("Stray", 3.0f, 3.0f),
                           {{"name", "Crate"},
                            {"tag", "Enemy"},
                            {"position", {0.0, 0.5, 3.0}},
                            {"components",
                             {{{"type", "Rigidbody"}, {"freezeRotation", true}},
                              {{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}}}}}}));
        for (int w = 0; w < kWaveCount; ++w)
        {
            area[w] = Object(AreaName(w));
        }
    }

    // Derives the stage from the scene itself. The order of the checks matters: a removed box has
    // no components to read, and an inactive one is reported as such before its collider is looked
    // at.
    [[nodiscard]] Boundary StateOf(int w) const
    {
        engine::GameObject* box = area[w].get();
        // An object queued for destruction can still be reachable, so it already counts as gone.
        if (box == nullptr || box->IsDestroyPending())
        {
            return Boundary::Gone;
        }
        if (!box->activeInHierarchy())
        {
            return Boundary::Inactive;
        }
        const bool isTrigger = box->GetComponent<engine::BoxCollider>()->isTrigger;
        const bool hasCrossing = box->GetComponent<game::AreaColliderTrigger>() != nullptr;
        // A trigger that has lost its crossing component no longer reacts to the player, so it
        // counts as gone even though the box remains.
        return isTrigger && hasCrossing ? Boundary::Crossing : (isTrigger ? Boundary::Gone : Boundary::Solid);
    }

    /// Some enemy of the wave is up and alive (the dead stay on the ground while they blink).
    [[nodiscard]] bool WaveInPlay(int w) const
    {
        for (int e = 0; e < sizes[static_cast<std::size_t>(w)]; ++e)
        {
            engine::GameObject* enemy = Object(EnemyName(w, e));
            // A waiting enemy is inactive and a beaten one may still be present but dead, so
            // existence alone would not show that the wave is in play.
            if (enemy != nullptr && enemy->activeSelf() && !enemy->GetComponent<game::EnemyAI>()->isDead)
            {
                return true;
            }
        }
        return false;
    }

    /// Index of the wave whose boundary confines the camera, -1 for none or outside area mode.
    [[nodiscard]] int CameraArea() const
    {
        // Finds the camera anew on each call and maps its current collider back to a wave by
        // comparing the owning objects. Without a camera, area mode or a collider the answer is
        // -1.
        auto* camera = engine::FindObjectOfType<game::CameraFollow>();
        if (camera == nullptr || !camera->UseWaveAreaCollider || !camera->CurrentAreaCollider)
        {
            return -1;
        }
        for (int w = 0; w < kWaveCount; ++w)
        {
            // The reference is tested first, since a crossed boundary may be gone; two nulls must
            // not pass for a match.
            if (area[w] && camera->CurrentAreaCollider->gameObject() == area[w].get())
            {
                return w;
            }
        }
        return -1;
    }

    [[nodiscard]] bool HandArmed() const
    {
        auto* hand = engine::FindObjectOfType<game::HandPointer>();
        return hand != nullptr && hand->HandActive;
    }
};

// The rows form one continuous story on a single level: each act builds on the state the previous
// rows left, so reordering or dropping one changes what the later rows should expect.
TEST_F(EnemyWaveSystemSequence, WavesFollowTheBoundariesTheCameraAndTheHandHint)
{
    struct Row
    {
        const char* step;
        std::function<void()> act;
        // Advances when a wave is beaten, not when the next one appears: after wave 0 it is 1
        // while no enemy is up, and wave 1 comes into play only at the crossing.
        int currentWave;
        std::vector<bool> wavesInPlay;
        std::vector<Boundary> boundaries;
        // Stays -1 until area mode comes up about five seconds in, then names the current wave's
        // boundary, moving to 1 as soon as wave 0 is beaten.
        int cameraArea;
        bool handArmed;
    };
    using B = Boundary;
    // clang-format off
    const std::vector<Row> rows = {
        {"first frame", [] {},
         0, {true, false, false}, {B::Inactive, B::Inactive, B::Inactive}, -1, false},
        {"five seconds in", [&] { engine->StepSeconds(5.1f); },
         0, {true, false, false}, {B::Solid, B::Inactive, B::Inactive}, 0, true},
        {"an enemy of no wave dies", [&] { Kill("Stray"); },
         0, {true, false, false}, {B::Solid, B::Inactive, B::Inactive}, 0, true},
        {"one of two enemies of wave 0 dies", [&] { Kill(EnemyName(0, 0)); },
         0, {true, false, false}, {B::Solid, B::Inactive, B::Inactive}, 0, true},
        {"wave 0 beaten", [&] { Kill(EnemyName(0, 1)); },
         1, {false, false, false}, {B::Crossing, B::Solid, B::Inactive}, 1, true},
        {"a body tagged Enemy enters boundary 0", [&] { MoveInto(Object("Crate"), AreaX(0)); },
         1, {false, false, false}, {B::Crossing, B::Solid, B::Inactive}, 1, true},
        {"the player crosses boundary 0", [&] { MoveInto(player, AreaX(0)); },
         1, {false, true, false}, {B::Gone, B::Solid, B::Inactive}, 1, false},
        {"wave 1 beaten", [&] { KillWave(1, 1); },
         2, {false, false, false}, {B::Gone, B::Crossing, B::Solid}, 2, true},
        {"the player crosses boundary 1", [&] { MoveInto(player, AreaX(1)); },
         2, {false, false, true}, {B::Gone, B::Gone, B::Solid}, 2, false},
    };
    // clang-format on
    for (const Row& row : rows)
    {
        row.act();
        SCOPED_TRACE(row.step);
        EXPECT_EQ(waves->currentWave, row.currentWave);
        for (int w = 0; w < kWaveCount; ++w)
        {
            EXPECT_EQ(WaveInPlay(w), row.wavesInPlay[static_cast<std::size_t>(w)]) << "wave " << w;
            EXPECT_EQ(StateOf(w), row.boundaries[static_cast<std::size_t>(w)])
                << "boundary " << w << " is " << Describe(StateOf(w)) << ", expected "
                << Describe(row.boundaries[static_cast<std::size_t>(w)]);
        }
        EXPECT_EQ(CameraArea(), row.cameraArea);
        EXPECT_EQ(HandArmed(), row.handArmed);
    }
    EXPECT_FALSE(ResultShown()) << "the last wave is still in play";
}

// Beats all the waves in order, crossing each boundary between them, because the enemies of the
// next wave are not up before that. There is no boundary to cross after the last one.
TEST_F(EnemyWaveSystemSequence, LastWaveCompletesTheLevelOnceTwoSecondsLater)
{
    KillWave(0, 2);
    MoveInto(player, AreaX(0));
    KillWave(1, 1);
    MoveInto(player, AreaX(1));
    Kill(EnemyName(2, 0));
    // One past the last index, 3 for waves 0 to 2, marks that no wave is left.
    EXPECT_EQ(waves->currentWave, kWaveCount);

    engine->StepSeconds(1.8f);
    EXPECT_FALSE(ResultShown()) << "the result waits two seconds after the last death";
    // A death after the last wave (a unit of no wave) changes nothing.
    Kill("Stray");
    // With the 1.8 s before, about 2.2 s have passed since the last death, so the result must be
    // up; the stray's death in between must neither restart the wait nor move the index.
    engine->StepSeconds(0.4f);
    EXPECT_TRUE(ResultShown()) << "the level completes two seconds after its last wave";
    EXPECT_EQ(waves->currentWave, kWaveCount);
}

TEST_F(WaveLevel, EnemiesOfLaterWavesWaitInactiveAndUnregistered)
{
    Build({1, 2});
    engine->StepSeconds(0.3f);
    EXPECT_TRUE(Object(EnemyName(0, 0))->activeSelf());
    EXPECT_FALSE(Object(EnemyName(1, 0))->activeSelf());
    EXPECT_FALSE(Object(EnemyName(1, 1))->activeSelf());
    // Counts enemies registered with the manager: 1 out of the 3 in the scene, as the two of wave
    // 1 have not been woken.
    EXPECT_EQ(game::EnemyManager::ExistingEnemyCount(), 1) << "only the first wave's enemy has spawned";
}

TEST_F(WaveLevel, TacticsAreHandedOutWithTheWavesAttackerLimit)
{
    Build({3});
    // Set after Build, which has already stepped one frame, so the limit has to take effect on
    // tactics handed out during the following 0.2 s.
    waves->MaxAttackers = 1;
    engine->StepSeconds(0.2f);
    int engaging = 0;
    for (int e = 0; e < 3; ++e)
    {
        // The comparison adds 1 for an engaging enemy and 0 for another, which makes the sum a
        // head count.
        engaging += Object(EnemyName(0, e))->GetComponent<game::EnemyAI>()->enemyTactic == game::ENEMYTACTIC::ENGAGE;
    }
    EXPECT_EQ(engaging, 1) << "one attacker at a time, as the wave controller allows";
}

TEST_F(WaveLevel, AreaModeWithoutACameraLogsOneLineAndStillRaisesTheBoundary)
{
    Build({1, 1}, false);
    engine::LogCapture log;
    // Six seconds run well past the five-second switch to area mode, so a message repeated on
    // later frames would push the count above 1.
    engine->StepSeconds(6.0f);
    EXPECT_EQ(log.Count("no gameplay camera"), 1);
    EXPECT_TRUE(Object(AreaName(0))->activeSelf()) << "the area's boundary comes up all the same";
}

// An empty wave has no death to trigger its end, so it has to be beaten on starting. With sizes 1,
// 0, 1, killing wave 0 moves the index to 1, and crossing boundary 0 starts the empty wave 1,
// which moves it straight to 2.
TEST_F(WaveLevel, EmptyWavesCountAsBeatenWhenTheyStart)
{
    struct Case
    {
        const char* name;
        std::vector<int> sizes;
        int crossings; ///< boundaries the player crosses after beating wave 0 (if it has enemies)
        int expectedWave;
        bool completes;
        bool waitForAreaMode = false; ///< the five-second switch runs between beating wave 0 and crossing
    };
    const std::vector<Case> cases = {
        {"an empty first wave opens its boundary at once", {0, 1}, 0, 1, false},
        {"a level of one empty wave completes", {0}, 0, 1, true},
        {"an empty middle wave opens the next boundary as the player enters it", {1, 0, 1}, 1, 2, false},
        {"the same after area mode came up over an already beaten wave", {1, 0, 1}, 1, 2, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each case, as a scene, its wave index and its result screen
        // must not carry over.
        TearDown();
        SetUp();
        Build(c.sizes);
        if (c.sizes[0] > 0)
        {
            KillWave(0, c.sizes[0]);
        }
        if (c.waitForAreaMode)
        {
            // Lets area mode switch on while wave 0 is beaten but its boundary not yet crossed, to
            // show that the switch does not disturb the waiting crossing.
            engine->StepSeconds(5.1f);
        }
        for (int i = 0; i < c.crossings; ++i)
        {
            MoveInto(player, AreaX(i));
        }
        EXPECT_EQ(waves->currentWave, c.expectedWave);
        // Skipped for the completed level: its expected wave of 1 has no boundary, because the
        // single wave owns only Area0.
        if (!c.completes)
        {
            // The wave just beaten is one below the current index: with an expected wave of 2,
            // Area1 is the open crossing and Area2 the next closed end.
            engine::GameObject* opened = Object(AreaName(c.expectedWave - 1));
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(opened->activeSelf() && opened->GetComponent<game::AreaColliderTrigger>() != nullptr)
                << "the empty wave's boundary waits for the player to cross it";
            EXPECT_TRUE(Object(AreaName(c.expectedWave))->activeSelf()) << "the next boundary is up";
        }
        // Just over the two seconds a finished level waits, so the same check proves both that the
        // completed case shows its result and that the others do not.
        engine->StepSeconds(2.1f);
        EXPECT_EQ(ResultShown(), c.completes);
    }
}

// The pit lies at x = -30 with its top at y = -9, below the floor and away from the waves, so an
// enemy meets the kill box only when the test moves it there.
TEST_F(WaveLevel, AnEnemyRemovedWithoutDyingLeavesItsWave)
{
    Build({2, 1}, true,
          Json::array({{{"name", "Pit"},
                        {"position", {-30.0, -10.0, 0.0}},
                        {"components",
                         {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4.0, 2.0, 20.0}}},
                          {{"type", "KillBox"}}}}}}));
    // One falls into a pit, the other dies: the wave is beaten.
    MoveInto(Object(EnemyName(0, 0)), -30.0f, -10.0f);
    // The fallen enemy alone does not finish the wave of two; the second one still holds it.
    EXPECT_EQ(waves->currentWave, 0);
    Kill(EnemyName(0, 1));
    EXPECT_EQ(waves->currentWave, 1) << "the enemy that fell no longer holds the wave";

    // Wave 1's enemy is inactive until the player crosses, so this has to come before it is
    // dropped into the pit.
    MoveInto(player, AreaX(0));
    MoveInto(Object(EnemyName(1, 0)), -30.0f, -10.0f);
    EXPECT_EQ(waves->currentWave, 2) << "a wave whose last enemy fell is beaten";
    engine->StepSeconds(2.1f);
    EXPECT_TRUE(ResultShown());
}

} // namespace wavetest
