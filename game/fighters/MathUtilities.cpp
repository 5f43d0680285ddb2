#include "game/fighters/MathUtilities.h"

#include "engine/core/Math.h"

#include <cmath>

namespace game
{

// The angles use the single-precision pi, so results match the float maths the effects were tuned with.
float MathUtilities::Sinerp(float start, float end, float value)
{
    return engine::Mathf::Lerp(start, end, std::sin(value * engine::Mathf::PI * 0.5f));
}

float MathUtilities::Coserp(float start, float end, float value)
{
    return engine::Mathf::Lerp(start, end, 1.0f - std::cos(value * engine::Mathf::PI * 0.5f));
}

float MathUtilities::CoSinLerp(float start, float end, float value)
{
    return engine::Mathf::Lerp(start, end, value * value * (3.0f - 2.0f * value));
}

} // namespace game
