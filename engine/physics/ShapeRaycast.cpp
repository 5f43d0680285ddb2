#include "engine/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{
namespace
{
constexpr float kMiss = std::numeric_limits<float>::infinity();
// A ray that starts inside a piece: the whole shape is then not hit.
constexpr float kInside = -1.0f;
constexpr float kTiny = 1e-12f;

// The ray, in the frame of the shape being tested: P + t * D for t in [0, 1].
struct Ray
{
    btVector3 p;
    btVector3 d;
};

// Where the ray enters one convex piece: the parameter (kMiss, kInside) and the outward normal there.
struct Entry
{
    float t = kMiss;
    btVector3 normal{0.0f, 0.0f, 0.0f};
};

// The smaller of a root pair of a*t^2 + 2*b*t + c for an origin outside (c > 0) and b < 0; kMiss when the
// ray passes by. Written as c / (-b + sqrt(...)) so a grazing ray loses no precision.
float NearRoot(float a, float b, float c)
{
    if (b >= 0.0f)
    {
        return kMiss;
    }
    const float disc = b * b - a * c;
    if (disc < 0.0f)
    {
        return kMiss;
    }
    return c / (-b + std::sqrt(disc));
}

Entry Sphere(const Ray& ray, const btVector3& center, float radius)
{
    const btVector3 m = ray.p - center;
    const float c = m.length2() - radius * radius;
    if (c <= 0.0f)
    {
        return {kInside, {}};
    }
    const float t = NearRoot(ray.d.length2(), m.dot(ray.d), c);
    if (t == kMiss)
    {
        return {};
    }
    return {t, (ray.p + ray.d * t - center) / radius};
}

// The side of the capsule between its end spheres (a cylinder without caps; the spheres cover the caps).
Entry Cylinder(const Ray& ray, const btVector3& a, const btVector3& axis, float radius)
{
    const float dd = axis.length2();
    if (dd <= kTiny)
    {
        return {};
    }
    const btVector3 m = ray.p - a;
    const float md = m.dot(axis);
    const float nd = ray.d.dot(axis);
    const float c = m.length2() - md * md / dd - radius * radius;
    if (c <= 0.0f)
    {
        return {md >= 0.0f && md <= dd ? kInside : kMiss, {}};
    }
    const float qa = ray.d.length2() - nd * nd / dd;
    if (qa <= kTiny)
    {
        return {}; // along the axis, outside the radius
    }
    const float t = NearRoot(qa, m.dot(ray.d) - md * nd / dd, c);
    if (t == kMiss)
    {
        return {};
    }
    const float s = md + t * nd;
    if (s < 0.0f || s > dd)
    {
        return {};
    }
    const btVector3 onAxis = a + axis * (s / dd);
    return {t, (ray.p + ray.d * t - onAxis) / radius};
}

// First entry into a union of convex pieces: the least entry, unless the ray starts inside any of them.
void Merge(Entry& best, const Entry& piece)
{
    if (best.t == kInside || piece.t == kInside)
    {
        best.t = kInside;
    }
    else if (piece.t < best.t)
    {
        best = piece;
    }
}

Entry Capsule(const Ray& ray, const btVector3& a, const btVector3& b, float radius)
{
    Entry best = Cylinder(ray, a, b - a, radius);
    Merge(best, Sphere(ray, a, radius));
    Merge(best, Sphere(ray, b, radius));
    return best;
}

// The box (half extents `half`, centred on the origin) by the slab test. Its margin does not round it for
// rays: Bullet's box support point with the margin is the sharp corner, so its ray cast meets a sharp box.
Entry Box(const Ray& ray, const btVector3& half)
{
    float enter = -kMiss;
    float leave = kMiss;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(ray.d[i]) <= kTiny)
        {
            if (std::abs(ray.p[i]) > half[i])
            {
                return {};
            }
            continue;
        }
        float t0 = (-half[i] - ray.p[i]) / ray.d[i];
        float t1 = (half[i] - ray.p[i]) / ray.d[i];
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        if (t0 > enter)
        {
            enter = t0;
            enterAxis = i;
        }
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave < 0.0f)
    {
        return {};
    }
    if (enter <= 0.0f || enterAxis < 0)
    {
        return {kInside, {}}; // a ray starting on a face counts as inside, as with the general cast
    }
    btVector3 normal(0.0f, 0.0f, 0.0f);
    normal[enterAxis] = ray.d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return {enter, normal};
}

Entry Convex(const btCollisionShape& shape, const Ray& ray)
{
    switch (shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
        return Sphere(ray, btVector3(0.0f, 0.0f, 0.0f), static_cast<const btSphereShape&>(shape).getRadius());
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        btVector3 half(0.0f, 0.0f, 0.0f);
        half[capsule.getUpAxis()] = capsule.getHalfHeight();
        return Capsule(ray, -half, half, capsule.getRadius());
    }
    case BOX_SHAPE_PROXYTYPE:
    {
        return Box(ray, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
    }
    default:
        return {};
    }
}
} // namespace

bool ShapeRaycast::IsSupported(const btCollisionShape& shape)
{
    switch (shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case BOX_SHAPE_PROXYTYPE:
        return true;
    case COMPOUND_SHAPE_PROXYTYPE:
    {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
        {
            if (!IsSupported(*compound.getChildShape(i)))
            {
                return false;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

std::optional<ShapeRayHit> ShapeRaycast::Cast(const btCollisionShape& shape, const btTransform& frame,
                                              const btVector3& from, const btVector3& to, float maxFraction)
{
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
    {
        // Each part on its own, as Bullet does: a ray starting inside one part can still hit another.
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        std::optional<ShapeRayHit> best;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
        {
            const float limit = best ? best->fraction : maxFraction;
            if (auto hit = Cast(*compound.getChildShape(i), frame * compound.getChildTransform(i), from, to, limit))
            {
                best = hit;
            }
        }
        return best;
    }
    const btTransform toLocal = frame.inverse();
    const btVector3 p = toLocal * from;
    const Entry entry = Convex(shape, Ray{p, toLocal * to - p});
    if (entry.t < 0.0f || entry.t >= maxFraction)
    {
        return std::nullopt;
    }
    return ShapeRayHit{entry.t, (frame.getBasis() * entry.normal).normalized()};
}

} // namespace engine
