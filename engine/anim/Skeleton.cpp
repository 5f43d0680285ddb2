#include "engine/anim/Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine
{
namespace
{
// Rest offsets at scale 1 in metres. The chain pelvis-spine-chest-neck-head puts the head centre at 1.68 m so
// the crown (head radius 0.12) is at 1.80 m; the ankles sit 0.04 m above the ground, the foot box below them.
constexpr float FootHeightM = 0.04f;

struct RestJoint
{
    glm::vec3 offset;
    bool isLimb;
};

constexpr std::array<RestJoint, JointCount> RestJoints = {{
    {{0.0f, 0.0f, 0.0f}, false},     // pelvis: height derived from the legs below
    {{0.0f, 0.15f, 0.0f}, false},    // spine
    {{0.0f, 0.22f, 0.0f}, false},    // chest
    {{0.0f, 0.16f, 0.0f}, false},    // neck
    {{0.0f, 0.20f, 0.0f}, false},    // head
    {{-0.19f, 0.12f, 0.0f}, false},  // shoulder_l (left is -X)
    {{0.0f, -0.28f, 0.0f}, true},    // elbow_l
    {{0.0f, -0.26f, 0.0f}, true},    // hand_l
    {{0.19f, 0.12f, 0.0f}, false},   // shoulder_r
    {{0.0f, -0.28f, 0.0f}, true},    // elbow_r
    {{0.0f, -0.26f, 0.0f}, true},    // hand_r
    {{-0.10f, -0.04f, 0.0f}, false}, // hip_l
    {{0.0f, -0.43f, 0.0f}, true},    // knee_l
    {{0.0f, -0.44f, 0.0f}, true},    // foot_l
    {{0.10f, -0.04f, 0.0f}, false},  // hip_r
    {{0.0f, -0.43f, 0.0f}, true},    // knee_r
    {{0.0f, -0.44f, 0.0f}, true},    // foot_r
}};
} // namespace

std::array<glm::vec3, JointCount> SkeletonWorld::WorldPositions(const glm::mat4& toWorld, JointMask joints) const
{
    std::array<glm::vec3, JointCount> world{};
    for (int i = 0; i < JointCount; ++i)
    {
        // Every joint, as the renderer asks, without a test per joint.
        if (joints == AllJoints || HasJoint(joints, i))
        {
            const auto index = static_cast<std::size_t>(i);
            world[index] = glm::vec3(toWorld * glm::vec4(positions[index], 1.0f));
        }
    }
    return world;
}

Skeleton::Skeleton(float scaleFactor, float limbScaleFactor) : scale(scaleFactor), limbScale(limbScaleFactor)
{
    for (int i = 0; i < JointCount; ++i)
    {
        const RestJoint& rest = RestJoints[static_cast<std::size_t>(i)];
        offsets[static_cast<std::size_t>(i)] = rest.offset * scale * (rest.isLimb ? limbScale : 1.0f);
    }
    // Stand the pelvis on the left leg's chain so the ankles stay at foot height whatever the proportions.
    const float legDrop =
        offsets[JointIndex(Joint::HipL)].y + offsets[JointIndex(Joint::KneeL)].y + offsets[JointIndex(Joint::FootL)].y;
    offsets[JointIndex(Joint::Pelvis)] = glm::vec3(0.0f, FootHeightM * scale - legDrop, 0.0f);
}

SkeletonWorld Skeleton::ComputeWorld(const Pose& pose) const
{
    SkeletonWorld world;
    ComputeWorld(pose, AllJoints, world);
    return world;
}

void Skeleton::ComputeWorld(const Pose& pose, JointMask joints, SkeletonWorld& world) const
{
    // translate(parent, offset) * rotation, without the products by the rotation's zero row and column:
    // the sums that remain are the full product's, in its order, so the joints come out the same.
    for (int i = 0; i < JointCount; ++i)
    {
        if (!HasJoint(joints, i))
        {
            continue;
        }
        const auto index = static_cast<std::size_t>(i);
        const int parent = JointParents[index];
        const glm::mat4 rotation = glm::mat4_cast(pose.rotations[index]);
        glm::mat4& joint = world.transforms[index];
        if (parent < 0)
        {
            joint = rotation;
            joint[3] = glm::vec4(offsets[index] + pose.rootOffset * scale, 1.0f);
        }
        else
        {
            const glm::mat4& base = world.transforms[static_cast<std::size_t>(parent)];
            const glm::vec3& offset = offsets[index];
            for (int c = 0; c < 3; ++c)
            {
                joint[c] = base[0] * rotation[c][0] + base[1] * rotation[c][1] + base[2] * rotation[c][2];
            }
            joint[3] = base[0] * offset.x + base[1] * offset.y + base[2] * offset.z + base[3];
        }
        world.positions[index] = glm::vec3(joint[3]);
    }
}

} // namespace engine
