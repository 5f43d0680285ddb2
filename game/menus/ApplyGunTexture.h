#pragma once
// Dresses a gun model in the material of the stored skin each time it is shown: a fighter's gun in a
// level wears what the player picked in the shop.

#include "engine/core/TypeRegistry.h"
#include "engine/render/SurfaceMaterial.h"

#include <vector>

namespace game
{

class ApplyGunTexture : public engine::Behaviour
{
    INK_COMPONENT(ApplyGunTexture)
public:
    /// Materials by skin number.
    std::vector<engine::SurfaceMaterial> mats;

    /// A skin number outside `mats` wears entry 0; an empty list changes nothing. Each logs one line.
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<ApplyGunTexture>& t);
};

} // namespace game
