#include "engine/physics/ShapeDistance.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// A sphere or capsule: the segment p..q (a point for a sphere) grown by `radius`.
struct Rounded
{
    btVector3 p;
    btVector3 q;
    float radius = 0.0f;
};

std::optional<Rounded> AsRounded(const btCollisionShape& shape, const btTransform& frame)
{
    switch (shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
    {
        const auto& sphere = static_cast<const btSphereShape&>(shape);
        return Rounded{frame.getOrigin(), frame.getOrigin(), sphere.getRadius()};
    }
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        btVector3 half(0.0f, 0.0f, 0.0f);
        half[capsule.getUpAxis()] = capsule.getHalfHeight();
        return Rounded{frame * -half, frame * half, capsule.getRadius()};
    }
    default:
        return std::nullopt;
    }
}

// Squared distance between segments p1..q1 and p2..q2 (closest points of two segments, clamped form).
float SegmentSegment2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2)
{
    constexpr float kTiny = 1e-12f;
    const btVector3 d1 = q1 - p1;
    const btVector3 d2 = q2 - p2;
    const btVector3 r = p1 - p2;
    const float a = d1.dot(d1);
    const float e = d2.dot(d2);
    const float f = d2.dot(r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny)
    {
        return r.length2();
    }
    if (a <= kTiny)
    {
        t = std::clamp(f / e, 0.0f, 1.0f);
    }
    else
    {
        const float c = d1.dot(r);
        if (e <= kTiny)
        {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        }
        else
        {
            const float b = d1.dot(d2);
            const float denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f)
            {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            }
            else if (t > 1.0f)
            {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a point to an axis-aligned box centred on the origin.
float PointBox2(const btVector3& point, const btVector3& half)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float outside = std::abs(point[i]) - half[i];
        if (outside > 0.0f)
        {
            sum += outside * outside;
        }
    }
    return sum;
}

// Squared distance from segment p..q to the box, both in the box's frame, and where along the segment (0..1)
// it is least. Along the segment each axis is inside its slab or beyond one face, and that changes only
// where the segment crosses a face plane; between those crossings the squared distance is one quadratic in
// the segment parameter, minimised in closed form.
float SegmentBox2(const btVector3& p, const btVector3& q, const btVector3& half, float& nearest)
{
    const btVector3 d = q - p;
    float breaks[8];
    int count = 0;
    breaks[count++] = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] != 0.0f)
        {
            for (const float face : {half[i], -half[i]})
            {
                const float t = (face - p[i]) / d[i];
                if (t > 0.0f && t < 1.0f)
                {
                    breaks[count++] = t;
                }
            }
        }
    }
    breaks[count++] = 1.0f;
    // At most six crossings: an insertion sort (std::sort here trips a false array-bounds warning in GCC).
    for (int i = 2; i < count - 1; ++i)
    {
        for (int j = i; j > 1 && breaks[j - 1] > breaks[j]; --j)
        {
            std::swap(breaks[j - 1], breaks[j]);
        }
    }
    float best = PointBox2(p, half);
    nearest = 0.0f;
    for (int k = 0; k + 1 < count && best > 0.0f; ++k)
    {
        const float t0 = breaks[k];
        const float t1 = breaks[k + 1];
        const float middle = 0.5f * (t0 + t1);
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float x = p[i] + middle * d[i];
            if (x > half[i] || x < -half[i])
            {
                const float offset = p[i] - (x > half[i] ? half[i] : -half[i]);
                a += d[i] * d[i];
                b += 2.0f * d[i] * offset;
                c += offset * offset;
            }
        }
        const float t = a > 0.0f ? std::clamp(-b / (2.0f * a), t0, t1) : t0;
        const float distance2 = std::max(0.0f, (a * t + b) * t + c);
        if (distance2 < best)
        {
            best = distance2;
            nearest = t;
        }
    }
    if (const float end = PointBox2(q, half); end < best)
    {
        best = end;
        nearest = 1.0f;
    }
    return best;
}

