#pragma once
// One keyframed motion of the stick figure: joint rotations over time, an optional root offset curve, and
// events at normalised times that the animator delivers as named operations (impact, end of attack, sounds).
// Clips are immutable once loaded; the controller that loaded them owns them.

#include "engine/anim/Pose.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine
{

/// The optional argument an event passes to its operation: none, an int, a float or a string.
using ClipEventArgument = std::variant<std::monostate, int, float, std::string>;

struct ClipEvent
{
    /// 0..1 of the clip's length.
    float normalizedTime = 0.0f;
    std::string operation;
    ClipEventArgument argument;
};

struct RotationKey
{
    /// Seconds from the clip's start.
    float time = 0.0f;
    glm::quat rotation = glm::identity<glm::quat>();
};

struct OffsetKey
{
    float time = 0.0f;
    /// Metres at figure scale 1.
    glm::vec3 offset{0.0f};
};

/// The part of the slerp from one key to the next that does not depend on the time between them, worked
/// out once per pair of keys: the shorter way's end, and the angle with its sine (unused on a pair close
/// enough to be mixed linearly).
struct KeySpan
{
    glm::quat from = glm::identity<glm::quat>();
    glm::quat to = glm::identity<glm::quat>();
    float angle = 0.0f;
    float sinAngle = 0.0f;
    bool isLinear = true;

    [[nodiscard]] static KeySpan Between(const glm::quat& from, const glm::quat& to);
    /// Bit for bit what glm::slerp(from, to, weight) gives.
    [[nodiscard]] glm::quat At(float weight) const;
};

struct JointTrack
{
    Joint joint = Joint::Pelvis;
    /// Sorted by time.
    std::vector<RotationKey> keys;
    /// spans[k] runs from keys[k] to keys[k + 1]; filled by AnimationClip::Prepare. Until then (a size that
    /// does not fit the keys) each sample works its span out afresh, with the same result.
    std::vector<KeySpan> spans;
};

class AnimationClip
{
public:
    std::string name;
    /// Seconds; always > 0 for a loaded clip.
    float length = 1.0f;
    /// Default loop flag; a controller state may override it.
    bool loop = false;
    std::vector<JointTrack> tracks;
    /// Sorted by time; empty when the clip does not move the root.
    std::vector<OffsetKey> rootKeys;
    /// Sorted by normalised time (stable for equal times, so file order breaks ties).
    std::vector<ClipEvent> events;
    /// The root's travel over one whole pass, filled by Prepare; empty: LoopRootDelta works it out.
    std::optional<glm::vec3> loopRootDelta;

    /// Works out every track's key spans and the loop's root travel, so sampling skips what only depends on
    /// the keys. The loader calls it; whoever changes keys afterwards calls it again.
    void Prepare();

    /// Rotation from Euler angles in degrees, applied z first, then x, then y (the engine's Euler order).
    [[nodiscard]] static glm::quat EulerRotation(const glm::vec3& degrees);

    /// The pose at `seconds` (clamped to 0..length). Keys are slerped; before the first and after the last
    /// key a track holds that key; joints without a track stay at rest.
    [[nodiscard]] Pose Sample(float seconds) const;
    /// Sample for the given joints only, into `out`: each of them as Sample gives it, the root offset with
    /// the pelvis; the other joints of `out` are left as they are.
    void Sample(float seconds, JointMask joints, Pose& out) const;
    /// The root offset at `seconds`, linear between keys; zero when the clip has no root keys.
    [[nodiscard]] glm::vec3 SampleRootOffset(float seconds) const;
    /// SampleRootOffset(length) - SampleRootOffset(0): what each completed loop adds to the root's travel.
    [[nodiscard]] glm::vec3 LoopRootDelta() const;
};

} // namespace engine
