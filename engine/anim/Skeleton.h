#pragma once
// The stick figure's joint hierarchy with its rest offsets: a 1.8 m figure standing on y = 0 and facing +Z
// (right = +X, up = +Y). Each character owns one, built with its own proportions; it turns a Pose into
// joint transforms in the model's space for the renderer, hit effects and tests.

#include "engine/anim/Pose.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine
{

/// Joint transforms of one pose in the model's space.
struct SkeletonWorld
{
    std::array<glm::mat4, JointCount> transforms;
    std::array<glm::vec3, JointCount> positions;

    [[nodiscard]] const glm::vec3& Position(Joint joint) const { return positions[static_cast<std::size_t>(joint)]; }
    [[nodiscard]] const glm::mat4& Transform(Joint joint) const { return transforms[static_cast<std::size_t>(joint)]; }
    /// The given joints' positions carried by `toWorld` (model to world); the others read zero.
    [[nodiscard]] std::array<glm::vec3, JointCount> WorldPositions(const glm::mat4& toWorld, JointMask joints) const;
};

class Skeleton
{
public:
    /// Radius of the head drawn around the head joint, in metres at scale 1; its crown is the figure's 1.8 m.
    static constexpr float HeadRadiusM = 0.12f;

    /// `scale` multiplies every offset (1 = 1.8 m tall); `limbScale` lengthens or shortens the arm and leg
    /// segments on top of it. The pelvis is raised or lowered with the legs so the feet stay on y = 0.
    explicit Skeleton(float scale = 1.0f, float limbScale = 1.0f);

    [[nodiscard]] float Scale() const noexcept { return scale; }
    [[nodiscard]] float LimbScale() const noexcept { return limbScale; }
    /// Local translation of the joint from its parent at rest (for the pelvis: from the model's origin).
    [[nodiscard]] const glm::vec3& RestOffset(Joint joint) const { return offsets[static_cast<std::size_t>(joint)]; }

    /// World transform of joint j = parent transform * translate(rest offset) * rotate(local rotation); the
    /// pelvis also moves by the pose's root offset (scaled with the figure).
    [[nodiscard]] SkeletonWorld ComputeWorld(const Pose& pose) const;
    /// ComputeWorld for the given joints only, into `world`; each comes out as ComputeWorld gives it. The
    /// parent of every joint given must be given too or already be in `world` for this pose.
    void ComputeWorld(const Pose& pose, JointMask joints, SkeletonWorld& world) const;

private:
    float scale;
    float limbScale;
    std::array<glm::vec3, JointCount> offsets;
};

} // namespace engine
