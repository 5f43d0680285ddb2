/*
 * Runs the animation wrapper on fighters and small hand-built units and checks what it passes on:
 * clip events to hit checks, state changes and sounds, pushes to the rigidbody, and a death blink
 * that ends in removal. A typical test puts a unit in a chosen state, triggers one effect, steps
 * the virtual clock, then reads the state, velocity, renderers or log. Tests that loop over cases
 * reuse one scene, so they destroy their unit and step once before building the next.
 */
#include "MovementTestKit.h"

#include "engine/core/Log.h"
#include "engine/render/Drawable.h"
#include "game/enemies/EnemyActions.h"
#include "game/fighters/DamageObject.h"
#include "game/fighters/IDamagable.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/StateMachineFunctions.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using engine::Vector3;
using game::DIRECTION;
using game::UNITSTATE;

namespace animatortest
{

/// A target on the enemy layer that counts the hits it takes.
class HitCounterTarget : public engine::Behaviour, public game::IDamagable<game::DamageObject>
{
    INK_COMPONENT(HitCounterTarget)
public:
    int hits = 0;
    void Hit(const game::DamageObject&) override { ++hits; }
};
INK_REGISTER_COMPONENT(HitCounterTarget)

} // namespace animatortest

namespace
{

using UnitAnimator = fighterstest::MovementFixture;

// Callers look the renderers up again after stepping instead of keeping the list, so no pointer is
// used after its unit is gone.
std::vector<engine::Drawable*> Renderers(engine::GameObject* unit)
{
    return unit->GetComponentsInChildren<engine::Drawable>();
}

TEST_F(UnitAnimator, ThePunchClipsImpactEventReachesThePlayersHitCheck)
{
    Spawn();
    // The box spans x 0.7 to 1.1 and y 0.2 to 1.8, so the jab's distance of 0.8 and height of 1.0
    // fall inside it for a fighter standing at x 0 and facing +x.
    const engine::Json target = engine::Json::parse(R"({"objects": [
        {"name": "Target", "layer": "Enemy", "position": [0.9, 1.0, 0],
         "components": [{"type": "BoxCollider", "size": [0.4, 1.6, 0.4]}, {"type": "HitCounterTarget"}]}]})");
    std::string error;
    ASSERT_TRUE(engine->LoadSceneJson(target, "target.json", &error)) << error;
    auto* counter = engine->ActiveScene().Find("Target")->GetComponent<animatortest::HitCounterTarget>();

    // A one-entry punch toward +x (facing Left), long enough that only the animation can check the hit.
    auto* combat = player->GetComponent<game::PlayerCombat>();
    game::DamageObject jab(1, nullptr);
    jab.animTrigger = "Punch1";
    jab.duration = 0.32f;
    jab.CollSize = 1.0f;
    jab.collDistance = 0.8f;
    jab.collHeight = 1.0f;
    combat->PunchCombo = {jab};
    // The stick is back at centre before a frame runs, so the fighter turns without walking off
    // toward the target; the assert below confirms that the facing stays Left.
    Stick(-1, 0);
    Stick(-1, 0);
    Stick(0, 0);
    StepFor(0.3);
    ASSERT_EQ(combat->currentDirection, DIRECTION::Left);

    // The press is handled at once: the state is already PUNCH before a frame has run. From there
    // the Punch1 trigger plays the clip, whose Check4Hit event leads to the target's Hit.
    Press("Punch");
    ASSERT_EQ(State(), UNITSTATE::PUNCH);
    StepFor(0.06);
    EXPECT_EQ(counter->hits, 0) << "before the clip's impact";
    // This brings the attack to 0.06 + 0.2 = 0.26 s, still short of the jab's 0.32 s, so the
    // counted hit cannot come from the attack running out.
    StepFor(0.2);
    EXPECT_EQ(counter->hits, 1) << "the clip's Check4Hit ran the player's hit box once";
    EXPECT_TRUE(combat->targetHit);
}

