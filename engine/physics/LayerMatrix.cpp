/*
 * Keeps the layer table as 32 words of 32 bits, where bit b of word a says that a and b collide.
 * Set writes both halves of a pair, and copies to and from engine::Layers go through FromLayers
 * and StoreInLayers.
 */
#include "engine/physics/LayerMatrix.h"

#include "engine/core/Layers.h"

namespace engine
{

LayerMatrix::LayerMatrix()
{
    rows.fill(0xffffffffu);
}

LayerMatrix LayerMatrix::FromLayers()
{
    LayerMatrix matrix;
    for (int i = 0; i < kLayerCount; ++i)
    {
        matrix.rows[static_cast<std::size_t>(i)] = Layers::CollisionMaskOf(i);
    }
    return matrix;
}

void LayerMatrix::StoreInLayers() const
{
    for (int a = 0; a < kLayerCount; ++a)
    {
        // Starting b at a visits each unordered pair once, the diagonal included.
        for (int b = a; b < kLayerCount; ++b)
        {
            Layers::SetCollides(a, b, Collides(a, b));
        }
    }
}

void LayerMatrix::Set(int layerA, int layerB, bool collides)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        return;
    }
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (collides)
    {
        rows[a] |= 1u << layerB;
        rows[b] |= 1u << layerA;
    }
    else
    {
        rows[a] &= ~(1u << layerB);
        rows[b] &= ~(1u << layerA);
    }
}

bool LayerMatrix::Collides(int layerA, int layerB) const
{
    // The range check must come first, since shifting a 32-bit value by 32 or more is undefined.
    return layerB >= 0 && layerB < kLayerCount && (Mask(layerA) >> layerB & 1u) != 0;
}

std::uint32_t LayerMatrix::Mask(int layer) const
{
    return layer >= 0 && layer < kLayerCount ? rows[static_cast<std::size_t>(layer)] : 0u;
}

} // namespace engine
