#pragma once
// An axis-aligned box in world space, given by its center and half-size; what a collider's `bounds` reads.

#include "engine/core/Math.h"

namespace engine
{

struct Bounds
{
    Vector3 center{0.0f};
    Vector3 extents{0.0f}; ///< half the size along each axis, metres, never negative

    Bounds() = default;
    Bounds(const Vector3& boxCenter, const Vector3& size) : center(boxCenter), extents(size * 0.5f) {}

    [[nodiscard]] Vector3 size() const { return extents * 2.0f; }
    [[nodiscard]] Vector3 min() const { return center - extents; }
    [[nodiscard]] Vector3 max() const { return center + extents; }
    /// Points on the faces count as inside.
    [[nodiscard]] bool Contains(const Vector3& point) const;
    /// Boxes that only share a face intersect.
    [[nodiscard]] bool Intersects(const Bounds& other) const;
    /// Grows the box to take in the point.
    void Encapsulate(const Vector3& point);

    bool operator==(const Bounds&) const = default;
};

} // namespace engine
