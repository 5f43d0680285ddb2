/*
 * Checks that a TimeToLive component removes its object, children included, once LifeTime seconds
 * of scaled game time have passed. The cases step the real clock to 0.05 s before and after the
 * expected moment and watch engine::Ref handles, which test false once their target is gone.
 */
#include "game/fighters/TimeToLive.h"

#include "tests/game/fighters/FightersTestKit.h"

namespace game
{
namespace
{

using TimeToLiveTest = fighterstest::FightersFixture;

TEST_F(TimeToLiveTest, RemovesItsObjectAfterLifeTimeSecondsOfGameTime)
{
    struct Case
    {
        float timeScale;
        float lifeTime;
        float expectedRealSeconds;
    };
    // A life of 0.5 game seconds at time scale 0.5 takes 0.5 / 0.5 = 1.0 real seconds, so the
    // first two cases differ only through the scale.
    const Case cases[] = {{1.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", life " << c.lifeTime);
        engine::Time::SetTimeScale(c.timeScale);
        engine::GameObject* sound = Create("Sound");
        Create("Child")->transform().SetParent(&sound->transform());
        // Set after adding, as the audio player does with a clip's length: it counts from the first frame.
        sound->AddComponent<TimeToLive>()->LifeTime = c.lifeTime;
        const engine::Ref<engine::GameObject> object(sound);
        const engine::Ref<engine::Transform> child(sound->transform().GetChild(0));

        const double start = engine::Time::realtimeAsDouble();
        StepUntilRealtime(start + c.expectedRealSeconds - 0.05);
        EXPECT_TRUE(object);
        StepUntilRealtime(start + c.expectedRealSeconds + 0.05);
        EXPECT_FALSE(object);
        EXPECT_FALSE(child);
    }
}

TEST_F(TimeToLiveTest, DefaultsToOneSecond)
{
    EXPECT_FLOAT_EQ(TimeToLive().LifeTime, 1.0f);
}

} // namespace
} // namespace game
