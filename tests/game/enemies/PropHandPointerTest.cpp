// The hand hint: hidden until armed, then pulsing back to back after its delay with a sound at the start
// of every pulse; disarming lets the pulse under way finish.

#include "PropTestKit.h"

#include "engine/ui/Image.h"
#include "game/enemies/HandPointer.h"

namespace proptest
{

class HandPointer : public PropArena
{
protected:
    game::HandPointer* hand = nullptr;
    engine::Image* image = nullptr;

    void SetUp() override
    {
        PropArena::SetUp();
        engine::GameObject* hint = Spawn("HandHint", 0.0f);
        ASSERT_NE(hint, nullptr);
        hand = hint->GetComponent<game::HandPointer>();
        image = hand->sprite.get();
        ASSERT_NE(image, nullptr);
        // A sound the audio player does not have: each pulse start shows up as one log line.
        hand->sfx = "HandTick";
        engine->Step();
    }

    [[nodiscard]] bool Shown() const { return image->isActiveAndEnabled(); }
};

TEST_F(HandPointer, PulsesOneSecondAfterArmingWithASoundAtEveryPulse)
{
    EXPECT_FALSE(Shown()) << "hidden when created";
    engine::LogCapture log;
    const char* tick = "no sfx found with name: HandTick";
    hand->ActivateHandPointer();

    engine->StepSeconds(0.9f);
    EXPECT_FALSE(Shown()) << "nothing shows before the delay";
    EXPECT_EQ(log.Count(tick), 0);

    // Pulses last 1 / 0.8 = 1.25 s; look in the middle of each.
    engine->StepSeconds(0.7f);
    EXPECT_TRUE(Shown());
    EXPECT_GT(image->color.a, 0.5f) << "mid-pulse the hand is well visible";
    EXPECT_EQ(log.Count(tick), 1);
    engine->StepSeconds(1.25f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(log.Count(tick), 2);
    engine->StepSeconds(1.25f);
    EXPECT_EQ(log.Count(tick), 3);

    hand->DeActivateHandPointer();
    engine->StepSeconds(0.3f);
    EXPECT_TRUE(Shown()) << "the pulse under way plays out";
    engine->StepSeconds(2.0f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(log.Count(tick), 3) << "no pulse starts once disarmed";
}

} // namespace proptest
