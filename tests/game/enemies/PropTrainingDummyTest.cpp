// The training dummy: every blow plays its hit, its sound and its straw, and shoves it away from the
// attacker; it never loses anything.

#include "PropTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/TrainingDummy.h"

#include <vector>

namespace proptest
{

// Strikes a training dummy and checks the push, the animation and the straw particles that follow.
// The blow comes from the arena's helper, which creates an attacker at a chosen x, so that
// position alone decides which way the dummy should go. A second test builds a bare post with a
// body and a collider but no animator, and expects the same blow to leave it still.
class TrainingDummy : public PropArena
{
};

TEST_F(TrainingDummy, ABlowShovesItAwayFromTheAttackerWithItsHitAndStraw)
{
    struct Case
    {
        const char* name;
        float attackerX;
        float expectedPushSign;
    };
    const std::vector<Case> cases = {
        {"attacked from the -x side", -1.0f, 1.0f},
        {"attacked from the +x side", 1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture has already been set up once, so it is torn down first; each case then
        // starts with a new engine and a dummy that has not been pushed.
        TearDown();
        SetUp();
        engine::GameObject* dummy = Spawn("TrainingDummy", 0.0f);
        ASSERT_NE(dummy, nullptr);
        engine->StepSeconds(0.3f);
        auto* straw = dummy->GetComponentInChildren<engine::ParticleSystem>();
        ASSERT_NE(straw, nullptr);
        EXPECT_FALSE(straw->isPlaying());

        dummy->GetComponent<game::TrainingDummy>()->Hit(Blow(c.attackerX, 3.0f));
        engine->StepFrames(2);
        // Multiplying by the expected sign lets one check serve both sides: an attacker at x = 1
        // should give a negative velocity, which times -1 must exceed 2.
        EXPECT_GT(dummy->GetComponent<engine::Rigidbody>()->velocity().x * c.expectedPushSign, 2.0f);
        EXPECT_TRUE(dummy->GetComponent<engine::Animator>()->IsInState("Hit"));
        EXPECT_TRUE(straw->isPlaying());
        engine->StepSeconds(1.0f);
        EXPECT_TRUE(dummy->GetComponent<engine::Animator>()->IsInState("Idle")) << "it settles back";
    }
}

TEST_F(TrainingDummy, WithoutAnAnimatorABlowDoesNothing)
{
    engine::GameObject* post = engine->CreateGameObject("Post");
    post->transform().SetPosition({0.0f, 0.5f, 0.0f});
    post->AddComponent<engine::Rigidbody>()->freezeRotation = true;
    post->AddComponent<engine::BoxCollider>();
    auto* dummy = post->AddComponent<game::TrainingDummy>();
    engine->StepSeconds(0.3f);
    // The same force of 3 that shoves the complete dummy, so a velocity near zero comes from the
    // absent animator and not from a weak blow.
    dummy->Hit(Blow(-1.0f, 3.0f));
    engine->StepFrames(2);
    EXPECT_NEAR(post->GetComponent<engine::Rigidbody>()->velocity().x, 0.0f, 1e-3f);
}

} // namespace proptest
