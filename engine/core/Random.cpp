#include "engine/core/Random.h"

#include <random>

namespace engine
{
namespace
{
std::mt19937& Generator()
{
    static std::mt19937 generator(12345u);
    return generator;
}

std::mt19937& LooksGenerator()
{
    static std::mt19937 generator(54321u);
    return generator;
}

// Keeps the two streams apart when both are seeded with the same number.
constexpr std::uint32_t kLooksSeedSalt = 0x9E3779B9u;
} // namespace

void Random::InitState(std::uint32_t seed)
{
    Generator().seed(seed);
    LooksGenerator().seed(seed ^ kLooksSeedSalt);
}

int Random::LooksRange(int min, int max)
{
    if (max <= min)
    {
        return min;
    }
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(LooksGenerator());
}

int Random::Range(int min, int max)
{
    if (max <= min)
    {
        // No draw happens here, so the sequence does not advance.
        return min;
    }
    // The distribution includes both bounds, hence max - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Generator());
}

float Random::Range(float min, float max)
{
    if (max < min)
    {
        const float t = min;
        min = max;
        max = t;
    }
    // Drawn on a fine integer grid so that both ends can come up.
    constexpr std::uint32_t steps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> dist(0, steps);
    const float t = static_cast<float>(dist(Generator())) / static_cast<float>(steps);
    return min + (max - min) * t;
}

float Random::value()
{
    return Range(0.0f, 1.0f);
}

} // namespace engine
