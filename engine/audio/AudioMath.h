#pragma once
// The arithmetic of positional sound, kept apart from the components so it can be checked on its own:
// how loud a source is at a distance from the listener, and where it sits between the speakers.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine
{

class AudioMath
{
public:
    /// Distance factor with logarithmic (1/d) rolloff: 1 within minDistance, minDistance / d beyond it,
    /// 0 past maxDistance. Distances in world units.
    [[nodiscard]] static float Rolloff(float distance, float minDistance, float maxDistance);
    /// Volume factor of a source: spatialBlend 0 is flat (always 1), 1 is fully positional, in between
    /// blends the two linearly.
    [[nodiscard]] static float Attenuation(float distance, float minDistance, float maxDistance, float spatialBlend);
    /// Stereo pan -1 (left) .. 1 (right) of a source at `listenerRelative` (the source position in the
    /// listener's local frame, +X to the right), scaled by spatialBlend. A source on the listener is centred.
    [[nodiscard]] static float Pan(const glm::vec3& listenerRelative, float spatialBlend);
    /// The source position in the listener's local frame.
    [[nodiscard]] static glm::vec3 ListenerRelative(const glm::vec3& listenerPosition,
                                                    const glm::quat& listenerRotation, const glm::vec3& sourcePosition);
};

} // namespace engine