TEST_F(UnitAnimator, AnEnemysAnimationEventsReachItsBehaviour)
{
    engine::GameObject* enemy =
        engine->Instantiate(engine::Prefab{"EnemyPuncher", {}}, {3, 0, 0}, engine::Quat::identity);
    ASSERT_NE(enemy, nullptr);
    engine->Step();
    auto* actions = enemy->GetComponent<game::EnemyActions>();
    auto* wrapper = enemy->GetComponentInChildren<game::UnitAnimator>();
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->isplayer);

    // Capturing starts only now, which keeps anything logged while the enemy was spawned out of
    // the check below.
    engine::LogCapture log;
    // HIT is set by hand so that the return to IDLE can only be the effect of the Ready message.
    actions->enemyState = UNITSTATE::HIT;
    wrapper->gameObject()->SendMessage("Ready");
    EXPECT_EQ(actions->enemyState, UNITSTATE::IDLE) << "the end of the action reached the enemy";
    // The phrase looked for is shared by both missing-component warnings of the next test, so its
    // absence rules out either one.
    wrapper->gameObject()->SendMessage("Check4Hit");
    EXPECT_FALSE(log.Contains("component found on")) << "the enemy's hit check was found";
}

TEST_F(UnitAnimator, AnimationEventsWithoutAReceiverAreSkippedAndAMissingHitCheckIsNamed)
{
    struct Case
    {
        const char* name;
        const char* tag;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"player without combat", "Player", "no PlayerCombat component found on Unit"},
        {"enemy without AI", "Enemy", "no EnemyAI component found on Unit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The root carries a UnitState but neither PlayerCombat nor an enemy behaviour, and the
        // wrapper sits on the child, as in a real fighter. The tag is the only difference between
        // the cases that matters to isplayer.
        engine::Json unit = {{"name", "Unit"},
                             {"tag", c.tag},
                             {"components", {{{"type", "UnitState"}}}},
                             {"children", {{{"name", "Model"}, {"components", {{{"type", "UnitAnimator"}}}}}}}};
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson({{"objects", {unit}}}, "unit.json", &error)) << error;
        engine::GameObject* root = engine->ActiveScene().Find("Unit");
        engine::GameObject* model = engine->ActiveScene().Find("Unit/Model");
        EXPECT_EQ(model->GetComponent<game::UnitAnimator>()->isplayer, std::string(c.tag) == "Player");

        engine::LogCapture log;
        model->SendMessage("Ready");
        EXPECT_TRUE(log.Lines().empty()) << "an end of action with nobody to tell is skipped quietly";
        model->SendMessage("Check4Hit");
        EXPECT_EQ(log.Count(c.warning), 1);
        // The log was still empty after Ready, so this single line is the warning from Check4Hit
        // and nothing else was reported.
        EXPECT_EQ(log.Lines().size(), 1u);
        // Removed before the next case, whose lookup of "Unit" by name must not find this one.
        engine::Destroy(root);
        engine->Step();
    }
}

// Plays the same reel with and without NotifyAnimatorOnFinish. In both runs the animator is in
// Hit1 at 0.2 s and out of it by 0.7 s, so whether the unit returns to IDLE depends on the hook's
// Ready alone.
TEST_F(UnitAnimator, AStateHookSendsReadyWhenItsStateIsLeftOnlyWhenAskedTo)
{
    for (const bool notify : {true, false})
    {
        SCOPED_TRACE(notify);
        Spawn();
        engine::GameObject* model = ModelAnimator()->gameObject();
        auto* hook = model->AddComponent<game::StateMachineFunctions>();
        hook->AttachTo("Hit1");
        hook->NotifyAnimatorOnFinish = notify;

        // The reel clip has no Ready event of its own: only the hook can end the state.
        player->GetComponent<game::UnitState>()->SetState(UNITSTATE::HIT);
        ModelAnimator()->SetTrigger("Hit1");
        StepFor(0.2);
        ASSERT_TRUE(ModelAnimator()->IsInState("Hit1"));
        EXPECT_EQ(State(), UNITSTATE::HIT);
        StepFor(0.5);
        EXPECT_FALSE(ModelAnimator()->IsInState("Hit1"));
        EXPECT_EQ(State(), notify ? UNITSTATE::IDLE : UNITSTATE::HIT);
        engine::Destroy(player);
        engine->Step();
    }
}

