/*
 * Builds the rest pose and mixes two poses joint by joint, holding the weight within 0 to 1 so a
 * blend never overshoots.
 */
#include "engine/anim/Pose.h"

#include <glm/common.hpp>

#include <algorithm>

namespace engine
{

Pose::Pose()
{
    // Identity means no turn from rest; glm may otherwise leave new quaternions unset.
    rotations.fill(glm::identity<glm::quat>());
}

Pose Pose::Blend(const Pose& from, const Pose& to, float weight)
{
    const float w = std::clamp(weight, 0.0f, 1.0f);
    Pose out;
    for (std::size_t i = 0; i < out.rotations.size(); ++i)
    {
        out.rotations[i] = glm::normalize(glm::slerp(from.rotations[i], to.rotations[i], w));
    }
    out.rootOffset = glm::mix(from.rootOffset, to.rootOffset, w);
    return out;
}

} // namespace engine
