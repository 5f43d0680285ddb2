/*
 * Feeds poses to Skeleton::ComputeWorld and checks where the joints end up. A pose holds a
 * rotation per joint, relative to its parent, and an offset for the root; the skeleton adds the
 * bone offsets and scales and returns the joints in model space. Most expectations are lengths
 * worked out by hand, while one test rebuilds the whole matrix chain and compares it exactly. That
 * rebuild depends on parents having lower indices than their children, which the last test checks.
 */
#include "engine/anim/Skeleton.h"

#include "engine/anim/AnimationClip.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace engine
{
namespace
{
// A tenth of a millimetre, to absorb float rounding in summed bone lengths.
constexpr float ToleranceM = 1e-4f;

// Adds up the two bones and not the straight line from shoulder to hand, so the result does not
// change when the elbow bends.
float ArmLength(const SkeletonWorld& world)
{
    return glm::distance(world.Position(Joint::ShoulderR), world.Position(Joint::ElbowR)) +
           glm::distance(world.Position(Joint::ElbowR), world.Position(Joint::HandR));
}

TEST(Skeleton, RestFigureStandsOnTheGroundFacingForwardAt1_8m)
{
    const Skeleton skeleton;
    const SkeletonWorld world = skeleton.ComputeWorld(Pose::Rest());

    // The Head joint is the centre of the head, so the top of the figure is one radius above it.
    EXPECT_NEAR(world.Position(Joint::Head).y + Skeleton::HeadRadiusM, 1.8f, ToleranceM);
    EXPECT_NEAR(world.Position(Joint::FootL).y, 0.04f, ToleranceM);
    EXPECT_NEAR(world.Position(Joint::FootR).y, 0.04f, ToleranceM);
    EXPECT_GT(world.Position(Joint::Chest).y, world.Position(Joint::Pelvis).y);
    // Right is +X: every right-side joint mirrors its left twin across x = 0.
    const std::pair<Joint, Joint> twins[] = {{Joint::ShoulderL, Joint::ShoulderR}, {Joint::ElbowL, Joint::ElbowR},
                                             {Joint::HandL, Joint::HandR},         {Joint::HipL, Joint::HipR},
                                             {Joint::KneeL, Joint::KneeR},         {Joint::FootL, Joint::FootR}};
    for (const auto& [left, right] : twins)
    {
        const glm::vec3 l = world.Position(left);
        const glm::vec3 r = world.Position(right);
        EXPECT_GT(r.x, 0.0f) << JointName(right);
        EXPECT_NEAR(l.x, -r.x, ToleranceM) << JointName(left);
        EXPECT_NEAR(l.y, r.y, ToleranceM) << JointName(left);
    }
}

TEST(Skeleton, JointRotationCarriesEveryChildAndNothingElse)
{
    const Skeleton skeleton;
    const SkeletonWorld rest = skeleton.ComputeWorld(Pose::Rest());
    Pose pose;
    // Shoulder swung forward a quarter turn, elbow bent up another quarter: the forearm points straight up.
    pose.Rotation(Joint::ShoulderR) = AnimationClip::EulerRotation({-90.0f, 0.0f, 0.0f});
    // Rotations add up down the chain: the elbow's -90 comes on top of the shoulder's -90, so the
    // forearm has turned 180 degrees from hanging down.
    pose.Rotation(Joint::ElbowR) = AnimationClip::EulerRotation({-90.0f, 0.0f, 0.0f});
    const SkeletonWorld world = skeleton.ComputeWorld(pose);

    const glm::vec3 shoulder = world.Position(Joint::ShoulderR);
    // The upper arm is 0.28 m and now lies along +Z; the forearm is 0.26 m and stands along +Y
    // from the elbow.
    EXPECT_NEAR(world.Position(Joint::ElbowR).z - shoulder.z, 0.28f, ToleranceM);
    EXPECT_NEAR(world.Position(Joint::ElbowR).y, shoulder.y, ToleranceM);
    EXPECT_NEAR(world.Position(Joint::HandR).y - shoulder.y, 0.26f, ToleranceM);
    EXPECT_NEAR(world.Position(Joint::HandR).z, world.Position(Joint::ElbowR).z, ToleranceM);
    // ShoulderR belongs in this list: a joint's own rotation moves what hangs from it, not the
    // joint itself.
    for (const Joint untouched : {Joint::HandL, Joint::Head, Joint::FootR, Joint::ShoulderR})
    {
        EXPECT_LT(glm::distance(world.Position(untouched), rest.Position(untouched)), ToleranceM)
            << JointName(untouched);
    }
}

TEST(Skeleton, ProportionsScaleWhileTheFeetStayOnTheGround)
{
    struct Case
    {
        float scale;
        float limbScale;
    };
    const Case cases[] = {{1.0f, 1.0f}, {1.2f, 1.0f}, {0.8f, 1.3f}, {1.0f, 0.7f}};
    const float restArm = ArmLength(Skeleton().ComputeWorld(Pose::Rest()));
    // The bone lengths from pelvis to head, 0.73 m in all. At scale 1.2 the distance must be 0.876
    // m.
    const float restTorso = 0.15f + 0.22f + 0.16f + 0.20f;
    for (const Case& c : cases)
    {
        const SkeletonWorld world = Skeleton(c.scale, c.limbScale).ComputeWorld(Pose::Rest());
        // Limb scale changes the length of the legs, so the pelvis has to rise or sink with it.
        // With limb scale 0.7 the feet must still be at 0.04 m and not hang in the air.
        EXPECT_NEAR(world.Position(Joint::FootL).y, 0.04f * c.scale, ToleranceM) << c.scale << " " << c.limbScale;
        // Both scales multiply for limbs: 0.8 and 1.3 give an arm 1.04 times the rest length.
        EXPECT_NEAR(ArmLength(world), restArm * c.scale * c.limbScale, ToleranceM) << c.scale << " " << c.limbScale;
        EXPECT_NEAR(world.Position(Joint::Head).y - world.Position(Joint::Pelvis).y, restTorso * c.scale, ToleranceM)
            << "limb scale leaves the torso alone";
    }
}

TEST(Skeleton, RootOffsetMovesTheWholeFigureAtItsScale)
{
    const Skeleton skeleton(1.5f);
    const SkeletonWorld rest = skeleton.ComputeWorld(Pose::Rest());
    Pose pose;
    pose.rootOffset = glm::vec3(0.0f, -0.5f, 0.2f);
    const SkeletonWorld moved = skeleton.ComputeWorld(pose);
    for (int i = 0; i < JointCount; ++i)
    {
        // The offset is given for an unscaled figure and grows with the scale: -0.5 * 1.5 = -0.75
        // and 0.2 * 1.5 = 0.3.
        const glm::vec3 delta =
            moved.positions[static_cast<std::size_t>(i)] - rest.positions[static_cast<std::size_t>(i)];
        EXPECT_NEAR(delta.y, -0.75f, ToleranceM) << JointNames[static_cast<std::size_t>(i)];
        EXPECT_NEAR(delta.z, 0.3f, ToleranceM) << JointNames[static_cast<std::size_t>(i)];
    }
}

TEST(Skeleton, JointsAreTheFullMatrixChainOfThePose)
{
    // Every joint is parent * translate(rest offset) * rotation, bit for bit, for a scaled figure in an
    // arbitrary pose with a root offset.
    const Skeleton skeleton(1.2f, 0.9f);
    Pose pose;
    for (int i = 0; i < JointCount; ++i)
    {
        const float k = static_cast<float>(i);
        // The three angles differ from each other and from joint to joint, (-60, 5, 40) for joint
        // 0 and (-43, 28, 29) for joint 1, so a wrong parent or a swapped multiplication shows up.
        pose.rotations[static_cast<std::size_t>(i)] =
            AnimationClip::EulerRotation({17.0f * k - 60.0f, 23.0f * k + 5.0f, 40.0f - 11.0f * k});
    }
    pose.rootOffset = {0.3f, -0.2f, 0.7f};
    const SkeletonWorld world = skeleton.ComputeWorld(pose);
    std::array<glm::mat4, JointCount> expected;
    for (int i = 0; i < JointCount; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        const int parent = JointParents[index];
        const Joint joint = static_cast<Joint>(i);
        // Only a joint without a parent takes the root offset, multiplied by the figure's scale of
        // 1.2 but not by the limb scale. RestOffset is added as it comes, with no scale applied
        // here.
        const glm::vec3 offset = skeleton.RestOffset(joint) + (parent < 0 ? pose.rootOffset * 1.2f : glm::vec3(0.0f));
        const glm::mat4 base = parent < 0 ? glm::mat4(1.0f) : expected[static_cast<std::size_t>(parent)];
        // Reads the parent's finished matrix through base, so joints must be filled in index
        // order.
        expected[index] = glm::translate(base, offset) * glm::mat4_cast(pose.rotations[index]);
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                EXPECT_EQ(world.Transform(joint)[c][r], expected[index][c][r]) << JointName(joint) << " " << c << r;
            }
        }
        // Column 3 of a glm matrix is its translation, which is the joint's position.
        EXPECT_EQ(world.Position(joint), glm::vec3(expected[index][3])) << JointName(joint);
    }
}

TEST(Skeleton, JointNamesRoundTrip)
{
    for (int i = 0; i < JointCount; ++i)
    {
        const auto joint = static_cast<Joint>(i);
        ASSERT_EQ(FindJoint(JointName(joint)), joint);
        EXPECT_LT(JointParents[static_cast<std::size_t>(i)], i) << "parents come before children";
    }
    // An unknown name gives an empty optional and not some default joint.
    EXPECT_FALSE(FindJoint("elbow").has_value());
}

} // namespace
} // namespace engine
