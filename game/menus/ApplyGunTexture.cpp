/*
 * Picks a material by the stored skin number whenever the component is enabled and puts it on the
 * renderer found on its object. The number is read once per enable, so nothing here follows a
 * change made while the object stays enabled.
 */
#include "game/menus/ApplyGunTexture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StickFigureRenderer.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>

namespace game
{

void ApplyGunTexture::Reflect(engine::TypeBuilder<ApplyGunTexture>& t)
{
    t.Field("mats", &ApplyGunTexture::mats);
}

void ApplyGunTexture::OnEnable()
{
    if (mats.empty())
    {
        engine::DebugLog(gameObject()->Path() + ": ApplyGunTexture has no materials");
        return;
    }
    int skin = PlayerPrefsManager::GetCurrentlySelectedSkinPref();
    // With three materials, skins 0 to 2 pass; -1 or 3 wears entry 0, and the stored number stays
    // untouched.
    if (skin < 0 || skin >= static_cast<int>(mats.size()))
    {
        engine::DebugLog(gameObject()->Path() + ": no material for skin " + std::to_string(skin) +
                         "; wearing material 0");
        skin = 0;
    }
    const engine::SurfaceMaterial& material = mats[static_cast<std::size_t>(skin)];
    if (auto* mesh = GetComponent<engine::MeshRenderer>())
    {
        mesh->SetMaterial(material);
    }
    else if (auto* figure = GetComponent<engine::StickFigureRenderer>())
    {
        // A figure has no texture: it takes the colour.
        figure->color = material.color;
    }
}

INK_REGISTER_COMPONENT(ApplyGunTexture)

} // namespace game
