#pragma once
// What one physics probe of one component answered last, kept so the same probe asked again before the world
// can have changed is answered without asking the physics again. A frame without a physics step (one in six
// at 60 frames a second over 50 steps) sees the world of the frame before. The world counts as unchanged
// while no fixed step has begun, no object, component or activity changed (colliders join and leave the world
// only through those) and queries report triggers as before. A forced sync (Physics::SyncTransforms) counts as a
// step. The probe's inputs are compared bit for bit, so a remembered answer is exactly the one the physics
// would give.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace game
{

/// The state of the physics world as probes see it; equal stamps mean the same world.
struct ProbeWorld
{
    const void* engine = nullptr;
    std::uint64_t steps = 0;
    std::uint64_t structure = 0;
    std::uint64_t enables = 0;
    bool hitsTriggers = false;

    [[nodiscard]] static ProbeWorld Now();
    [[nodiscard]] bool operator==(const ProbeWorld&) const = default;
};

/// A probe's inputs as their bits.
template <std::size_t N> using ProbeKey = std::array<std::uint32_t, N>;

[[nodiscard]] inline std::uint32_t ProbeBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}
[[nodiscard]] inline std::uint32_t ProbeBits(int value)
{
    return static_cast<std::uint32_t>(value);
}

template <class... Values> [[nodiscard]] ProbeKey<sizeof...(Values)> MakeProbeKey(Values... values)
{
    return {ProbeBits(values)...};
}

/// Key: a ProbeKey of the probe's inputs; Answer: what it gave.
template <class Key, class Answer> class ProbeMemo
{
    static_assert(std::has_unique_object_representations_v<Key>, "a probe key is compared bit for bit");

public:
    /// The answer kept for `key` when it is the last key asked in the world `world`; nullptr otherwise.
    [[nodiscard]] const Answer* Find(const Key& key, const ProbeWorld& world) const
    {
        return isSet && keptWorld == world && std::memcmp(&keptKey, &key, sizeof(Key)) == 0 ? &kept : nullptr;
    }

    void Keep(const Key& key, const ProbeWorld& world, const Answer& answer)
    {
        keptKey = key;
        keptWorld = world;
        kept = answer;
        isSet = true;
    }

private:
    Key keptKey{};
    ProbeWorld keptWorld;
    Answer kept{};
    bool isSet = false;
};

} // namespace game
