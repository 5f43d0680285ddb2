/*
 * Stateless scalar, vector and quaternion helpers, plus the sampling of keyed curves. The vector
 * and quaternion parts build on the scalar ones, above all Clamp: cosines pass through it before
 * acos, since rounding can push them just past 1 and acos would then return NaN. Zero lengths,
 * empty ranges and empty curves are tested for in many places and get a fixed answer instead of a
 * division by zero. Angles are in degrees, except that Vec3::RotateTowards takes radians.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace Mathf
{
float Clamp(float value, float min, float max)
{
    return value < min ? min : (value > max ? max : value);
}

int Clamp(int value, int min, int max)
{
    return value < min ? min : (value > max ? max : value);
}

float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value)
{
    // Equal ends would divide by zero. Reversed ends work: InverseLerp(10, 0, 2.5) is -7.5 / -10 =
    // 0.75.
    if (a == b)
    {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Landing on the target when it is within reach prevents overshoot: from 9 toward 10 with a
    // step of 3 gives 10, not 12.
    if (std::fabs(target - current) <= maxDelta)
    {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float Sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

float Round(float value)
{
    return std::nearbyint(value); // the default rounding mode rounds halves to even
}

int RoundToInt(float value)
{
    return static_cast<int>(Round(value));
}

int FloorToInt(float value)
{
    // The cast alone truncates toward zero, so floor must come first: -1.5 gives -2, not -1.
    return static_cast<int>(std::floor(value));
}

int CeilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

float Abs(float value)
{
    return std::fabs(value);
}

bool Approximately(float a, float b)
{
    // The tolerance is a millionth of the larger magnitude, but at least 1e-6 so that values near
    // zero can still match. Around 1000 it is 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

float SineEaseInOut(float t)
{
    t = Clamp01(t);
    return -0.5f * (std::cos(PI * t) - 1.0f);
}

float CosineEaseIn(float t)
{
    t = Clamp01(t);
    // Starts flat and ends steep: halfway through it has reached only about 0.29, where
    // SineEaseOut is already at 0.71.
    return 1.0f - std::cos(t * PI * 0.5f);
}

float SineEaseOut(float t)
{
    t = Clamp01(t);
    return std::sin(t * PI * 0.5f);
}

float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // This cubic has zero slope at both ends; t = 0.25 becomes 0.1875 - 0.03125 = 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Repeat(float t, float length)
{
    if (length <= 0.0f)
    {
        return 0.0f;
    }
    // floor makes negative input wrap upward: Repeat(-1, 3) is -1 + 3 = 2, where fmod would give
    // -1. The clamp catches results that rounding pushes out of range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length)
{
    if (length <= 0.0f)
    {
        return 0.0f;
    }
    // One cycle is up and back, hence twice the length: PingPong(5, 3) repeats to 5, then 3 - |5 -
    // 3| = 1.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
} // namespace Mathf

namespace Vec3
{
Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
{
    return a + (b - a) * Mathf::Clamp01(t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    const Vector3 delta = target - current;
    const float dist = glm::length(delta);
    // The zero test matters for a negative step, which the first test lets through to the
    // division.
    if (dist <= maxDistanceDelta || dist == 0.0f)
    {
        return target;
    }
    return current + delta / dist * maxDistanceDelta;
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitudeDelta)
{
    const float curLen = glm::length(current);
    const float tgtLen = glm::length(target);
    // A vector of no length has no direction to turn, so it moves in a straight line under the
    // length limit.
    if (curLen < 1e-6f || tgtLen < 1e-6f)
    {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 from = current / curLen;
    const Vector3 to = target / tgtLen;
    const float cosAngle = Mathf::Clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float newLen = Mathf::MoveTowards(curLen, tgtLen, maxMagnitudeDelta);
    // The direction snaps to the target here, but the length still changes by no more than
    // maxMagnitudeDelta.
    if (angle <= maxRadians || angle < 1e-6f)
    {
        return to * newLen;
    }
    Vector3 axis = glm::cross(from, to);
    // The cross product of unit vectors has length sin(angle). Small angles have already returned,
    // so a value near zero means about 180 degrees.
    if (glm::length(axis) < 1e-6f)
    {
        // Opposite vectors: any perpendicular axis will do; prefer turning about up (the part of up
        // perpendicular to the vector), so a fighter turning round stays upright instead of pitching over.
        const Vector3 helper = std::fabs(from.y) < 0.99f ? Vec3::up : Vec3::right;
        axis = glm::cross(glm::cross(from, helper), from);
    }
    axis = glm::normalize(axis);
    const Quaternion rot = glm::angleAxis(maxRadians, axis);
    return glm::normalize(rot * from) * newLen;
}

Vector3 Normalized(const Vector3& v)
{
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : zero;
}

float Distance(const Vector3& a, const Vector3& b)
{
    return glm::length(a - b);
}

float Magnitude(const Vector3& v)
{
    return glm::length(v);
}

float Angle(const Vector3& a, const Vector3& b)
{
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f)
    {
        return 0.0f;
    }
    return std::acos(Mathf::Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength)
{
    const float len = glm::length(v);
    // The second test only matters when maxLength is negative, where a zero vector would otherwise
    // be divided by its length.
    return len > maxLength && len > 0.0f ? v / len * maxLength : v;
}
} // namespace Vec3

namespace Quat
{
Quaternion Euler(float x, float y, float z)
{
    const Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vec3::right);
    const Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vec3::up);
    const Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vec3::forward);
    // Quaternion products apply from right to left, so z turns first. ToEuler relies on this same
    // order.
    return qy * qx * qz;
}

Quaternion Euler(const Vector3& degrees)
{
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 ToEuler(const Quaternion& qIn)
{
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; column-major m[col][row].
    // Pitch from atan2 rather than asin: asin loses most of its precision near +-90 degrees.
    const float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    // cx is the size of the pitch's cosine, so pitch stays within -90..90 before wrapping.
    // Euler(120, 0, 0) therefore comes back as (60, 180, 180), which is the same rotation.
    const float x = std::atan2(-m[2][1], cx);
    float y;
    float z;
    // Only at an exactly vertical pitch do yaw and roll merge; there the roll is taken as 0.
    if (cx > 1e-5f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // The entries used for yaw above are near zero here, so yaw is read from the rotated X
        // axis instead.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg)
    {
        // fmod keeps the sign, so negative angles need a full turn added: -90 becomes 270.
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f)
        {
            deg += 360.0f;
        }
        return deg;
    };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn)
{
    // Each length is taken once and its reciprocal scales the vector: glm's normalize is v * (1 / sqrt(v . v)),
    // the same square root the length test took, so this is glm's result to the bit at half the roots.
    const float forwardLength = glm::length(forwardIn);
    if (forwardLength < 1e-6f)
    {
        return identity;
    }
    const Vector3 f = forwardIn * (1.0f / forwardLength);
    Vector3 r = glm::cross(upIn, f);
    float rightLength = glm::length(r);
    if (rightLength < 1e-6f)
    {
        // Looking straight up or down: the up hint says nothing, so take the world's forward as the hint.
        r = glm::cross(Vec3::forward, f);
        rightLength = glm::length(r);
    }
    r = r * (1.0f / rightLength);
    // f and r are perpendicular unit vectors, so u already has unit length. It replaces the up
    // hint, which need not be perpendicular to f.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(1.0f);
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxis(float degrees, const Vector3& axis)
{
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalized(axis));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return glm::slerp(a, b, Mathf::Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b)
{
    // q and -q are the same rotation. Without fabs such a pair would read as 360 degrees apart
    // instead of 0.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // The dot product is the cosine of half the angle, hence the factor 2.
    return 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    const float angle = Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-4f)
    {
        return to;
    }
    // The step becomes a fraction of the whole angle: 30 degrees out of 90 gives t = 1/3.
    return glm::slerp(from, to, maxDegrees / angle);
}
} // namespace Quat

// Keys must be sorted by time. Outside their range the nearest end value holds; inside, the first
// key at or after the time closes the segment, so keys (0, 0) and (2, 10) give 2.5 at time 0.5.
// Two keys at the same time make a jump, and the earlier one in the list wins at that exact time.
float AnimationCurve::Evaluate(float time) const
{
    if (keys.empty())
    {
        return 0.0f;
    }
    if (time <= keys.front().time)
    {
        return keys.front().value;
    }
    if (time >= keys.back().time)
    {
        return keys.back().value;
    }
    for (size_t i = 1; i < keys.size(); ++i)
    {
        if (time <= keys[i].time)
        {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    // Ordinary times return inside the loop; a NaN fails each comparison and ends up here.
    return keys.back().value;
}

} // namespace engine
