/*
 * Evaluates keyframed joint rotations and root movement at a given time. Prepare stores what
 * depends on the keys alone, and Sample and LoopRootDelta work it out on the spot when it is
 * absent. Both samplers clamp the time, find the last key at or before it and blend towards the
 * next. Changing key values without another Prepare goes unnoticed while the key count stays the
 * same, and the old spans stay in use.
 */
#include "engine/anim/AnimationClip.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>

namespace engine
{
namespace
{
// Index of the last key at or before `seconds`; -1 when every key is later.
template <typename Key> int KeyBefore(const std::vector<Key>& keys, float seconds)
{
    // Finds the first later key and steps back one: with keys at 0, 1 and 2 and `seconds` 1 it
    // stops at index 2 and gives 1. Of several keys at one time, the last wins.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), seconds, [](float t, const Key& key) { return t < key.time; });
    return static_cast<int>(after - keys.begin()) - 1;
}
} // namespace

KeySpan KeySpan::Between(const glm::quat& from, const glm::quat& to)
{
    // glm::slerp's steps that do not involve the weight, in its order.
    KeySpan span;
    span.from = from;
    span.to = to;
    float cosTheta = glm::dot(from, to);
    if (cosTheta < 0.0f)
    {
        // A quaternion and its negative are the same rotation, so this changes the path taken but
        // not where it ends.
        span.to = -to; // the short way round
        cosTheta = -cosTheta;
    }
    span.isLinear = cosTheta > 1.0f - glm::epsilon<float>();
    if (!span.isLinear)
    {
        span.angle = glm::acos(cosTheta);
        span.sinAngle = glm::sin(span.angle);
    }
    return span;
}

glm::quat KeySpan::At(float weight) const
{
    if (isLinear)
    {
        // Close keys: the sine of their angle is too small to divide by.
        return glm::quat(glm::mix(from.w, to.w, weight), glm::mix(from.x, to.x, weight), glm::mix(from.y, to.y, weight),
                         glm::mix(from.z, to.z, weight));
    }
    // Weight 0 leaves sin(angle) * from / sinAngle, which is `from`; weight 1 likewise gives `to`.
    return (glm::sin((1.0f - weight) * angle) * from + glm::sin(weight * angle) * to) / sinAngle;
}

void AnimationClip::Prepare()
{
    for (JointTrack& track : tracks)
    {
        track.spans.clear();
        // Starting at 1 gives n keys n - 1 spans, and none for an empty or single-key track.
        for (std::size_t k = 1; k < track.keys.size(); ++k)
        {
            track.spans.push_back(KeySpan::Between(track.keys[k - 1].rotation, track.keys[k].rotation));
        }
    }
    // Cleared first, because LoopRootDelta returns a stored value when there is one and would hand
    // back the old travel.
    loopRootDelta.reset();
    loopRootDelta = LoopRootDelta();
}

glm::vec3 AnimationClip::LoopRootDelta() const
{
    return loopRootDelta ? *loopRootDelta : SampleRootOffset(length) - SampleRootOffset(0.0f);
}

glm::quat AnimationClip::EulerRotation(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    // The rightmost factor acts first, so the order of the product matters.
    return qy * qx * qz;
}

Pose AnimationClip::Sample(float seconds) const
{
    Pose pose;
    Sample(seconds, AllJoints, pose);
    return pose;
}

void AnimationClip::Sample(float seconds, JointMask joints, Pose& out) const
{
    const float t = std::clamp(seconds, 0.0f, length);
    for (int i = 0; i < JointCount; ++i)
    {
        if (HasJoint(joints, i))
        {
            out.rotations[static_cast<std::size_t>(i)] = glm::identity<glm::quat>(); // at rest unless a track moves it
        }
    }
    for (const JointTrack& track : tracks)
    {
        // A track without keys has no first or last key to hold, so its joint keeps the rest
        // rotation set above.
        if (track.keys.empty() || !HasJoint(joints, JointIndex(track.joint)))
        {
            continue;
        }
        const int before = KeyBefore(track.keys, t);
        glm::quat rotation;
        if (before < 0)
        {
            rotation = track.keys.front().rotation;
        }
        else if (before + 1 >= static_cast<int>(track.keys.size()))
        {
            rotation = track.keys.back().rotation;
        }
        else
        {
            const RotationKey& a = track.keys[static_cast<std::size_t>(before)];
            const RotationKey& b = track.keys[static_cast<std::size_t>(before + 1)];
            const float span = b.time - a.time;
            // With keys at 1.0 and 1.5 and t at 1.2 the weight is 0.2 / 0.5 = 0.4. The fallback
            // takes the later key rather than divide by zero.
            const float w = span > 0.0f ? (t - a.time) / span : 1.0f;
            const auto pair = static_cast<std::size_t>(before);
            // The linear blend of two unit quaternions comes out slightly short, so the result is
            // brought back to unit length.
            rotation = glm::normalize(track.spans.size() + 1 == track.keys.size()
                                          ? track.spans[pair].At(w)
                                          : KeySpan::Between(a.rotation, b.rotation).At(w));
        }
        out.Rotation(track.joint) = rotation;
    }
    // A sample whose mask omits the pelvis must not overwrite the root offset already in `out`.
    if (HasJoint(joints, JointIndex(Joint::Pelvis)))
    {
        out.rootOffset = SampleRootOffset(t);
    }
}

glm::vec3 AnimationClip::SampleRootOffset(float seconds) const
{
    if (rootKeys.empty())
    {
        return glm::vec3(0.0f);
    }
    // Clamped here as well, since callers also reach this directly and not just through Sample.
    const float t = std::clamp(seconds, 0.0f, length);
    const int before = KeyBefore(rootKeys, t);
    if (before < 0)
    {
        return rootKeys.front().offset;
    }
    if (before + 1 >= static_cast<int>(rootKeys.size()))
    {
        return rootKeys.back().offset;
    }
    const OffsetKey& a = rootKeys[static_cast<std::size_t>(before)];
    const OffsetKey& b = rootKeys[static_cast<std::size_t>(before + 1)];
    const float span = b.time - a.time;
    const float w = span > 0.0f ? (t - a.time) / span : 1.0f;
    return glm::mix(a.offset, b.offset, w);
}

} // namespace engine
