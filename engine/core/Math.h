#pragma once
// Vector, quaternion and scalar helpers with the semantics the game's algorithms are written against:
// clamped Lerp, MoveTowards, RotateTowards, round half to even, Sign that reads 1 for 0, and the Euler
// order z, then x, then y (degrees). Local axes: right = +X, up = +Y, forward = +Z.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine
{

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const Color&) const = default;
};

namespace Mathf
{
constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
constexpr float Epsilon = 1.17549435e-38f;

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
/// Linear interpolation with t clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
/// 1 for positive values and zero, -1 for negative ones.
float Sign(float value);
/// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float Round(float value);
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);
float Abs(float value);
bool Approximately(float a, float b);
/// Ease in and out with a sine: 0 -> 0, 0.5 -> 0.5, 1 -> 1.
float SineEaseInOut(float t);
float CosineEaseIn(float t);
float SineEaseOut(float t);
float SmoothStep(float from, float to, float t);
float PingPong(float t, float length);
float Repeat(float t, float length);
} // namespace Mathf

namespace Vec3
{
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};

Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
/// Rotates current toward target by at most maxRadians, and changes its length by at most maxMagnitudeDelta.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitudeDelta);
Vector3 Normalized(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
/// Smallest angle between the vectors in degrees.
float Angle(const Vector3& a, const Vector3& b);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
} // namespace Vec3

namespace Quat
{
inline const Quaternion identity{1.0f, 0.0f, 0.0f, 0.0f};
/// Rotation by z degrees about Z, then x about X, then y about Y.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees (0..360) in the same order as Euler.
Vector3 ToEuler(const Quaternion& q);
/// The rotation whose forward (+Z) is along forward and whose up is as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);
} // namespace Quat

/// A curve of (time, value) keys sampled with linear interpolation (shake curves, fades).
struct AnimationCurve
{
    struct Key
    {
        float time = 0.0f;
        float value = 0.0f;
    };
    std::vector<Key> keys;

    [[nodiscard]] float Evaluate(float time) const;
    [[nodiscard]] float Length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

} // namespace engine
