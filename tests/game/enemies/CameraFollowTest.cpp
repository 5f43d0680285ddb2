// The gameplay camera: it snaps to the player's fighter on its first frame and eases after it, stays within
// the level's x limits or the wave area's, keeps its depth and tilt, waits for a fighter that spawns late,
// and adds its extra offset once per frame.

#include "game/enemies/CameraFollow.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/ClassWideState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace game
{
namespace
{

// Runs an engine with one camera rig and no scene file. Tests add tagged players, step frames and
// read Position(); nothing moves the camera except the component itself, apart from one test that
// places the rig by hand.
struct CameraFollowTest : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* rig = nullptr;
    CameraFollow* follow = nullptr;

    void SetUp() override
    {
        // Reset before the engine exists and again after it is gone, so that state which outlives
        // an engine passes neither into a test nor out of it.
        game::ResetClassWideState();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        rig = engine->CreateGameObject("GameCamera");
        follow = rig->AddComponent<CameraFollow>();
        // MinLeft is the larger number because the camera looks toward -z, which puts world +x on
        // the left of the screen. The allowed range of x is therefore MaxRight to MinLeft, here
        // -20 to 20.
        follow->MinLeft = 20.0f;
        follow->MaxRight = -20.0f;
    }
    void TearDown() override
    {
        engine.reset();
        game::ResetClassWideState();
    }

    engine::GameObject* Player(engine::Vector3 at)
    {
        engine::GameObject* p = engine->CreateGameObject("Player");
        // The tag is what marks an object as a target, so several players can share the name. The
        // camera notices a new one when a later frame runs.
        p->tag = "Player";
        p->transform().SetPosition(at);
        return p;
    }

    engine::GameObject* AreaBox(float x)
    {
        engine::GameObject* area = engine->CreateGameObject("Area");
        area->transform().SetPosition({x, 0.0f, 0.0f});
        auto* box = area->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        return area;
    }

    [[nodiscard]] engine::Vector3 Position() const { return rig->transform().position(); }
    /// Frames for this many seconds, long enough to settle on a still target.
    void Settle(float seconds = 6.0f) { engine->StepSeconds(seconds); }
};

TEST_F(CameraFollowTest, SnapsOnItsFirstFrameThenEases)
{
    Player({3.0f, 1.0f, -4.0f});
    engine->Step();
    // Exact equality holds because the first frame copies the target instead of easing: y is 1 +
    // 2, and z is 10 whatever the player's own -4.
    EXPECT_EQ(Position(), engine::Vector3(3.0f, 3.0f, 10.0f)) << "x, y 2 above, z the set distance";

    engine::GameObject* p = engine::FindWithTag("Player");
    p->transform().SetPosition({5.0f, 1.0f, -4.0f});
    engine->Step();
    // Read after the step, so this is the delta that the frame just run has used.
    const float dt = engine::Time::deltaTime();
    // The gap is 2 and DampX is 3; with a dt of 1/60, for example, the camera would move 0.1 to x
    // 3.1.
    EXPECT_NEAR(Position().x, 3.0f + 2.0f * 3.0f * dt, 1e-4f) << "closes DampX x dt of the gap";
    Settle();
    EXPECT_NEAR(Position().x, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Position().z, 10.0f) << "without FollowZAxis the depth never follows";
}

TEST_F(CameraFollowTest, FollowsTheMiddleOfEveryPlayerAndDepthWhenAsked)
{
    follow->FollowZAxis = true;
    // Both players exist before the first frame and so are both picked up. Their middle is (1, 1,
    // -1); adding 2 to y and 10 to z gives the camera (1, 3, 9), while MiddlePosition stays
    // without the offsets.
    Player({-2.0f, 0.0f, 0.0f});
    Player({4.0f, 2.0f, -2.0f});
    Settle();
    EXPECT_NEAR(Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(Position().y, 3.0f, 1e-3f);
    EXPECT_NEAR(Position().z, 9.0f, 1e-3f);
    EXPECT_EQ(follow->MiddlePosition, engine::Vector3(1.0f, 1.0f, -1.0f));
}

TEST_F(CameraFollowTest, StaysWithinTheLevelLimits)
{
    struct Case
    {
        float playerX;
        float minLeft;
        float maxRight;
        float cameraX;
    };
    const Case cases[] = {
        {50.0f, 20.0f, -20.0f, 20.0f},   // beyond the screen-left limit
        {-50.0f, 20.0f, -20.0f, -20.0f}, // beyond the screen-right limit
        {7.0f, 20.0f, -20.0f, 7.0f},
        {0.0f, -5.0f, 5.0f, 5.0f}, // crossed limits: the lower one wins when x is below it
    };
    // One player and one rig serve each case, so the camera eases over from the previous result;
    // Settle must be long enough to cover the widest jump.
    engine::GameObject* p = Player({0.0f, 0.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "player at " << c.playerX);
        follow->MinLeft = c.minLeft;
        follow->MaxRight = c.maxRight;
        p->transform().SetPosition({c.playerX, 0.0f, 0.0f});
        Settle();
        EXPECT_NEAR(Position().x, c.cameraX, 1e-3f);
    }
}

TEST_F(CameraFollowTest, AreaModeHoldsTheViewAtTheCurrentAreaBox)
{
    engine::GameObject* p = Player({0.0f, 0.0f, 0.0f});
    engine::GameObject* first = AreaBox(4.0f);
    // The box's x plus this offset replaces MaxRight as the lower limit: 4 + 2 = 6, so a player at
    // -30 leaves the camera at 6. The second box gives -10 + 2 = -8.
    follow->AreaColliderViewOffset = 2.0f;
    follow->UseWaveAreaCollider = true;
    follow->CurrentAreaCollider = first->GetComponent<engine::BoxCollider>();

    p->transform().SetPosition({-30.0f, 0.0f, 0.0f});
    Settle();
    EXPECT_NEAR(Position().x, 6.0f, 1e-3f) << "running toward the box never takes the view past box x + offset";

    follow->CurrentAreaCollider = AreaBox(-10.0f)->GetComponent<engine::BoxCollider>();
    Settle();
    EXPECT_NEAR(Position().x, -8.0f, 1e-3f) << "the limit moves with the next area";

    // The name before :: is looked up only among namespaces and types, so this finds the namespace
    // and not the fixture's member called engine.
    engine::Destroy(follow->CurrentAreaCollider->gameObject());
    Settle();
    // The component clears this flag itself once the box is gone. The player is still at -30, so
    // MaxRight applies again and stops the camera at -20.
    EXPECT_FALSE(follow->UseWaveAreaCollider) << "area mode ends without an area box";
    EXPECT_NEAR(Position().x, -20.0f, 1e-3f) << "back to the level's own limit";
}

TEST_F(CameraFollowTest, WaitsForAFighterThatSpawnsLate)
{
    rig->transform().SetPosition({1.0f, 2.0f, 3.0f});
    engine->StepSeconds(1.0f);
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 2.0f, 3.0f)) << "no target: the camera holds still";

    Player({-6.0f, 0.0f, 0.0f});
    // The snap belongs to the first frame with a target, not to the component's first frame: a
    // second has already passed, yet one step covers the whole distance.
    engine->Step();
    EXPECT_EQ(Position(), engine::Vector3(-6.0f, 2.0f, 10.0f)) << "found, and snapped to on its first frame";

    // The targets are gathered once and then kept. Had this player joined them, the middle would
    // be 0 instead of -6.
    Player({6.0f, 0.0f, 0.0f});
    Settle();
    EXPECT_NEAR(Position().x, -6.0f, 1e-3f) << "a second unit tagged later is not followed";
}

