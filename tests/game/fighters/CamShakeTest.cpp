#include "game/fighters/CamShake.h"

#include "tests/game/fighters/FightersTestKit.h"

#include <cmath>
#include <vector>

namespace game
{
namespace
{

engine::AnimationCurve Flat(float value)
{
    return {{{0.0f, value}, {1.0f, value}}};
}

struct CamShakeTest : fighterstest::FightersFixture
{
    CamShake* shake = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        shake = Create("Camera")->AddComponent<CamShake>();
        // Distinct flat curves show which curve drives which axis and how the scale applies.
        shake->camShakeX = Flat(1.0f);
        shake->camShakeY = Flat(2.0f);
        shake->camShakeZ = Flat(3.0f);
        engine->Step(); // a frame has run, as it has whenever the game shakes the camera
    }

    [[nodiscard]] engine::Vector3 Offset() const { return shake->transform()->localPosition; }

    /// Seconds of real time until the camera is back at its origin (at most 10 s).
    float RealSecondsUntilSettled()
    {
        const double start = engine::Time::realtimeAsDouble();
        while (Offset() != engine::Vec3::zero && engine::Time::realtimeAsDouble() - start < 10.0)
        {
            engine->Step();
        }
        return static_cast<float>(engine::Time::realtimeAsDouble() - start);
    }
};

TEST_F(CamShakeTest, OffsetsFollowTheCurvesScaledByIntensityAndMultiplier)
{
    shake->multiplier = 2.0f;
    shake->Shake(0.5f);
    EXPECT_EQ(Offset(), engine::Vector3(1.0f, 2.0f, 3.0f));
    engine->StepFrames(5);
    EXPECT_EQ(Offset(), engine::Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(CamShakeTest, LastsTheSquareOfItsTimeInGameTimeSoSlowMotionStretchesIt)
{
    struct Case
    {
        float timeScale;
        float shakeTime;
        float expectedRealSeconds;
    };
    // Curve time advances by game frame time / time and stops at time.
    const Case cases[] = {{1.0f, 0.5f, 0.25f}, {0.2f, 0.5f, 1.25f}, {1.0f, 1.0f, 1.0f}};
    const float frame = engine->Options().virtualFrameDelta;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", time " << c.shakeTime);
        engine::Time::SetTimeScale(c.timeScale);
        engine->Step(); // the shake starts in a frame that already runs at this scale
        shake->time = c.shakeTime;
        shake->Shake(1.0f);
        EXPECT_NEAR(RealSecondsUntilSettled(), c.expectedRealSeconds, 1.5f * frame);
    }
}

TEST_F(CamShakeTest, SamplesTheCurvesFromZeroUpToTime)
{
    shake->camShakeX = {{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 5.0f}}};
    shake->Shake(1.0f);
    std::vector<float> xs;
    while (Offset() != engine::Vec3::zero || xs.empty())
    {
        xs.push_back(Offset().x);
        engine->Step();
    }
    EXPECT_FLOAT_EQ(xs.front(), 0.0f);
    for (std::size_t i = 1; i < xs.size(); ++i)
    {
        EXPECT_GT(xs[i], xs[i - 1]) << "curve time only grows";
    }
    // The last sample lies within one step of curve time 0.5 and never past it.
    const float step = engine->Options().virtualFrameDelta / shake->time;
    EXPECT_LT(xs.back(), 1.0f);
    EXPECT_GT(xs.back(), 1.0f - 2.0f * step * 1.01f);
}

TEST_F(CamShakeTest, RandomizeFlipsAxesButAPlainShakeAlwaysMovesTheSameWay)
{
    for (bool randomize : {false, true})
    {
        SCOPED_TRACE(randomize ? "randomized" : "plain");
        shake->randomize = randomize;
        bool sawFlip[3] = {false, false, false};
        for (int i = 0; i < 24; ++i)
        {
            shake->Shake(1.0f);
            const engine::Vector3 offset = Offset();
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_FLOAT_EQ(std::abs(offset[axis]), static_cast<float>(axis + 1));
                sawFlip[axis] = sawFlip[axis] || offset[axis] < 0.0f;
            }
            RealSecondsUntilSettled();
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_EQ(sawFlip[axis], randomize) << "axis " << axis;
        }
    }
}

TEST_F(CamShakeTest, TheFirstShakeToEndPutsTheCameraBack)
{
    shake->Shake(1.0f);
    engine->StepFrames(5);
    shake->Shake(1.0f);
    // The first has ended (about frame 15) and the second (about frame 20) is still writing its offset.
    engine->StepFrames(13);
    EXPECT_EQ(Offset(), engine::Vector3(1.0f, 2.0f, 3.0f));
    RealSecondsUntilSettled();
    EXPECT_EQ(Offset(), engine::Vec3::zero);
}

TEST_F(CamShakeTest, DefaultCurvesGiveAShortVisibleShake)
{
    CamShake* plain = Create("PlainCamera")->AddComponent<CamShake>();
    float largest = 0.0f;
    plain->Shake(1.0f);
    for (int i = 0; i < 30; ++i)
    {
        engine->Step();
        largest = std::max(largest, engine::Vec3::Magnitude(plain->transform()->localPosition));
    }
    EXPECT_GT(largest, 0.1f);
    EXPECT_EQ(plain->transform()->localPosition, engine::Vec3::zero);
}

} // namespace
} // namespace game
