#pragma once
// Private to engine/physics: exact distances between the cores of the simple shapes queries meet most
// (spheres and capsules are a point or a segment grown by a radius, a box is a smaller box grown by its
// margin), so an overlap test of two of them needs no general convex solver. Box against box is left to it.

#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine
{

class ShapeDistance
{
public:
    /// The distance between the two shapes' cores minus both margins: <= 0 when they touch. Empty when the
    /// pair is not one of sphere, capsule and box against a sphere or capsule, or capsule/sphere against box.
    [[nodiscard]] static std::optional<float> Gap(const btCollisionShape& a, const btTransform& frameA,
                                                  const btCollisionShape& b, const btTransform& frameB);

    /// Whether the two shapes touch: the same answer as Gap(...) <= 0, and empty for the same pairs, but a
    /// box against a sphere or capsule is mostly settled from bounds on the gap without working it out.
    [[nodiscard]] static std::optional<bool> Touch(const btCollisionShape& a, const btTransform& frameA,
                                                   const btCollisionShape& b, const btTransform& frameB);

    /// Where along the segment p..q (0..1) it comes nearest the box of half extents `half` centred on the
    /// origin, all in the box's frame. Where the segment runs inside the box, a point of it inside.
    [[nodiscard]] static float NearestOnSegmentToBox(const btVector3& p, const btVector3& q, const btVector3& half);
};

} // namespace engine