TEST_F(CameraFollowTest, RemovedTargetLeavesTheCameraStillUntilAnotherAppears)
{
    engine::GameObject* p = Player({4.0f, 0.0f, 0.0f});
    Settle();
    engine::Destroy(p);
    // Lets the removal take effect before the resting position is noted.
    engine->Step();
    const engine::Vector3 held = Position();
    Settle(1.0f);
    EXPECT_EQ(Position(), held);
    // Losing its last target makes the camera search again, unlike the case where a second player
    // appears while one is still followed.
    Player({-3.0f, 0.0f, 0.0f});
    Settle();
    EXPECT_NEAR(Position().x, -3.0f, 1e-3f);
}

TEST_F(CameraFollowTest, AdditionalOffsetIsAddedOnceNotAccumulated)
{
    // Expected sums: x 2 + 1.5 = 3.5, y 0 + 2 - 0.5 = 1.5, z 10 + 2 = 12. If the shifted position
    // were the start of the next frame's easing, the result would drift away from these, so each
    // of the 300 frames is checked. ASSERT stops at the first bad one.
    follow->AdditionalOffset = {1.5f, -0.5f, 2.0f};
    Player({2.0f, 0.0f, 0.0f});
    for (int frame = 0; frame < 300; ++frame)
    {
        engine->Step();
        ASSERT_NEAR(Position().x, 3.5f, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(Position().y, 1.5f, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(Position().z, 12.0f, 1e-4f) << "frame " << frame;
    }
}

TEST_F(CameraFollowTest, KeepsItsFixedTiltLookingTowardMinusZ)
{
    Player({0.0f, 0.0f, 0.0f});
    engine->Step();
    const float v = follow->viewAngle;
    // Squared length of the quaternion (0, 180, v, 0). Turning +z by it after normalising gives y
    // = 2 x 180 x v / l and z = 1 - 2 x 180 x 180 / l, which equals 2 x v x v / l - 1.
    const float l = 180.0f * 180.0f + v * v;
    const engine::Vector3 forward = rig->transform().forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 360.0f * v / l, 1e-5f);
    EXPECT_NEAR(forward.z, 2.0f * v * v / l - 1.0f, 1e-5f);
    // The angle is 2 x atan(|v| / 180), so 3.82 degrees corresponds to a |v| of about 6; v must be
    // negative for the view to point down.
    EXPECT_NEAR(std::asin(-forward.y) * 180.0f / 3.14159265f, 3.82f, 0.01f) << "degrees down";
    EXPECT_NEAR(rig->transform().right().x, -1.0f, 1e-3f) << "world -x on the right of the screen";
}

} // namespace
} // namespace game
