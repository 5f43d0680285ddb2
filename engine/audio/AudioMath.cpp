/*
 * Works out how loud and how far to one side a source sounds from its place relative to the
 * listener, as functions without state.
 */
#include "engine/audio/AudioMath.h"

#include <algorithm>

namespace engine
{
namespace
{
constexpr float kCentredDistance = 1e-4f; // closer than this the direction is meaningless: centre it
}

float AudioMath::Rolloff(float distance, float minDistance, float maxDistance)
{
    const float m = std::max(minDistance, 0.0f);
    // Tested first, so the division below only sees a distance above 0; with minDistance 2, a
    // distance of 8 gives 0.25.
    if (distance <= m)
    {
        return 1.0f;
    }
    if (distance > maxDistance)
    {
        return 0.0f;
    }
    return m / distance;
}

float AudioMath::Attenuation(float distance, float minDistance, float maxDistance, float spatialBlend)
{
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    // Blends from flat to full fall-off: a rolloff of 0.25 at blend 0.5 gives 0.625.
    return 1.0f + (Rolloff(distance, minDistance, maxDistance) - 1.0f) * blend;
}

float AudioMath::Pan(const glm::vec3& listenerRelative, float spatialBlend)
{
    const float distance = glm::length(listenerRelative);
    if (distance < kCentredDistance)
    {
        return 0.0f;
    }
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    return std::clamp(listenerRelative.x / distance, -1.0f, 1.0f) * blend;
}

glm::vec3 AudioMath::ListenerRelative(const glm::vec3& listenerPosition, const glm::quat& listenerRotation,
                                      const glm::vec3& sourcePosition)
{
    // The inverse rotation turns the world offset into the listener's own axes, whose x Pan reads.
    return glm::inverse(listenerRotation) * (sourcePosition - listenerPosition);
}

} // namespace engine
