#pragma once
// The backend of headless runs: no GL context, every draw is dropped. Textures get ids so callers that
// keep them behave as with a real backend.

#include "engine/render/IRenderBackend.h"

#include <unordered_set>

namespace engine
{

class NullRenderBackend final : public IRenderBackend
{
public:
    [[nodiscard]] bool IsNull() const override { return true; }
    TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
    void DestroyTexture(TextureId texture) override;
    void SetTextAtlas(const TextAtlas*) override {}
    void Submit(const FrameDrawList& frame) override;

    [[nodiscard]] int SubmittedFrames() const { return submittedFrames; }

private:
    std::unordered_set<TextureId> textures;
    TextureId nextTexture = 1;
    int submittedFrames = 0;
};

} // namespace engine
