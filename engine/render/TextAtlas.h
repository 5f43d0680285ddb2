#pragma once
// The game's fonts: DejaVu Sans regular and bold, rasterised once at start-up into one coverage atlas at a few
// pixel sizes, plus the metrics for measuring and wrapping text. Works without GL (the UI layout measures
// with it headless); the GL backend uploads Pixels() as a texture. Owned by the Renderer.

#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine
{

/// One glyph's quad in screen pixels and its texel rectangle in the atlas (0..1).
struct GlyphQuad
{
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

/// A laid-out line: its code points (no trailing break or wrap space) and its advance width in pixels.
struct TextLine
{
    std::u32string text;
    float width = 0.0f;
};

class TextAtlas
{
public:
    static constexpr const char* kDefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// Loads both faces and bakes the atlas. Returns null and fills `error` when a file is missing or is not
    /// a font.
    [[nodiscard]] static std::unique_ptr<TextAtlas> Load(const std::string& regularPath, const std::string& boldPath,
                                                         std::string* error);
    [[nodiscard]] static std::unique_ptr<TextAtlas> LoadDefault(std::string* error);

    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    /// Decodes UTF-8; each malformed byte becomes U+FFFD.
    [[nodiscard]] static std::u32string DecodeUtf8(std::string_view utf8);

    /// Advance width in pixels of the widest line (explicit '\n' breaks only) at a pixel size.
    [[nodiscard]] float MeasureWidth(std::string_view utf8, float pixelSize,
                                     FontWeight weight = FontWeight::Regular) const;
    /// Splits at '\n' and, when maxWidth > 0, greedily at spaces so no line is wider than maxWidth
    /// (a single word wider than that is broken between characters).
    [[nodiscard]] std::vector<TextLine> WrapLines(std::string_view utf8, float pixelSize, float maxWidth,
                                                  FontWeight weight = FontWeight::Regular) const;
    /// Width and height in pixels of the wrapped block.
    [[nodiscard]] glm::vec2 MeasureBlock(std::string_view utf8, float pixelSize, float maxWidth,
                                         FontWeight weight = FontWeight::Regular) const;
    /// Distance between baselines of consecutive lines.
    [[nodiscard]] float LineHeight(float pixelSize, FontWeight weight = FontWeight::Regular) const;
    /// Distance from the top of a line to its baseline.
    [[nodiscard]] float Ascent(float pixelSize, FontWeight weight = FontWeight::Regular) const;
    /// True when the code point has its own glyph (others draw as '?').
    [[nodiscard]] bool HasGlyph(char32_t codePoint) const;

    /// Appends the quads of a line whose pen starts at `baseline` (left end of the baseline).
    void AppendGlyphQuads(std::u32string_view line, glm::vec2 baseline, float pixelSize, FontWeight weight,
                          std::vector<GlyphQuad>& out) const;

    /// Coverage atlas, one byte per texel, rows top first.
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const;
    [[nodiscard]] int AtlasWidth() const;
    [[nodiscard]] int AtlasHeight() const;

private:
    struct Impl;
    explicit TextAtlas(std::unique_ptr<Impl> impl);

    [[nodiscard]] float Advance(char32_t previous, char32_t current, float pixelSize, FontWeight weight) const;

    std::unique_ptr<Impl> impl;
};

} // namespace engine
