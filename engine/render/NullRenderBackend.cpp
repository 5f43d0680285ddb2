/*
 * Hands out increasing texture ids and counts submitted frames without keeping pixels or draw
 * lists; a bad size or null pixels yields kNoTexture and uses up no id.
 */
#include "engine/render/NullRenderBackend.h"

namespace engine
{

TextureId NullRenderBackend::CreateTexture(int width, int height, const std::uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || rgba == nullptr)
    {
        return kNoTexture;
    }
    const TextureId id = nextTexture++;
    textures.insert(id);
    return id;
}

void NullRenderBackend::DestroyTexture(TextureId texture)
{
    textures.erase(texture);
}

void NullRenderBackend::Submit(const FrameDrawList&)
{
    ++submittedFrames;
}

} // namespace engine
