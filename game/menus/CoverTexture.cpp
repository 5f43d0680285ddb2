/*
 * Draws one material from a list at random on each enable, puts it on a mesh renderer and keeps
 * the pick in index.
 */
#include "game/menus/CoverTexture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

namespace game
{

void CoverTexture::Reflect(engine::TypeBuilder<CoverTexture>& t)
{
    t.Field("mats", &CoverTexture::mats)
        .Field("renderer", &CoverTexture::renderer)
        .Field("index", &CoverTexture::index);
}

void CoverTexture::OnEnable()
{
    if (!renderer)
    {
        renderer = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
    }
    if (mats.empty() || !renderer)
    {
        engine::DebugLog(gameObject()->Path() + ": CoverTexture has " +
                         (mats.empty() ? "no materials" : "no renderer to dress"));
        return;
    }
    // The bound passed is the list's size, so the draw must stay below it for the lookup that
    // follows; the check above rules out an empty list.
    index = engine::Random::LooksRange(0, static_cast<int>(mats.size()));
    renderer->SetMaterial(mats[static_cast<std::size_t>(index)]);
}

INK_REGISTER_COMPONENT(CoverTexture)

} // namespace game
