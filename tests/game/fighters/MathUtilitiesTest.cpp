/*
 * Checks three easing functions against hand-worked values between 10 and 20, with inputs past the
 * ends to show that the eased fraction is clamped and not the input.
 */
#include "game/fighters/MathUtilities.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{

TEST(MathUtilities, EasingsFollowTheirCurvesAndClampTheFraction)
{
    struct Case
    {
        // The three functions share one signature, so one table can hold them all.
        float (*ease)(float, float, float);
        const char* name;
        float value;
        // CoSinLerp eases by x * x * (3 - 2x). At 0.25 that is 0.0625 * 2.5 = 0.15625, which gives
        // 10 + 1.5625 = 11.5625.
        float expected;
    };
    // From 10 to 20: the eased fraction times 10, plus 10.
    const Case cases[] = {
        {MathUtilities::Sinerp, "Sinerp", 0.0f, 10.0f},
        {MathUtilities::Sinerp, "Sinerp", 0.5f, 17.0710678f}, // sin(pi/4)
        {MathUtilities::Sinerp, "Sinerp", 1.0f, 20.0f},
        {MathUtilities::Sinerp, "Sinerp", 2.0f, 10.0f}, // sin(pi) is about 0
        {MathUtilities::Coserp, "Coserp", 0.0f, 10.0f},
        {MathUtilities::Coserp, "Coserp", 0.5f, 12.9289322f}, // 1 - cos(pi/4)
        {MathUtilities::Coserp, "Coserp", 1.0f, 20.0f},
        {MathUtilities::Coserp, "Coserp", 2.0f, 20.0f}, // 1 - cos(pi) = 2, clamped to 1
        {MathUtilities::CoSinLerp, "CoSinLerp", 0.25f, 11.5625f},
        {MathUtilities::CoSinLerp, "CoSinLerp", 0.5f, 15.0f},
        {MathUtilities::CoSinLerp, "CoSinLerp", 1.0f, 20.0f},
        {MathUtilities::CoSinLerp, "CoSinLerp", 2.0f, 10.0f},  // 4 * (3 - 4) = -4, clamped to 0
        {MathUtilities::CoSinLerp, "CoSinLerp", -1.0f, 20.0f}, // 1 * (3 + 2) = 5, clamped to 1
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.ease(10.0f, 20.0f, c.value), c.expected, 1e-5f) << c.name << "(" << c.value << ")";
    }
}

} // namespace
} // namespace game
