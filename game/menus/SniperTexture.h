#pragma once
// A texture test hook for artists: pressing the key bound to jump (space on a keyboard) lays each skin
// record's textures over its renderers, so a skin can be checked on the model in a running scene.

#include "engine/core/TypeRegistry.h"
#include "game/menus/GunSkin.h"

#include <vector>

namespace game
{

class SniperTexture : public engine::Behaviour
{
    INK_COMPONENT(SniperTexture)
public:
    std::vector<GunSkin> attributes;

    void Update() override;
    /// Renderer j of each record takes texture j of that record; a renderer without a texture is skipped
    /// with one log line.
    void ChangeTexture();
    /// Kept for the scene's bindings; does nothing.
    void ChangeMats(int index);

    static void Reflect(engine::TypeBuilder<SniperTexture>& t);
};

} // namespace game
