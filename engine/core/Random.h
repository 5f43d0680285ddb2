#pragma once
// The game's random numbers: one seedable generator, so a headless run with a seed repeats exactly.

#include <cstdint>

namespace engine
{

class Random
{
public:
    static void InitState(std::uint32_t seed);
    /// An integer in [min, max): the maximum is exclusive; returns min when max <= min.
    static int Range(int min, int max);
    /// Like Range(int, int), from a stream of its own for looks (hair, faces, prop covers): dressing a
    /// fighter never changes what the seeded game stream deals out next, so a seeded run fights the same.
    static int LooksRange(int min, int max);
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// A float in [0, 1].
    static float value();
};

} // namespace engine