std::optional<float> RoundedBoxGap(const Rounded& rounded, const btBoxShape& box, const btTransform& boxFrame)
{
    const btTransform toBox = boxFrame.inverse();
    float nearest = 0.0f;
    const float distance =
        std::sqrt(SegmentBox2(toBox * rounded.p, toBox * rounded.q, box.getHalfExtentsWithoutMargin(), nearest));
    return distance - rounded.radius - box.getMargin();
}

// Touch answers from bounds only where they clear the threshold by this much (metres): far more than the
// rounding in the exact gap, so the answer is the one Gap gives.
constexpr float kSureBy = 1e-4f;

std::optional<bool> RoundedTouchesBox(const Rounded& rounded, const btBoxShape& box, const btTransform& boxFrame)
{
    const btTransform toBox = boxFrame.inverse();
    const btVector3 p = toBox * rounded.p;
    const btVector3 q = toBox * rounded.q;
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    const float reach = rounded.radius + box.getMargin();
    // Along each axis the segment's span and the box's are this far apart; no two points of them are
    // nearer than these gaps together, and a segment along one axis of the box is exactly that far away.
    float below = 0.0f;
    int axesCrossed = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float lo = std::min(p[i], q[i]);
        const float hi = std::max(p[i], q[i]);
        const float apart = std::max({0.0f, lo - half[i], -half[i] - hi});
        below += apart * apart;
        axesCrossed += p[i] != q[i] ? 1 : 0;
    }
    const float far = reach + kSureBy;
    if (below > far * far)
    {
        return false;
    }
    const float near = std::max(0.0f, reach - kSureBy);
    if (axesCrossed <= 1 && below < near * near)
    {
        return true;
    }
    return std::nullopt;
}
} // namespace

std::optional<bool> ShapeDistance::Touch(const btCollisionShape& a, const btTransform& frameA,
                                         const btCollisionShape& b, const btTransform& frameB)
{
    const std::optional<Rounded> roundA = AsRounded(a, frameA);
    const std::optional<Rounded> roundB = AsRounded(b, frameB);
    if (roundA && roundB)
    {
        return std::sqrt(SegmentSegment2(roundA->p, roundA->q, roundB->p, roundB->q)) - roundA->radius -
                   roundB->radius <=
               0.0f;
    }
    const bool isBoxA = a.getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool isBoxB = b.getShapeType() == BOX_SHAPE_PROXYTYPE;
    if ((roundA && isBoxB) || (roundB && isBoxA))
    {
        const Rounded& rounded = roundA ? *roundA : *roundB;
        const auto& box = static_cast<const btBoxShape&>(roundA ? b : a);
        const btTransform& boxFrame = roundA ? frameB : frameA;
        if (const std::optional<bool> sure = RoundedTouchesBox(rounded, box, boxFrame))
        {
            return sure;
        }
        return *RoundedBoxGap(rounded, box, boxFrame) <= 0.0f;
    }
    return std::nullopt;
}

float ShapeDistance::NearestOnSegmentToBox(const btVector3& p, const btVector3& q, const btVector3& half)
{
    float nearest = 0.0f;
    (void)SegmentBox2(p, q, half, nearest);
    return nearest;
}

std::optional<float> ShapeDistance::Gap(const btCollisionShape& a, const btTransform& frameA, const btCollisionShape& b,
                                        const btTransform& frameB)
{
    const std::optional<Rounded> roundA = AsRounded(a, frameA);
    const std::optional<Rounded> roundB = AsRounded(b, frameB);
    if (roundA && roundB)
    {
        return std::sqrt(SegmentSegment2(roundA->p, roundA->q, roundB->p, roundB->q)) - roundA->radius - roundB->radius;
    }
    if (roundA && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        return RoundedBoxGap(*roundA, static_cast<const btBoxShape&>(b), frameB);
    }
    if (roundB && a.getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        return RoundedBoxGap(*roundB, static_cast<const btBoxShape&>(a), frameA);
    }
    return std::nullopt;
}

} // namespace engine
