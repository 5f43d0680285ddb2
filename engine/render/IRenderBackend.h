#pragma once
// What the Renderer needs from a graphics API: textures and the drawing of a finished frame's draw list.
// GlRenderBackend draws with GLES 3; NullRenderBackend accepts everything and draws nothing (headless runs).

#include "engine/render/FrameDrawList.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>

namespace engine
{

class TextAtlas;

class IRenderBackend
{
public:
    virtual ~IRenderBackend() = default;

    /// True when nothing is drawn (no GL context).
    [[nodiscard]] virtual bool IsNull() const = 0;
    /// Makes a texture from tightly packed RGBA8 rows (top row first). Returns kNoTexture on failure.
    virtual TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    /// The atlas whose glyphs the text pass samples; it must outlive the backend's use of it.
    virtual void SetTextAtlas(const TextAtlas* atlas) = 0;
    /// Draws one frame into the default framebuffer. Does not swap.
    virtual void Submit(const FrameDrawList& frame) = 0;
};

} // namespace engine
