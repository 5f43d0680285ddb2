// The UI pass is drawn in as few draws as its sprites allow: text and plain quads never start a batch of
// their own, only a change of sprite texture does, and the batches still cover every vertex in order.

#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine
{
namespace
{
TEST(RendererUiBatch, OnlyASpriteChangeStartsABatch)
{
    std::unique_ptr<Renderer> renderer = Renderer::CreateHeadless();
    ASSERT_NE(renderer->Text(), nullptr) << "the default fonts are needed for the labels";
    constexpr TextureId kCircle = 7;
    constexpr TextureId kPortrait = 8;
    renderer->BeginFrame(1280, 720, {0.0f, 0.0f, 0.0f, 1.0f});
    // A button: round sprite, label, pressed tint; a panel; a second button; then a portrait.
    renderer->DrawUIQuad({10, 10, 100, 100}, {1, 1, 1, 1}, kCircle);
    renderer->DrawUIText("PUNCH", {10, 10, 100, 100}, 24.0f, {1, 1, 1, 1});
    renderer->DrawUIQuad({10, 10, 100, 100}, {0, 0, 0, 0.3f});
    renderer->DrawUIRadial({200, 10, 100, 100}, {1, 1, 1, 1}, 0.5f, 0.0f, true, kCircle);
    renderer->DrawUIText("KICK", {200, 10, 100, 100}, 24.0f, {1, 1, 1, 1});
    renderer->DrawUIQuad({400, 10, 90, 90}, {1, 1, 1, 1}, kPortrait);
    renderer->DrawUIText("PLAYER", {500, 10, 200, 40}, 30.0f, {1, 1, 1, 1});

    const FrameDrawList& frame = renderer->Frame();
    ASSERT_EQ(frame.uiBatches.size(), 2u) << "circle sprites with their labels, then the portrait";
    EXPECT_EQ(frame.uiBatches[0].texture, kCircle);
    EXPECT_EQ(frame.uiBatches[1].texture, kPortrait);
    EXPECT_EQ(frame.uiBatches[0].first, 0);
    EXPECT_EQ(frame.uiBatches[1].first, frame.uiBatches[0].count);
    EXPECT_EQ(frame.uiBatches[1].first + frame.uiBatches[1].count, static_cast<int>(frame.uiVertices.size()));
    int glyphVertices = 0;
    for (const UIVertex& v : frame.uiVertices)
    {
        glyphVertices += v.params.x > 1.5f ? 1 : 0;
    }
    EXPECT_EQ(glyphVertices, 6 * static_cast<int>(std::string("PUNCHKICKPLAYER").size()))
        << "every glyph is drawn from the text atlas";
    renderer->EndFrame();
}
} // namespace
} // namespace engine
