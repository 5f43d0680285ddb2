#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace engine;

namespace
{
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

std::string Describe(const Vector3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
} // namespace

TEST(Quat, EulerTurnsAboutZThenXThenY)
{
    struct Case
    {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // Each case tells the three orders apart: the listed result holds only for z, then x, then y.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // pitch turns forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // roll turns right to up
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}}, // x first (up -> forward), then y (forward -> right)
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}}, // z first (right -> up), then y leaves up alone
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}}, // z first (right -> up), then x (up -> forward)
    };
    for (const Case& c : cases)
    {
        ExpectNear(Quat::Euler(c.euler) * c.input, c.expected, "Euler" + Describe(c.euler));
    }
}

TEST(Quat, ToEulerRoundTripsIncludingNearTheVerticalPitch)
{
    const Vector3 angles[] = {{0, 0, 0},        {10, 20, 30}, {-45, 170, -80}, {89.5f, 30, 20},
                              {-89.9f, 200, 5}, {90, 45, 0},  {-90, 10, 0},    {179, 359, 181}};
    for (const Vector3& a : angles)
    {
        const Quaternion q = Quat::Euler(a);
        const Vector3 back = Quat::ToEuler(q);
        for (float component : {back.x, back.y, back.z})
        {
            EXPECT_GE(component, 0.0f) << Describe(a);
            EXPECT_LT(component, 360.0f) << Describe(a);
        }
        EXPECT_LT(Quat::Angle(Quat::Euler(back), q), 0.05f) << Describe(a) << " -> " << Describe(back);
    }
}

TEST(Quat, LookRotationPointsForwardAndKeepsUpNearTheHint)
{
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {3, 4, -5}, {-1, -2, 0.5f}};
    for (const Vector3& d : directions)
    {
        const Quaternion q = Quat::LookRotation(d);
        const Vector3 f = q * Vector3(0, 0, 1);
        const Vector3 u = q * Vector3(0, 1, 0);
        const Vector3 r = q * Vector3(1, 0, 0);
        ExpectNear(f, glm::normalize(d), "forward" + Describe(d));
        EXPECT_NEAR(r.y, 0.0f, kTolerance) << "right stays level " << Describe(d);
        EXPECT_GT(u.y, 0.0f) << "up points up " << Describe(d);
    }
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vector3(1, 0, 0), {0, 0, -1}, "looking along +X, right is -Z");
    // Degenerate input gives a usable rotation, never NaN.
    for (const Vector3& d : {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, -3, 0)})
    {
        const Quaternion q = Quat::LookRotation(d);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_NEAR(glm::length(q), 1.0f, kTolerance);
    }
    ExpectNear(Quat::LookRotation({0, 2, 0}) * Vector3(0, 0, 1), {0, 1, 0}, "straight up");
}

// Seeded runs depend on every enemy's facing, so LookRotation must keep giving glm's own arithmetic to the bit.
TEST(Quat, LookRotationGivesTheGlmBasisToTheBit)
{
    const auto reference = [](const Vector3& forwardIn, const Vector3& upIn)
    {
        if (glm::length(forwardIn) < 1e-6f)
        {
            return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        }
        const Vector3 f = glm::normalize(forwardIn);
        Vector3 r = glm::cross(upIn, f);
        if (glm::length(r) < 1e-6f)
        {
            r = glm::cross(Vec3::forward, f);
        }
        r = glm::normalize(r);
        glm::mat3 m(1.0f);
        m[0] = r;
        m[1] = glm::cross(f, r);
        m[2] = f;
        return glm::normalize(glm::quat_cast(m));
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(-3.0f, 3.0f);
    std::uniform_real_distribution<float> yaw(-7.0f, 7.0f);
    for (int i = 0; i < 20000; ++i)
    {
        // Level turns as the fighters make them, general directions with general up hints, and straight up.
        const float a = yaw(random);
        const Vector3 forward = i % 3 == 0   ? Vector3(std::sin(a), 0.0f, std::cos(a))
                                : i % 3 == 1 ? Vector3(component(random), component(random), component(random))
                                             : Vector3(0.0f, component(random), 0.0f);
        const Vector3 up = i % 3 == 1 ? Vector3(component(random), component(random), component(random)) : Vec3::up;
        const Quaternion got = Quat::LookRotation(forward, up);
        const Quaternion want = reference(forward, up);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << Describe(forward) << " up " << Describe(up);
    }
}

TEST(Mathf, RoundsHalvesToEvenAndSignOfZeroIsPositive)
{
    struct Case
    {
        float value;
        int rounded;
    };
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
    }
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
}

TEST(Vec3, RotateTowardsAnOppositeVectorTurnsAboutUpAndStaysLevel)
{
    // A fighter facing +x that turns to face -x must swing round horizontally, never pitch.
    const Vector3 from{1.0f, 0.0f, 0.0f};
    const Vector3 to{-1.0f, 0.0f, 0.0f};
    const Vector3 step = Vec3::RotateTowards(from, to, glm::radians(90.0f), 0.0f);
    EXPECT_NEAR(step.y, 0.0f, kTolerance) << Describe(step);
    EXPECT_NEAR(std::fabs(step.z), 1.0f, kTolerance) << Describe(step);
    ExpectNear(Vec3::RotateTowards(step, to, glm::radians(90.0f), 0.0f), to, "second quarter turn");
}
