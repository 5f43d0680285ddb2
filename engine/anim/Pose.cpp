/*
 * Sets up the rest pose and blends two poses joint by joint; the whole-pose Blend runs the masked
 * one with every joint selected.
 */
#include "engine/anim/Pose.h"

#include <glm/common.hpp>

#include <algorithm>

namespace engine
{

Pose::Pose()
{
    rotations.fill(glm::identity<glm::quat>());
}

Pose Pose::Blend(const Pose& from, const Pose& to, float weight)
{
    Pose out;
    Blend(from, to, weight, AllJoints, out);
    return out;
}

void Pose::Blend(const Pose& from, const Pose& to, float weight, JointMask joints, Pose& out)
{
    // slerp and mix extrapolate outside 0..1, so a weight of 1.2 is cut to 1 and gives `to`.
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (int i = 0; i < JointCount; ++i)
    {
        if (HasJoint(joints, i))
        {
            const auto index = static_cast<std::size_t>(i);
            out.rotations[index] = glm::normalize(glm::slerp(from.rotations[index], to.rotations[index], w));
        }
    }
    if (HasJoint(joints, JointIndex(Joint::Pelvis)))
    {
        out.rootOffset = glm::mix(from.rootOffset, to.rootOffset, w);
    }
}

} // namespace engine
