#include "engine/anim/AnimationClip.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

namespace engine
{
namespace
{
constexpr float Tolerance = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, Tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, Tolerance) << what;
}

TEST(AnimationClip, EulerAnglesApplyZThenXThenY)
{
    struct Case
    {
        glm::vec3 degrees;
        glm::vec3 expected; // where the rotation takes a limb hanging straight down
    };
    const Case cases[] = {
        {{-90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, // negative x swings a hanging limb forward
        {{90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, 90.0f}, {1.0f, 0.0f, 0.0f}},   // positive z swings it out to the right
        {{-90.0f, 90.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, // forward, then turned a quarter about y: to the right
        {{-90.0f, 0.0f, 90.0f}, {1.0f, 0.0f, 0.0f}}, // z first (to the right), then x leaves it there
    };
    for (const Case& c : cases)
    {
        const glm::vec3 limb = AnimationClip::EulerRotation(c.degrees) * glm::vec3(0.0f, -1.0f, 0.0f);
        ExpectNear(limb, c.expected,
                   "euler " + std::to_string(c.degrees.x) + "," + std::to_string(c.degrees.y) + "," +
                       std::to_string(c.degrees.z));
    }
}

AnimationClip TurningHeadClip()
{
    AnimationClip clip;
    clip.name = "Turn";
    clip.length = 2.0f;
    JointTrack head;
    head.joint = Joint::Head;
    head.keys = {{0.5f, AnimationClip::EulerRotation({0.0f, 0.0f, 0.0f})},
                 {1.5f, AnimationClip::EulerRotation({0.0f, 90.0f, 0.0f})}};
    clip.tracks.push_back(head);
    clip.rootKeys = {{0.0f, glm::vec3(0.0f)}, {2.0f, glm::vec3(2.0f, -1.0f, 0.0f)}};
    return clip;
}

TEST(AnimationClip, SamplingSlerpsBetweenKeysAndHoldsOutsideThem)
{
    const AnimationClip clip = TurningHeadClip();
    struct Case
    {
        float seconds;
        float headYawDegrees;
    };
    const Case cases[] = {{0.0f, 0.0f},  {0.5f, 0.0f},  {0.75f, 22.5f}, {1.0f, 45.0f},
                          {1.5f, 90.0f}, {2.0f, 90.0f}, {5.0f, 90.0f},  {-1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const Pose pose = clip.Sample(c.seconds);
        const glm::vec3 facing = pose.Rotation(Joint::Head) * glm::vec3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(glm::degrees(std::atan2(facing.x, facing.z)), c.headYawDegrees, 1e-2f) << c.seconds;
        EXPECT_NEAR(glm::length(pose.Rotation(Joint::Head)), 1.0f, Tolerance);
        EXPECT_NEAR(glm::angle(pose.Rotation(Joint::Chest)), 0.0f, Tolerance) << "unkeyed joints rest";
    }
}

TEST(AnimationClip, RootOffsetIsLinearBetweenKeysAndZeroWithoutThem)
{
    const AnimationClip clip = TurningHeadClip();
    ExpectNear(clip.SampleRootOffset(0.5f), {0.5f, -0.25f, 0.0f}, "quarter");
    ExpectNear(clip.Sample(1.0f).rootOffset, {1.0f, -0.5f, 0.0f}, "half, through Sample");
    ExpectNear(clip.SampleRootOffset(9.0f), {2.0f, -1.0f, 0.0f}, "past the end");

    AnimationClip still;
    still.length = 1.0f;
    ExpectNear(still.Sample(0.5f).rootOffset, glm::vec3(0.0f), "no root keys");
}

TEST(AnimationClip, PoseBlendTakesTheShortWayRound)
{
    Pose from;
    Pose to;
    from.Rotation(Joint::Neck) = AnimationClip::EulerRotation({0.0f, 170.0f, 0.0f});
    to.Rotation(Joint::Neck) = -AnimationClip::EulerRotation({0.0f, -170.0f, 0.0f}); // same turn, flipped sign
    to.rootOffset = glm::vec3(0.0f, 1.0f, 0.0f);
    const Pose half = Pose::Blend(from, to, 0.5f);
    const glm::vec3 facing = half.Rotation(Joint::Neck) * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(std::abs(glm::degrees(std::atan2(facing.x, facing.z))), 180.0f, 1e-2f);
    ExpectNear(half.rootOffset, {0.0f, 0.5f, 0.0f}, "root");
}

TEST(AnimationClip, KeySpansSlerpBitForBitAsGlmDoes)
{
    const glm::quat turn = AnimationClip::EulerRotation({20.0f, 75.0f, -10.0f});
    struct Case
    {
        const char* what;
        glm::quat from;
        glm::quat to;
    };
    const Case cases[] = {
        {"an ordinary turn", AnimationClip::EulerRotation({-30.0f, 5.0f, 12.0f}), turn},
        {"the far side of the sphere", turn, -AnimationClip::EulerRotation({-40.0f, 120.0f, 0.0f})},
        {"keys close enough to mix linearly", turn, glm::normalize(turn + glm::quat(0.0f, 1e-5f, 0.0f, 0.0f))},
        {"the same key twice", turn, turn},
        {"the same turn with its sign flipped", turn, -turn},
        {"half a turn", glm::identity<glm::quat>(), AnimationClip::EulerRotation({0.0f, 179.9f, 0.0f})},
    };
    for (const Case& c : cases)
    {
        const KeySpan span = KeySpan::Between(c.from, c.to);
        for (const float w : {0.0f, 1e-6f, 0.25f, 0.5f, 0.731f, 1.0f})
        {
            const glm::quat expected = glm::slerp(c.from, c.to, w);
            const glm::quat actual = span.At(w);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(actual[i], expected[i]) << c.what << " at " << w;
            }
        }
    }
}

TEST(AnimationClip, PreparedAndUnpreparedClipsSampleTheSame)
{
    // Sampling with the spans worked out once or afresh gives the same bits; keys changed afterwards are
    // only seen through their spans once the clip is prepared again.
    AnimationClip clip;
    clip.length = 1.0f;
    JointTrack arm;
    arm.joint = Joint::ElbowR;
    arm.keys = {{0.0f, AnimationClip::EulerRotation({-120.0f, 0.0f, 0.0f})},
                {0.3f, AnimationClip::EulerRotation({-10.0f, 30.0f, 5.0f})},
                {0.3f, AnimationClip::EulerRotation({-15.0f, 30.0f, 5.0f})},
                {0.8f, -AnimationClip::EulerRotation({-90.0f, -20.0f, 0.0f})}};
    clip.tracks.push_back(arm);
    AnimationClip prepared = clip;
    prepared.Prepare();
    ASSERT_EQ(prepared.tracks.front().spans.size(), 3u);
    for (const float t : {0.0f, 0.1f, 0.3f, 0.31f, 0.55f, 0.8f, 0.95f})
    {
        EXPECT_EQ(prepared.Sample(t).Rotation(Joint::ElbowR), clip.Sample(t).Rotation(Joint::ElbowR)) << t;
    }
    prepared.tracks.front().keys.back().rotation = glm::identity<glm::quat>();
    prepared.Prepare();
    EXPECT_EQ(prepared.Sample(0.8f).Rotation(Joint::ElbowR), glm::identity<glm::quat>());
}

TEST(AnimationClip, SamplingSomeJointsGivesThoseOfTheWholePoseAndLeavesTheRest)
{
    const AnimationClip clip = TurningHeadClip();
    const Pose whole = clip.Sample(1.2f);
    Pose part;
    part.Rotation(Joint::HandL) = AnimationClip::EulerRotation({0.0f, 0.0f, 33.0f}); // not asked for: kept
    part.Rotation(Joint::Neck) = AnimationClip::EulerRotation({0.0f, 0.0f, 33.0f});  // asked for: back to rest
    part.rootOffset = glm::vec3(7.0f);
    clip.Sample(1.2f, JointBit(Joint::Head) | JointBit(Joint::Neck), part);
    EXPECT_EQ(part.Rotation(Joint::Head), whole.Rotation(Joint::Head));
    EXPECT_EQ(part.Rotation(Joint::Neck), glm::identity<glm::quat>());
    EXPECT_EQ(part.Rotation(Joint::HandL), AnimationClip::EulerRotation({0.0f, 0.0f, 33.0f}));
    EXPECT_EQ(part.rootOffset, glm::vec3(7.0f)) << "the root offset comes with the pelvis";
    clip.Sample(1.2f, JointBit(Joint::Pelvis), part);
    EXPECT_EQ(part.rootOffset, whole.rootOffset);
}

} // namespace
} // namespace engine
