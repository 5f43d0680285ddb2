// The blink: still for its pause, then blinking faster and faster for its duration, then hidden.

#include "FightersTestKit.h"

#include "engine/core/Time.h"
#include "game/fighters/FlickerEffect.h"

#include <vector>

namespace game
{
namespace
{

using FeedbackFlicker = fighterstest::FightersFixture;

// Counts frames over a stretch of time. A switch is any change between shown and hidden, so one
// full blink makes two.
struct BlinkLog
{
    int hiddenFrames = 0;
    int shownFrames = 0;
    int switches = 0;
};

TEST_F(FeedbackFlicker, BlinksAfterItsPauseForItsDurationThenHides)
{
    struct Case
    {
        float timeScale;
        bool destroyOnFinish;
    };
    for (const Case c : {Case{1.0f, false}, Case{0.5f, true}})
    {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
        // At scale 0.5 game time runs at half speed, so 1.25 s of it takes 2.5 s on the real clock
        // that the loops below watch.
        engine::Time::SetTimeScale(c.timeScale);
        engine::GameObject* owner = Create("Item");
        engine::GameObject* a = Create("MeshA");
        engine::GameObject* b = Create("MeshB");
        auto* flicker = owner->AddComponent<FlickerEffect>();
        flicker->GFX = {a, b};
        flicker->DestroyOnFinish = c.destroyOnFinish;
        const engine::Ref<engine::GameObject> item(owner);

        // Game time from the first frame: 1.3 s of pause, then 2 s of blinking.
        const auto realFor = [&](float gameSeconds) { return gameSeconds / c.timeScale; };
        const double start = engine::Time::realtimeAsDouble();
        BlinkLog pause;
        BlinkLog blink;
        // The objects are shown throughout the pause, so the first hidden frame afterwards counts
        // as a switch.
        bool lastShown = true;
        // Stops 0.05 s of game time before the pause ends at 1.3 s, so no frame of the blinking is
        // sampled by mistake.
        while (engine::Time::realtimeAsDouble() - start < realFor(1.25f))
        {
            engine->Step();
            pause.hiddenFrames += a->activeSelf() ? 0 : 1;
        }
        // Ends at 3.25 s, just before the blinking stops at 3.3 s, so the final hiding is not
        // counted among the blinks.
        while (engine::Time::realtimeAsDouble() - start < realFor(3.25f))
        {
            engine->Step();
            const bool shown = a->activeSelf();
            EXPECT_EQ(shown, b->activeSelf()) << "every object blinks together";
            (shown ? blink.shownFrames : blink.hiddenFrames) += 1;
            blink.switches += shown != lastShown ? 1 : 0;
            lastShown = shown;
        }
        EXPECT_EQ(pause.hiddenFrames, 0) << "nothing blinks during the pause";
        EXPECT_GT(blink.hiddenFrames, 0);
        EXPECT_GT(blink.shownFrames, 0);
        // 15 to 35 radians per second over 2 s is about 7 to 8 full blinks.
        EXPECT_GE(blink.switches, 8);
        // Carries game time to about 3.45 s, past the end of the effect, where both objects must
        // be hidden whatever the last blink showed.
        engine->StepSeconds(realFor(0.2f));
        EXPECT_FALSE(a->activeSelf());
        EXPECT_FALSE(b->activeSelf());
        EXPECT_EQ(static_cast<bool>(item), !c.destroyOnFinish);
    }
}

TEST_F(FeedbackFlicker, RemovedObjectsInItsListAreSkipped)
{
    engine::GameObject* owner = Create("Item");
    engine::GameObject* gone = Create("Gone");
    engine::GameObject* kept = Create("Kept");
    auto* flicker = owner->AddComponent<FlickerEffect>();
    flicker->GFX = {gone, kept};
    flicker->pauzeBeforeStart = 0.0f;
    flicker->Duration = 0.5f;
    // The object is removed before the effect's first frame, so every pass over the list meets an
    // empty entry ahead of the one that remains. The effect must still reach that one and hide it.
    engine::Destroy(gone);
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(kept->activeSelf());
}

} // namespace
} // namespace game
