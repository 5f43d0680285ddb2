#pragma once
// Which pairs of the 32 physics layers collide, as a value a PhysicsWorld filters with. The project's
// matrix itself lives in engine::Layers; FromLayers takes a copy of it and StoreInLayers writes one back.

#include <array>
#include <cstdint>

namespace engine
{

class LayerMatrix
{
public:
    static constexpr int kLayerCount = 32;

    /// Every layer collides with every layer.
    LayerMatrix();

    /// A copy of the project's matrix as it is now (content/project.json, or the built-in one).
    [[nodiscard]] static LayerMatrix FromLayers();
    /// Makes this the project's matrix. Worlds pick it up at their next step through the physics system.
    void StoreInLayers() const;

    /// Symmetric: Set(a, b, x) also sets (b, a). Layers outside 0..31 are ignored.
    void Set(int layerA, int layerB, bool collides);
    [[nodiscard]] bool Collides(int layerA, int layerB) const;
    /// Bit i set when `layer` collides with layer i (0 for a layer outside 0..31).
    [[nodiscard]] std::uint32_t Mask(int layer) const;

    bool operator==(const LayerMatrix&) const = default;

private:
    std::array<std::uint32_t, kLayerCount> rows{};
};

} // namespace engine
