/*
 * Box tests and growth, worked out on the min and max corners derived from the stored center and
 * half-size.
 */
#include "engine/physics/Bounds.h"

namespace engine
{

bool Bounds::Contains(const Vector3& point) const
{
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.y >= lo.y && point.z >= lo.z && point.x <= hi.x && point.y <= hi.y &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const
{
    const Vector3 lo = min();
    const Vector3 hi = max();
    const Vector3 otherLo = other.min();
    const Vector3 otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

void Bounds::Encapsulate(const Vector3& point)
{
    // Both corners are taken before center changes, because min() and max() read it. On X, a box
    // from -1 to 1 given 3 becomes center 1, extent 2.
    const Vector3 lo = glm::min(min(), point);
    const Vector3 hi = glm::max(max(), point);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

} // namespace engine
