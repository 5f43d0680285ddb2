#pragma once
// One skin record as the scene writes it: mesh renderers paired with the textures they wear, texture j
// for renderer j. A plain value kept in lists by SniperTexture.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

#include <string>
#include <vector>

namespace game
{

struct GunSkin
{
    std::vector<engine::Ref<engine::MeshRenderer>> mesh;
    /// Sprite names, one per renderer of `mesh`.
    std::vector<std::string> mat;

    static void Reflect(engine::TypeBuilder<GunSkin>& t)
    {
        t.Field("mesh", &GunSkin::mesh).Field("mat", &GunSkin::mat);
    }
};

} // namespace game
