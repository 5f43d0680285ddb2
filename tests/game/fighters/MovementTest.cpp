/*
 * Drives a spawned player fighter through stick and button events, advances the virtual clock,
 * then compares its position, velocity, unit state and animator parameters with what the movement
 * component should have done. A stick event stays in force until the next one, so tests send it
 * once or twice and then just step. Checks made with no step after an event test what the event
 * handler does itself; checks after stepping test the physics and animation side. Tests that spawn
 * a fighter per row destroy it and run a frame before the next row, because the rows share one
 * arena.
 */
#include "MovementTestKit.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

using engine::Vector2;
using engine::Vector3;
using game::DIRECTION;
using game::UNITSTATE;

namespace
{

using PlayerMovement = fighterstest::MovementFixture;

TEST_F(PlayerMovement, WalksWhereTheStickPointsAlongTheGameAxes)
{
    struct Case
    {
        const char* name;
        Vector2 stick;
        // A unit vector, so the dot product with the distance moved gives the metres covered in
        // that direction.
        Vector3 travel; ///< world direction of motion
        DIRECTION facing;
    };
    // Steering right moves toward -x, steering up (into the screen) toward -z.
    const std::vector<Case> cases = {
        {"right", {1, 0}, {-1, 0, 0}, DIRECTION::Right},
        {"left", {-1, 0}, {1, 0, 0}, DIRECTION::Left},
        {"up", {0, 1}, {0, 0, -1}, DIRECTION::Right},
        {"down", {0, -1}, {0, 0, 1}, DIRECTION::Right},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Spawn("Player0", 2.0f);
        // Two events: the facing follows the previous one.
        Stick(c.stick.x, c.stick.y);
        Stick(c.stick.x, c.stick.y);
        const Vector3 start = Position();
        StepFor(0.5);
        const Vector3 moved = Position() - start;
        // Movement across the screen and movement in depth have separate speeds, so the row's
        // stick axis picks the one to compare with.
        const float speed = c.stick.x != 0.0f ? Movement()->walkSpeed : Movement()->ZSpeed;
        // Half a second should cover 0.5 * speed. The tolerance of 0.1 * speed is a fifth of that
        // and leaves room for getting up to speed.
        EXPECT_NEAR(glm::dot(moved, c.travel), speed * 0.5f, 0.1f * speed);
        // Taking away the part along the travel direction leaves only the drift. With travel (-1,
        // 0, 0) and moved (-1, 0, 0.01) the dot product is 1 and the rest is (0, 0, 0.01), a drift
        // of 0.01, which passes.
        EXPECT_NEAR(glm::length(moved - c.travel * glm::dot(moved, c.travel)), 0.0f, 0.02f) << "straight line";
        EXPECT_EQ(State(), UNITSTATE::IDLE) << "walking does not set WALK";
        // The up and down rows have no sideways part in the stick, so they expect Right, the
        // facing a fresh fighter starts with.
        EXPECT_EQ(Movement()->currentDirection, c.facing);
        EXPECT_EQ(Wrapper()->currentDirection, c.facing) << "the animator wrapper gets the facing too";
        // A fighter facing d looks along (0, 0, -d), turned within a few tenths of a second.
        const Vector3 look{0.0f, 0.0f, -static_cast<float>(c.facing)};
        // A dot product above 0.999 allows an error of about 2.5 degrees.
        EXPECT_GT(glm::dot(player->transform().forward(), look), 0.999f);
        EXPECT_NEAR(player->transform().up().y, 1.0f, 1e-4f) << "turning stays about the vertical";
        EXPECT_GT(ModelAnimator()->GetFloat("MovementSpeed"), 0.0f);

        Stick(0, 0);
        StepFor(0.1);
        EXPECT_NEAR(Velocity().x, 0.0f, 1e-3f);
        EXPECT_NEAR(Velocity().z, 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(ModelAnimator()->GetFloat("MovementSpeed"), 0.0f);
        engine::Destroy(player);
        engine->Step();
    }
}

TEST_F(PlayerMovement, FacingTurnsOnlyOnTheSecondDirectionEvent)
{
    Spawn();
    ASSERT_EQ(Movement()->currentDirection, DIRECTION::Right);
    Stick(-1, 0);
    EXPECT_EQ(Movement()->currentDirection, DIRECTION::Right) << "the first event after standing only stores";
    // No frame runs between the two events, so the facing is decided as the event arrives, not in
    // a later step.
    Stick(-1, 0);
    EXPECT_EQ(Movement()->currentDirection, DIRECTION::Left);
    // The body turns at the ground rate, not at once: half a turn at 15 rad/s takes about 0.21 s.
    StepFor(0.05);
    // After 0.05 s the body has turned about 0.75 rad of the 3.14 it needs, so it still looks
    // mostly the old way. The further 0.25 s makes 0.3 s in all, enough for the whole half turn.
    EXPECT_LT(glm::dot(player->transform().forward(), Vector3(0, 0, -1)), 0.9f);
    StepFor(0.25);
    EXPECT_GT(glm::dot(player->transform().forward(), Vector3(0, 0, -1)), 0.999f);
}

TEST_F(PlayerMovement, RunsAfterTheRunActionOnPressOrReleaseUntilTheStickIsLetGo)
{
    for (const game::BUTTONSTATE how : {game::BUTTONSTATE::PRESS, game::BUTTONSTATE::RELEASE})
    {
        SCOPED_TRACE(static_cast<int>(how));
        Spawn("Player0", 3.0f);
        Stick(-1, 0);
        input->OnTouchScreenInputEvent("Run", how);
        // Read before any frame runs: the action itself switches the state, for a press and a
        // release alike.
        EXPECT_EQ(State(), UNITSTATE::RUN);
        StepFor(0.1);
        // The first 0.1 s is left out so that the average covers steady running only. Steering
        // left moves toward +x, so the difference is positive without taking its absolute value.
        const float before = Position().x;
        StepFor(0.3);
        EXPECT_NEAR((Position().x - before) / 0.3f, Movement()->runSpeed, 0.5f);
        EXPECT_TRUE(ModelAnimator()->GetBool("Run"));

        Stick(0, 0);
        StepFor(0.05);
        EXPECT_EQ(State(), UNITSTATE::IDLE) << "a released stick ends the run";
        EXPECT_FALSE(ModelAnimator()->GetBool("Run"));
        engine::Destroy(player);
        engine->Step();
    }
}

TEST_F(PlayerMovement, JumpTakesOffAtTheNextPhysicsStepAndLandsIntoARecovery)
{
    Spawn();
    Stick(-1, 0);
    Press("Run");
    StepFor(0.3);
    // The run must really be under way here, otherwise the later check that take-off drops the
    // sideways speed would pass without proving anything.
    ASSERT_GT(Velocity().x, 5.0f);

    Press("Jump");
    EXPECT_TRUE(Movement()->JumpNextPhysicsStep);
    EXPECT_EQ(State(), UNITSTATE::RUN) << "nothing happens before the physics step";
    // A single frame can pass without a physics step, since there are 60 frames but only 50 steps
    // a second. Two frames last about 33 ms, longer than the 20 ms between steps, so the take-off
    // falls within them.
    engine->Step();
    engine->Step();
    EXPECT_EQ(State(), UNITSTATE::JUMPING);
    EXPECT_TRUE(Movement()->jumpInProgress);
    EXPECT_TRUE(ModelAnimator()->GetBool("JumpInProgress"));
    EXPECT_FALSE(ModelAnimator()->GetBool("Run"));
    EXPECT_GT(Velocity().y, 6.0f);
    // Air control starts from zero: the run speed was dropped at take-off.
    EXPECT_LT(std::fabs(Velocity().x), 0.5f);

    // Pressed again in the air: ignored.
    StepFor(0.3);
    Press("Jump");
    EXPECT_FALSE(Movement()->JumpNextPhysicsStep);

    float peak = 0.0f;
    // The clock limit ends the loop if the fighter never lands; the LAND check below then fails
    // instead of the test hanging.
    while (Movement()->jumpInProgress && engine::Time::time() < 5.0f)
    {
        peak = std::max(peak, Position().y);
        engine->Step();
    }
    EXPECT_GT(peak, 2.0f) << "8 m/s up rises more than 2 m";
    EXPECT_EQ(State(), UNITSTATE::LAND);
    // The loop stops on the first frame after the jump flag clears, so the recorded landing time
    // can be only a few frames old.
    EXPECT_NEAR(Movement()->landTime, engine::Time::time(), 0.05f);
    EXPECT_FALSE(ModelAnimator()->GetBool("JumpInProgress"));
    EXPECT_FALSE(ModelAnimator()->GetBool("Falling"));

    // The stick is still held, yet the fighter stands for the recovery, then walks again.
    const float landedX = Position().x;
    Stick(-1, 0);
    // The two waits bracket the recovery: it must still hold after 0.08 s and be over after about
    // 0.16 s. Changing its length beyond those bounds breaks one of the two state checks.
    StepFor(0.08);
    EXPECT_EQ(State(), UNITSTATE::LAND);
    EXPECT_NEAR(Position().x, landedX, 0.01f);
    StepFor(0.08);
    EXPECT_EQ(State(), UNITSTATE::IDLE);
    StepFor(0.2);
    EXPECT_GT(Position().x, landedX + 0.3f);
}

TEST_F(PlayerMovement, AJumpOrderedInTheGuardTakesOffWhenTheGuardIsLetGo)
{
    // At 60 frames a second and 50 physics steps one frame in six has no step; the guard is let go at
    // each of the six phases so one of them falls in the frame without a step.
    for (int phase = 0; phase < 6; ++phase)
    {
        SCOPED_TRACE("phase " + std::to_string(phase));
        // Restarting the fixture inside the loop loads the arena and fetches the input component
        // again, so no fighter or pending jump is carried from one phase to the next.
        TearDown();
        SetUp();
        Spawn();
        Press("Defend");
        StepFor(0.2);
        ASSERT_EQ(State(), UNITSTATE::DEFEND);
        Stick(-1, 0);
        Press("Jump");
        // Waits one to six frames with the jump already ordered, which moves the release through
        // the whole six-frame pattern of frames and physics steps.
        engine->StepFrames(1 + phase);
        Release("Defend");
        bool hasJumped = false;
        float peak = Position().y;
        for (int frame = 0; frame < 30; ++frame)
        {
            engine->Step();
            // Remembers that the state was seen at all, because the fighter may have left it again
            // before the 30 frames are over.
            hasJumped = hasJumped || State() == UNITSTATE::JUMPING;
            peak = std::max(peak, Position().y);
        }
        EXPECT_TRUE(hasJumped);
        EXPECT_GT(peak, 1.0f) << "the fighter must leave the ground, not only enter its jumping state";
    }
}

TEST_F(PlayerMovement, AirControlAcceleratesUpToItsCapUnlessAWallIsAhead)
{
    struct Case
    {
        const char* name;
        // The wall row starts at -4 + 0.45 = -3.55, close enough that steering right finds the
        // wall at once, while the open row has 4 m of room.
        float spawnX;
        Vector2 stick;
        bool isWallAhead;
    };
    const std::vector<Case> cases = {
        {"open air", 0.0f, {1, 0}, false},
        {"wall ahead", kWallFaceX + 0.45f, {1, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Spawn("Player0", c.spawnX);
        Press("Jump");
        StepFor(0.05);
        ASSERT_TRUE(Movement()->jumpInProgress);
        // Steering begins only once airborne. Sent before the jump, it would make the fighter walk
        // and spoil the starting speed read next.
        Stick(c.stick.x, c.stick.y);
        const float vx0 = Velocity().x;
        StepFor(0.2);
        const float gain = std::fabs(Velocity().x - vx0);
        if (c.isWallAhead)
        {
            EXPECT_FLOAT_EQ(Velocity().x, vx0) << "in the air a wall ahead leaves the velocity alone";
        }
        else
        {
            const game::PlayerMovement& m = *Movement();
            // Air control adds AirMaxSpeed * AirAcceleration to the speed per second, so 0.2 s
            // gives a fifth of that. The tolerance covers time that does not divide evenly into
            // physics steps.
            EXPECT_NEAR(gain, m.AirMaxSpeed * m.AirAcceleration * 0.2f, 0.25f);
            // Steering has then lasted 0.8 s, which must be long enough to reach the cap and still
            // end before landing. Retuning the jump or the air values can upset either condition.
            StepFor(0.6);
            EXPECT_NEAR(Velocity().x, -m.AirMaxSpeed, 1e-4f) << "held at the cap";
        }
        // The limit is on the running clock, not on this row's own time, so both rows together
        // have to fit into it.
        while (Movement()->jumpInProgress && engine::Time::time() < 10.0f)
        {
            engine->Step();
        }
        engine::Destroy(player);
        engine->Step();
    }
}

TEST_F(PlayerMovement, SteeringIntoAWallOnTheGroundStopsTheFighter)
{
    Spawn("Player0", kWallFaceX + 1.5f);
    Stick(1, 0);
    Stick(1, 0);
    StepFor(1.0);
    const float radius = player->GetComponent<engine::CapsuleCollider>()->radius;
    // The wall lies toward -x, so a larger x is farther from it. The centre must stay more than
    // one radius away, meaning no contact, yet within the look-ahead distance plus 0.1 m of slack.
    EXPECT_GT(Position().x, kWallFaceX + radius) << "stopped short of the wall";
    EXPECT_LT(Position().x, kWallFaceX + radius + Movement()->lookAheadDistance + 0.1f) << "but close to it";
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Velocity().z, 0.0f, 1e-3f);
    // The stick is still held here, so the walk animation has to follow the blocked movement and
    // not the input.
    EXPECT_FLOAT_EQ(ModelAnimator()->GetFloat("MovementSpeed"), 0.0f);
    EXPECT_EQ(State(), UNITSTATE::IDLE);

    // Steering away from the wall is free.
    Stick(-1, 0);
    StepFor(0.2);
    EXPECT_GT(Velocity().x, 1.0f);
}

TEST_F(PlayerMovement, MovesOnlyInItsOwnStates)
{
    Spawn();
    // The state is set directly, so the test does not depend on how an attack starts or how long
    // it lasts.
    player->GetComponent<game::UnitState>()->SetState(UNITSTATE::PUNCH);
    Stick(-1, 0);
    Stick(-1, 0);
    Press("Jump");
    Press("Run");
    StepFor(0.3);
    EXPECT_NEAR(Position().x, 0.0f, 1e-3f);
    EXPECT_EQ(State(), UNITSTATE::PUNCH);
    EXPECT_EQ(Movement()->currentDirection, DIRECTION::Right) << "no turning either";
    EXPECT_FALSE(Movement()->JumpNextPhysicsStep);

    // Holding the guard: the fighter turns with the stick but does not walk.
    player->GetComponent<game::UnitState>()->SetState(UNITSTATE::IDLE);
    Press("Defend");
    Stick(-1, 0);
    Stick(-1, 0);
    StepFor(0.3);
    EXPECT_EQ(State(), UNITSTATE::DEFEND);
    EXPECT_NEAR(Position().x, 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(player->transform().forward(), Vector3(0, 0, -1)), 0.999f);
}

TEST_F(PlayerMovement, DeathStopsTheFighterForGood)
{
    Spawn();
    Stick(-1, 0);
    StepFor(0.2);
    player->SendMessage("Death");
    EXPECT_TRUE(Movement()->isDead);
    // No frame runs after the message, so the handler itself must clear the walking speed built up
    // above.
    EXPECT_FLOAT_EQ(glm::length(Velocity()), 0.0f);
    Stick(-1, 0);
    Press("Jump");
    Press("Run");
    const Vector3 at = Position();
    StepFor(0.3);
    EXPECT_NEAR(glm::distance(Position(), at), 0.0f, 0.01f);
    EXPECT_NE(State(), UNITSTATE::RUN);
    player->SendMessage("Death"); // a second delivery changes nothing
    EXPECT_TRUE(Movement()->isDead);
}

TEST_F(PlayerMovement, AFighterMissingAPieceLogsTheFirstOneAndStandsStill)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> rootComponents;
        bool hasModel;
        const char* line;
    };
    // Checked in the order animator, body, state, capsule; one line for the first missing piece only.
    const std::vector<Case> cases = {
        {"no animator", {"Rigidbody", "UnitState"}, false, "No animator found inside Hero"},
        {"no body", {"UnitState", "CapsuleCollider"}, true, "No Rigidbody component found on Hero"},
        {"no state", {"Rigidbody", "CapsuleCollider"}, true, "No UnitState component found on Hero"},
        {"no capsule", {"Rigidbody", "UnitState"}, true, "No Capsule Collider found on Hero"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Builds the fighter piece by piece instead of from a template, so that each row can leave
        // components out.
        engine::Json components = engine::Json::array();
        for (const char* type : c.rootComponents)
        {
            engine::Json entry = {{"type", type}};
            if (std::string(type) == "CapsuleCollider")
            {
                // A centre at 0.9 with a height of 1.8 puts the capsule's lower end at the
                // object's origin, level with the feet.
                entry["center"] = {0, 0.9, 0};
                entry["radius"] = 0.3;
                entry["height"] = 1.8;
            }
            components.push_back(entry);
        }
        components.push_back({{"type", "PlayerMovement"}, {"CollisionLayer", "Environment"}});
        engine::Json hero = {{"name", "Hero"}, {"tag", "Player"}, {"layer", "Player"}, {"components", components}};
        if (c.hasModel)
        {
            hero["children"] = engine::Json::array({{{"name", "Model"}, {"components", {{{"type", "UnitAnimator"}}}}}});
        }
        // The capture has to exist before the scene loads, so that lines logged during loading or
        // the first frame are counted.
        engine::LogCapture log;
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson({{"objects", {hero}}}, "hero.json", &error)) << error;
        engine::GameObject* go = engine->ActiveScene().Find("Hero");
        engine->Step();
        EXPECT_EQ(log.Count(c.line), 1);
        // The expected lines all contain " found ", so this counts reports of any missing piece.
        // The "no animator" row also lacks a capsule, yet must give one line, which shows that
        // checking stops at the first gap.
        EXPECT_EQ(log.Count(" found "), 1) << "only the first missing piece is reported";

        auto* movement = go->GetComponent<game::PlayerMovement>();
        const Vector3 start = go->transform().position();
        Stick(-1, 0);
        Stick(-1, 0);
        Press("Jump");
        StepFor(0.3);
        EXPECT_NEAR(go->transform().position().x, start.x, 1e-3f) << "stands still";
        EXPECT_NEAR(go->transform().position().z, start.z, 1e-3f);
        if (std::string(c.name) == "no body" || std::string(c.name) == "no capsule")
        {
            EXPECT_FALSE(movement->IsGrounded()) << "probes read false";
        }
        engine::Destroy(go);
        engine->Step();
        EXPECT_EQ(log.Count(" found "), 1) << "not looked for again";
    }
}

} // namespace