TEST_F(UnitAnimator, APushMovesAlongTheFacingTakenAtItsStartForAnEighthOfASecond)
{
    struct Case
    {
        const char* name;
        DIRECTION facing;
        float force;
        float travelSign; ///< sign of world x the unit moves toward
    };
    // Facing Left looks toward world +x. A force of 6 thus travels toward +x facing Left and
    // toward -x facing Right, while -1.5 facing Left backs away toward -x.
    const std::vector<Case> cases = {
        {"lunge facing left", DIRECTION::Left, 6.0f, 1.0f},
        {"lunge facing right", DIRECTION::Right, 6.0f, -1.0f},
        {"recoil facing left", DIRECTION::Left, -1.5f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh fighter starts at x 0 for each case, so even the longest travel allowed below,
        // 1.2 m, stays clear of the wall face at x -4.
        Spawn();
        // A state the movement does not act in, so the push alone drives the body.
        player->GetComponent<game::UnitState>()->SetState(UNITSTATE::HIT);
        Wrapper()->SetDirection(c.facing);
        const float startX = Position().x;
        Wrapper()->AddForce(c.force);
        // Turning during the push does not bend it.
        Wrapper()->SetDirection(c.facing == DIRECTION::Left ? DIRECTION::Right : DIRECTION::Left);
        StepFor(0.05);
        // At 0.05 s, 40 percent of the push has passed and over half the starting speed must
        // remain: more than 3 for a force of 6, more than 0.75 for 1.5. Multiplying by travelSign
        // makes a push in the wrong direction fail as well.
        EXPECT_GT(Velocity().x * c.travelSign, 0.5f * std::fabs(c.force));
        EXPECT_NEAR(Velocity().z, 0.0f, 1e-3f);
        StepFor(0.2);
        EXPECT_FALSE(Wrapper()->IsCoroutineRunning("AddForceRoutine"));
        const float travelled = (Position().x - startX) * c.travelSign;
        // The speed eases from the force toward zero over 1/8 s: well under force * 0.125 m, well over none.
        EXPECT_GT(travelled, 0.25f * std::fabs(c.force) * 0.125f);
        // With the lower bound above, a force of 6 must carry the unit between 0.1875 and 1.2 m,
        // and a recoil of 1.5 between about 0.047 and 0.3 m.
        EXPECT_LT(travelled, std::fabs(c.force) * 0.2f);
        const float restX = Position().x;
        StepFor(0.2);
        EXPECT_NEAR(Position().x, restX, 0.02f) << "the push is over";
        engine::Destroy(player);
        engine->Step();
    }
}

TEST_F(UnitAnimator, APushHoldsAFallingUnitInTheAir)
{
    Spawn();
    player->GetComponent<game::UnitState>()->SetState(UNITSTATE::HIT);
    // Starting 4 m up leaves room for the unit to be still falling, not landed, at the last check.
    player->transform().SetPosition({0.0f, 4.0f, 0.0f});
    engine->Step();
    Wrapper()->AddForce(3.0f);
    StepFor(0.1);
    // Each push step zeroes the vertical speed, so only one step's gravity is left of it.
    EXPECT_GT(Velocity().y, -0.3f);
    // Now 0.4 s after the push began, the body has been free of it for about 0.275 s, long enough
    // for gravity to build up speed.
    StepFor(0.3);
    EXPECT_LT(Velocity().y, -1.0f) << "free fall again once the push is over";
}

TEST_F(UnitAnimator, TheDeathBlinkSpeedsUpForTwoSecondsThenRemovesTheUnit)
{
    Spawn();
    // The Ref outlives the unit and tests false after removal, whereas the raw player pointer
    // would dangle.
    const engine::Ref<engine::GameObject> unit = player;
    const float start = engine::Time::time();
    // The argument is the delay before blinking. With 1.0 the blink runs from start + 1 to start +
    // 3, and the checks below are placed around those two moments.
    Wrapper()->StartCoroutine("FlickerRoutine", 1.0f);
    StepFor(0.95);
    for (engine::Drawable* r : Renderers(unit.get()))
    {
        EXPECT_TRUE(r->enabled()) << "nothing blinks during the delay";
    }

    int hiddenFrames = 0;
    int shownFrames = 0;
    int earlyToggles = 0; ///< in the blink's first second
    int lateToggles = 0;
    // The delay check above has just seen the renderers enabled, so the first change counted is
    // the first time they hide.
    bool wasShown = true;
    // Stops 0.1 s before the removal is due, because the loop body needs a living unit with at
    // least one renderer.
    while (engine::Time::time() < start + 2.9f)
    {
        engine->Step();
        ASSERT_TRUE(unit) << "still there at " << engine::Time::time();
        const bool isShown = Renderers(unit.get()).front()->enabled();
        for (engine::Drawable* r : Renderers(unit.get()))
        {
            EXPECT_EQ(r->enabled(), isShown) << "every renderer blinks together";
        }
        (isShown ? shownFrames : hiddenFrames) += 1;
        // Only changes between frames count as toggles. They are split at start + 2, the middle of
        // the blink, so both halves last about a second and their counts can be compared directly.
        if (isShown != wasShown)
        {
            (engine::Time::time() < start + 2.0f ? earlyToggles : lateToggles) += 1;
        }
        wasShown = isShown;
    }
    EXPECT_GT(hiddenFrames, 20);
    EXPECT_GT(shownFrames, 20);
    EXPECT_GT(earlyToggles, 4);
    EXPECT_GT(lateToggles, earlyToggles + 4) << "the blink speeds up";
    // The removal falls inside this last stretch, so it only steps and does not touch the unit.
    while (engine::Time::time() < start + 3.1f)
    {
        engine->Step();
    }
    EXPECT_FALSE(unit) << "the whole unit is removed 2 s after the blink began";
}

// With nothing to blink, the routine skips the two seconds: for a delay of 0.5 s the unit is there
// at 0.45 s and gone by 0.55 s. The routine runs on the Model child, yet it is the root Grunt that
// is removed.
TEST_F(UnitAnimator, AModelWithoutRenderersIsRemovedRightAfterTheBlinkDelay)
{
    engine::Json unit = {{"name", "Grunt"},
                         {"tag", "Enemy"},
                         {"children", {{{"name", "Model"}, {"components", {{{"type", "UnitAnimator"}}}}}}}};
    std::string error;
    ASSERT_TRUE(engine->LoadSceneJson({{"objects", {unit}}}, "grunt.json", &error)) << error;
    const engine::Ref<engine::GameObject> grunt = engine->ActiveScene().Find("Grunt");
    engine->ActiveScene()
        .Find("Grunt/Model")
        ->GetComponent<game::UnitAnimator>()
        ->StartCoroutine("FlickerRoutine", 0.5f);
    StepFor(0.45);
    EXPECT_TRUE(grunt);
    StepFor(0.1);
    EXPECT_FALSE(grunt);
}

TEST_F(UnitAnimator, JumpAndLandingRaiseDustAtTheFeet)
{
    Spawn();
    const auto dustCount = [this]
    {
        int n = 0;
        engine->ForEachObject([&](engine::GameObject& go) { n += go.name == "PlayerDust" ? 1 : 0; });
        return n;
    };
    // Settling on the floor after the spawn must raise no dust, or the counts below would be off
    // by one.
    ASSERT_EQ(dustCount(), 0);
    Press("Jump");
    StepFor(0.05);
    ASSERT_EQ(dustCount(), 1) << "take-off dust";
    const engine::GameObject* dust = engine::FindGameObject("PlayerDust");
    EXPECT_NEAR(dust->transform().position().y, 0.13f, 0.05f);
    // The limit of 5 s of game time keeps a jump that does not finish from hanging the test.
    while (Movement()->jumpInProgress && engine::Time::time() < 5.0f)
    {
        engine->Step();
    }
    EXPECT_EQ(dustCount(), 1) << "the take-off dust has gone, the landing dust is there";
}

TEST_F(UnitAnimator, SoundEventsAndJumpVoicesPlayWhereTheFighterIs)
{
    // The player for sounds has to be in the scene before the first sound is asked for.
    ASSERT_NE(engine->InstantiateTemplate("AudioPlayer"), nullptr);
    Spawn();
    Movement()->jumpUpVoice = "Jump";
    Movement()->jumpLandVoice = "JumpLand";
    // Finds a playing sound through the object named after it; an empty result means that no such
    // object exists.
    const auto soundAt = [](const char* name) -> std::optional<Vector3>
    {
        const engine::GameObject* sound = engine::FindGameObject(name);
        return sound != nullptr ? std::optional(sound->transform().position()) : std::nullopt;
    };

    ModelAnimator()->gameObject()->SendMessage("PlaySFX", std::string("Whoosh"));
    ASSERT_TRUE(soundAt("Whoosh").has_value());
    // No frame runs between the message and this check, so the sound must lie exactly 1 m above
    // the wrapper's transform, within rounding.
    EXPECT_NEAR(glm::distance(*soundAt("Whoosh"), Wrapper()->transform()->position() + Vector3(0, 1, 0)), 0.0f, 1e-4f);

    // Taken before the press, since the fighter has already left the floor when the voice is
    // looked up.
    const Vector3 feet = Position();
    Press("Jump");
    StepFor(0.05);
    ASSERT_TRUE(soundAt("Jump").has_value());
    EXPECT_NEAR(glm::distance(*soundAt("Jump"), feet), 0.0f, 0.2f);
    while (Movement()->jumpInProgress && engine::Time::time() < 5.0f)
    {
        engine->Step();
    }
    ASSERT_TRUE(soundAt("JumpLand").has_value());
    EXPECT_NEAR(soundAt("JumpLand")->y, 0.0f, 0.2f);
}

} // namespace
