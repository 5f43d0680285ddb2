/*
 * Polls the jump action each frame and, on a press, copies textures from each skin record onto the
 * renderers of the same record, matched by index. Nothing is stored or restored, so the textures
 * stay until something else assigns them.
 */
#include "game/menus/SniperTexture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/InputActions.h"

#include <string>

namespace game
{

void SniperTexture::Reflect(engine::TypeBuilder<SniperTexture>& t)
{
    t.Field("attributes", &SniperTexture::attributes)
        .Operation("ChangeTexture", &SniperTexture::ChangeTexture)
        .Operation("ChangeMats", &SniperTexture::ChangeMats);
}

void SniperTexture::Update()
{
    // The space key is mapped to the jump action in content/input.json.
    const auto* input = engine::Engine::Get().GetSystem<engine::InputActions>();
    if (input != nullptr && input->WasPressed("Jump"))
    {
        ChangeTexture();
    }
}

void SniperTexture::ChangeTexture()
{
    for (const GunSkin& record : attributes)
    {
        for (std::size_t j = 0; j < record.mesh.size(); ++j)
        {
            // Empty renderer slots are passed over before the texture check, so they cause no log
            // line.
            if (!record.mesh[j])
            {
                continue;
            }
            // The two lists may differ in length: with three renderers and two textures, index 2
            // is logged and skipped while 0 and 1 are still set.
            if (j >= record.mat.size())
            {
                engine::DebugLog(gameObject()->Path() + ": skin record has no texture for renderer " +
                                 std::to_string(j));
                continue;
            }
            record.mesh[j]->texture = record.mat[j];
        }
    }
}

void SniperTexture::ChangeMats(int index)
{
    (void)index;
}

INK_REGISTER_COMPONENT(SniperTexture)

} // namespace game
