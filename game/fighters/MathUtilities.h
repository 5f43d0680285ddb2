#pragma once
// Easing interpolations used by the feedback effects (the blink speed-up, fades). Each eases the clamped
// fraction value between start and end.

namespace game
{

class MathUtilities
{
public:
    MathUtilities() = delete;

    /// Eases out: fast at the start, slow at the end.
    [[nodiscard]] static float Sinerp(float start, float end, float value);
    /// Eases in: slow at the start, fast at the end.
    [[nodiscard]] static float Coserp(float start, float end, float value);
    /// Eases in and out (smoothstep).
    [[nodiscard]] static float CoSinLerp(float start, float end, float value);
};

} // namespace game
