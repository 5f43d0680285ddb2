#pragma once
// A pose of the stick figure: the local rotation of every joint relative to its rest orientation, plus an
// offset of the root (pelvis) from its rest place. Plain value; clips produce it, the skeleton turns it into
// world transforms.

#include "engine/anim/Joint.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine
{

struct Pose
{
    std::array<glm::quat, JointCount> rotations;
    /// Metres in the model's space, added to the pelvis rest position.
    glm::vec3 rootOffset{0.0f};

    Pose();

    [[nodiscard]] glm::quat& Rotation(Joint joint) { return rotations[static_cast<std::size_t>(joint)]; }
    [[nodiscard]] const glm::quat& Rotation(Joint joint) const { return rotations[static_cast<std::size_t>(joint)]; }

    /// Every joint at rest, no root offset.
    [[nodiscard]] static Pose Rest() { return Pose(); }
    /// Per-joint shortest-path slerp and a linear root offset; weight 0 gives `from`, 1 gives `to`.
    [[nodiscard]] static Pose Blend(const Pose& from, const Pose& to, float weight);
    /// Blend for the given joints only, into `out` (which may be `to`); the root offset is blended with the
    /// pelvis. Each joint comes out as Blend gives it.
    static void Blend(const Pose& from, const Pose& to, float weight, JointMask joints, Pose& out);
};

} // namespace engine
