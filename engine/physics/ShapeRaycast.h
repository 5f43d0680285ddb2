#pragma once
// Private to engine/physics: rays against the shapes bodies are made of (spheres, capsules, boxes and
// compounds of them) solved in closed form. Bullet's own ray test runs a general convex cast for every
// convex shape, which stops within about a centimetre of the surface; these meet the same surfaces with the
// same normals, exactly and for a fraction of the cost.

#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine
{

/// Where a ray first meets a shape: the fraction along from..to and the outward surface normal (world, unit).
struct ShapeRayHit
{
    float fraction = 1.0f;
    btVector3 normal{0.0f, 0.0f, 0.0f};
};

class ShapeRaycast
{
public:
    /// Whether Cast can answer for this shape: a sphere, capsule, box, or a compound of only those.
    [[nodiscard]] static bool IsSupported(const btCollisionShape& shape);

    /// The first hit of the segment from..to with the shape placed at `frame`, nearer than `maxFraction`.
    /// A ray that starts inside the shape does not hit it (as with Bullet's convex cast). Empty on a miss;
    /// call only for shapes IsSupported accepts.
    [[nodiscard]] static std::optional<ShapeRayHit> Cast(const btCollisionShape& shape, const btTransform& frame,
                                                         const btVector3& from, const btVector3& to, float maxFraction);
};

} // namespace engine
