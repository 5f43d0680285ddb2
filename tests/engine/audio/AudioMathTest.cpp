#include "engine/audio/AudioMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine
{
namespace
{
TEST(AudioMath, AttenuationTable)
{
    struct Row
    {
        float distance;
        float minDistance;
        float maxDistance;
        float blend;
        float expected;
    };
    const Row rows[] = {
        {0.0f, 4.0f, 500.0f, 1.0f, 1.0f},     // on the source
        {4.0f, 4.0f, 500.0f, 1.0f, 1.0f},     // at min distance
        {8.0f, 4.0f, 500.0f, 1.0f, 0.5f},     // twice min: half
        {16.0f, 4.0f, 500.0f, 1.0f, 0.25f},   // four times: a quarter
        {500.0f, 4.0f, 500.0f, 1.0f, 0.008f}, // at max still m / d
        {501.0f, 4.0f, 500.0f, 1.0f, 0.0f},   // past max: silent
        {16.0f, 4.0f, 500.0f, 0.0f, 1.0f},    // flat source ignores distance
        {16.0f, 4.0f, 500.0f, 0.5f, 0.625f},  // half blend: halfway between 1 and 0.25
        {600.0f, 4.0f, 500.0f, 0.5f, 0.5f},   // half blend past max
        {16.0f, 4.0f, 500.0f, 2.0f, 0.25f},   // blend clamps to 1
        {16.0f, 4.0f, 500.0f, -1.0f, 1.0f},   // and to 0
    };
    for (const Row& r : rows)
    {
        EXPECT_NEAR(AudioMath::Attenuation(r.distance, r.minDistance, r.maxDistance, r.blend), r.expected, 1e-5f)
            << "d=" << r.distance << " m=" << r.minDistance << " M=" << r.maxDistance << " blend=" << r.blend;
    }
}

TEST(AudioMath, PanFollowsTheListenerRelativeSide)
{
    struct Row
    {
        glm::vec3 relative;
        float blend;
        float expected;
    };
    const Row rows[] = {
        {{5.0f, 0.0f, 0.0f}, 1.0f, 1.0f},   // straight right
        {{-5.0f, 0.0f, 0.0f}, 1.0f, -1.0f}, // straight left
        {{0.0f, 0.0f, 5.0f}, 1.0f, 0.0f},   // ahead
        {{3.0f, 0.0f, 4.0f}, 1.0f, 0.6f},   // ahead and to the right
        {{3.0f, 0.0f, 4.0f}, 0.5f, 0.3f},   // partly flat source pans less
        {{5.0f, 0.0f, 0.0f}, 0.0f, 0.0f},   // flat source is centred
        {{0.0f, 0.0f, 0.0f}, 1.0f, 0.0f},   // on the listener
    };
    for (const Row& r : rows)
    {
        EXPECT_NEAR(AudioMath::Pan(r.relative, r.blend), r.expected, 1e-5f)
            << r.relative.x << "," << r.relative.y << "," << r.relative.z << " blend " << r.blend;
    }
}

TEST(AudioMath, ListenerRelativeUndoesTheListenerRotation)
{
    // A listener turned half a turn about Y hears a source at world +X on its left.
    const glm::quat halfTurn = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 rel = AudioMath::ListenerRelative({1.0f, 0.0f, 1.0f}, halfTurn, {3.0f, 0.0f, 1.0f});
    EXPECT_NEAR(rel.x, -2.0f, 1e-5f);
    EXPECT_NEAR(rel.z, 0.0f, 1e-5f);
    EXPECT_NEAR(AudioMath::Pan(rel, 1.0f), -1.0f, 1e-5f);
}

} // namespace
} // namespace engine
