#pragma once
// The joints of the stick figure every fighter shares, in parent-before-child order, with their names as they
// appear in clip files. The hierarchy is fixed: content keys these joints and the renderer draws bones between
// each joint and its parent.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine
{

enum class Joint
{
    Pelvis,
    Spine,
    Chest,
    Neck,
    Head,
    ShoulderL,
    ElbowL,
    HandL,
    ShoulderR,
    ElbowR,
    HandR,
    HipL,
    KneeL,
    FootL,
    HipR,
    KneeR,
    FootR,
};

inline constexpr int JointCount = 17;

/// Parent of each joint by index; -1 for the root (pelvis). A parent always comes before its children.
inline constexpr std::array<int, JointCount> JointParents = {
    -1, // pelvis
    0,  // spine
    1,  // chest
    2,  // neck
    3,  // head
    2,  // shoulder_l
    5,  // elbow_l
    6,  // hand_l
    2,  // shoulder_r
    8,  // elbow_r
    9,  // hand_r
    0,  // hip_l
    11, // knee_l
    12, // foot_l
    0,  // hip_r
    14, // knee_r
    15, // foot_r
};

inline constexpr std::array<std::string_view, JointCount> JointNames = {
    "pelvis",  "spine",  "chest", "neck",   "head",   "shoulder_l", "elbow_l", "hand_l", "shoulder_r",
    "elbow_r", "hand_r", "hip_l", "knee_l", "foot_l", "hip_r",      "knee_r",  "foot_r",
};

[[nodiscard]] constexpr int JointIndex(Joint joint) noexcept
{
    return static_cast<int>(joint);
}

[[nodiscard]] constexpr std::string_view JointName(Joint joint) noexcept
{
    return JointNames[static_cast<std::size_t>(joint)];
}

/// A set of joints, one bit per joint index: the joints a reader needs, so a pose nobody draws is only
/// sampled and chained as far as the joints something hangs on.
using JointMask = std::uint32_t;

inline constexpr JointMask AllJoints = (JointMask{1} << JointCount) - 1;

[[nodiscard]] constexpr JointMask JointBit(Joint joint) noexcept
{
    return JointMask{1} << JointIndex(joint);
}

[[nodiscard]] constexpr bool HasJoint(JointMask joints, int index) noexcept
{
    return (joints >> index & 1U) != 0;
}

/// The joints with every ancestor of each added: what a joint's transform is chained from.
[[nodiscard]] constexpr JointMask WithAncestors(JointMask joints) noexcept
{
    if (joints == AllJoints)
    {
        return joints;
    }
    // Children come after their parents, so one pass from the last joint up closes the set.
    for (int i = JointCount - 1; i > 0; --i)
    {
        if (HasJoint(joints, i))
        {
            joints |= JointMask{1} << JointParents[static_cast<std::size_t>(i)];
        }
    }
    return joints & AllJoints;
}

/// The joint with this clip-file name; empty when no joint is called that.
[[nodiscard]] constexpr std::optional<Joint> FindJoint(std::string_view name) noexcept
{
    for (int i = 0; i < JointCount; ++i)
    {
        if (JointNames[static_cast<std::size_t>(i)] == name)
        {
            return static_cast<Joint>(i);
        }
    }
    return std::nullopt;
}

} // namespace engine
