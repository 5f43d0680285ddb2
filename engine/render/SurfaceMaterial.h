#pragma once
// A material as content files write it: colour, an optional sprite texture and the unlit switch. Skins and
// random prop looks keep lists of these and lay one over a MeshRenderer (MeshRenderer::SetMaterial).

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine
{

struct SurfaceMaterial
{
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Sprite name (content/sprites/NAME.png), multiplied with the colour; empty for plain colour.
    std::string texture;
    bool unlit = false;

    static void Reflect(TypeBuilder<SurfaceMaterial>& t)
    {
        t.Field("color", &SurfaceMaterial::color)
            .Field("texture", &SurfaceMaterial::texture)
            .Field("unlit", &SurfaceMaterial::unlit);
    }
};

} // namespace engine
