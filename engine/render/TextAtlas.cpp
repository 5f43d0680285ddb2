/*
 * Bakes a fixed set of code points from a regular and a bold font into one coverage image at
 * several pixel heights, then measures, wraps and places text with it. Load fills Impl once and
 * the other methods only read it. WrapLines decodes UTF-8 and splits it into lines, and
 * AppendGlyphQuads turns the code points of one line into quads. Both step the pen with Advance,
 * so the widths used for wrapping agree with what is drawn. Advances come from the font's own
 * metrics, so they do not depend on the baked size chosen.
 */
#include "engine/render/TextAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine
{
namespace
{
// Pixel heights the atlas is baked at. Text is drawn from the smallest bake at least as large as asked,
// scaled down, so sizes in between stay sharp; the steps are ~1.3x apart.
constexpr float kBakedSizes[] = {12.0f, 16.0f, 20.0f, 24.0f, 32.0f, 40.0f, 52.0f, 72.0f};
constexpr int kBakedSizeCount = static_cast<int>(std::size(kBakedSizes));
// 2048^2 one-byte texels (4 MiB) hold both faces at every size with room to spare.
constexpr int kAtlasSize = 2048;
// Empty texels around each glyph so linear filtering of a scaled glyph never reads its neighbour.
constexpr int kGlyphPadding = 2;
// Not in CodePointSet, so it is drawn as the fallback glyph.
constexpr char32_t kReplacement = 0xFFFD;
// Must stay in CodePointSet: Slot fetches it with at(), which throws when the key is missing.
constexpr char32_t kFallbackGlyph = U'?';

/// Printable ASCII, Latin-1, and the punctuation people type on phones (dashes, curly quotes, bullet,
/// ellipsis, euro sign).
std::vector<char32_t> CodePointSet()
{
    std::vector<char32_t> set;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
    {
        set.push_back(c);
    }
    // Starts at 0xA0 because 0x7F to 0x9F are control codes. The whole set comes to 95 + 96 + 9 =
    // 200 code points.
    for (char32_t c = 0xA0; c <= 0xFF; ++c)
    {
        set.push_back(c);
    }
    for (const char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC})
    {
        set.push_back(c);
    }
    return set;
}

// An empty file counts as unreadable, so success means at least one byte.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !out.empty();
}
} // namespace

// A slot is a code point's position in codePoints. The per-slot vectors of both faces must be
// filled in that same order.
struct TextAtlas::Impl
{
    struct Face
    {
        // info points into this buffer and later metric calls read from it, so it must live
        // unchanged as long as the face.
        std::vector<unsigned char> data;
        stbtt_fontinfo info{};
        int ascent = 0;
        int descent = 0;
        int lineGap = 0;
        /// packed[size][slot]
        std::vector<std::vector<stbtt_packedchar>> packed;
        std::vector<int> glyphIndex; ///< per slot
        std::vector<int> advance;    ///< per slot, font units
    };

    Face faces[2];
    std::vector<char32_t> codePoints;
    std::unordered_map<char32_t, int> slotOf;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] const Face& FaceOf(FontWeight weight) const { return faces[weight == FontWeight::Bold ? 1 : 0]; }

    // Every code point outside the set shares the slot of '?', so measuring and drawing treat it
    // alike.
    [[nodiscard]] int Slot(char32_t c) const
    {
        const auto it = slotOf.find(c);
        if (it != slotOf.end())
        {
            return it->second;
        }
        return slotOf.at(kFallbackGlyph);
    }
};

TextAtlas::TextAtlas(std::unique_ptr<Impl> impl_) : impl(std::move(impl_)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
TextAtlas::~TextAtlas() = default;

std::unique_ptr<TextAtlas> TextAtlas::LoadDefault(std::string* error)
{
    return Load(kDefaultRegularFont, kDefaultBoldFont, error);
}

std::unique_ptr<TextAtlas> TextAtlas::Load(const std::string& regularPath, const std::string& boldPath,
                                           std::string* error)
{
    auto fail = [error](const std::string& message) -> std::unique_ptr<TextAtlas>
    {
        if (error != nullptr)
        {
            *error = message;
        }
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    impl->codePoints = CodePointSet();
    for (int i = 0; i < static_cast<int>(impl->codePoints.size()); ++i)
    {
        impl->slotOf[impl->codePoints[static_cast<std::size_t>(i)]] = i;
    }
    const std::string paths[2] = {regularPath, boldPath};
    for (int f = 0; f < 2; ++f)
    {
        Impl::Face& face = impl->faces[f];
        if (!ReadFile(paths[f], face.data))
        {
            return fail("cannot read font file '" + paths[f] + "'");
        }
        // Index 0 takes the first font when the file is a collection; a negative offset is
        // rejected before stbtt_InitFont sees it.
        const int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
        if (offset < 0 || stbtt_InitFont(&face.info, face.data.data(), offset) == 0)
        {
            return fail("'" + paths[f] + "' is not a TrueType font");
        }
        stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.lineGap);
        for (const char32_t c : impl->codePoints)
        {
            const int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(c));
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &bearing);
            // Kept per slot so that kerning in Advance needs no further character map lookup.
            face.glyphIndex.push_back(glyph);
            face.advance.push_back(advance);
        }
    }

    impl->pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack{};
    // A stride of 0 means tightly packed rows. Both faces go through this one context, which keeps
    // their rectangles from overlapping.
    if (stbtt_PackBegin(&pack, impl->pixels.data(), kAtlasSize, kAtlasSize, 0, kGlyphPadding, nullptr) == 0)
    {
        return fail("cannot start packing the glyph atlas");
    }
    // stb_truetype takes code points as int. The ranges below point at this array, so it must
    // outlive the packing calls.
    std::vector<int> codes(impl->codePoints.begin(), impl->codePoints.end());
    bool isPacked = true;
    for (Impl::Face& face : impl->faces)
    {
        // Sized in full before the ranges take pointers into it. The entries start zeroed, so a
        // glyph that finds no room keeps an empty rectangle, which AppendGlyphQuads skips.
        face.packed.assign(kBakedSizeCount, std::vector<stbtt_packedchar>(codes.size()));
        std::vector<stbtt_pack_range> ranges(kBakedSizeCount);
        for (int s = 0; s < kBakedSizeCount; ++s)
        {
            ranges[static_cast<std::size_t>(s)].font_size = kBakedSizes[s];
            ranges[static_cast<std::size_t>(s)].array_of_unicode_codepoints = codes.data();
            ranges[static_cast<std::size_t>(s)].num_chars = static_cast<int>(codes.size());
            ranges[static_cast<std::size_t>(s)].chardata_for_range = face.packed[static_cast<std::size_t>(s)].data();
        }
        // The call stands left of the && so that bold is still baked after regular ran out of
        // room, while the earlier failure is remembered.
        isPacked = stbtt_PackFontRanges(&pack, face.data.data(), 0, ranges.data(), kBakedSizeCount) != 0 && isPacked;
    }
    stbtt_PackEnd(&pack);
    if (!isPacked)
    {
        Log::Warning("render", "some glyphs did not fit the text atlas and will draw blank");
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<TextAtlas>(new TextAtlas(std::move(impl)));
}

// The lead byte gives the length and the top bits, and each following byte adds six more. For
// example C3 A9 starts with 0x03, then (0x03 << 6) | 0x29 gives U+00E9.
std::u32string TextAtlas::DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80)
        {
            length = 1;
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
        }
        // A length still at 0 marks a stray continuation byte or an impossible lead. The size test
        // comes before the loop so that a sequence cut off by the end of the string is not read
        // past it.
        bool isValid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; isValid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            isValid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, below the 0x80 minimum for two bytes, so it is
        // rejected.
        if (isValid && (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
        {
            isValid = false;
        }
        if (isValid)
        {
            out.push_back(code);
            i += static_cast<std::size_t>(length);
        }
        else
        {
            out.push_back(kReplacement);
            // Steps over one byte rather than the claimed length, so a good character right after
            // a broken one is not lost. E2 82 without its third byte gives two replacements.
            ++i;
        }
    }
    return out;
}

bool TextAtlas::HasGlyph(char32_t codePoint) const
{
    return impl->slotOf.count(codePoint) != 0;
}

// Works in font units and scales at the end. A previous of 0 means the start of a line, where
// there is no pair to kern.
float TextAtlas::Advance(char32_t previous, char32_t current, float pixelSize, FontWeight weight) const
{
    const Impl::Face& face = impl->FaceOf(weight);
    const float scale = stbtt_ScaleForPixelHeight(&face.info, pixelSize);
    const int slot = impl->Slot(current);
    float advance = static_cast<float>(face.advance[static_cast<std::size_t>(slot)]);
    if (previous != 0)
    {
        const int previousGlyph = face.glyphIndex[static_cast<std::size_t>(impl->Slot(previous))];
        advance += static_cast<float>(
            stbtt_GetGlyphKernAdvance(&face.info, previousGlyph, face.glyphIndex[static_cast<std::size_t>(slot)]));
    }
    return advance * scale;
}

// The scale makes ascent minus descent equal pixelSize, so the result is pixelSize plus the scaled
// line gap.
float TextAtlas::LineHeight(float pixelSize, FontWeight weight) const
{
    const Impl::Face& face = impl->FaceOf(weight);
    return static_cast<float>(face.ascent - face.descent + face.lineGap) *
           stbtt_ScaleForPixelHeight(&face.info, pixelSize);
}

float TextAtlas::Ascent(float pixelSize, FontWeight weight) const
{
    const Impl::Face& face = impl->FaceOf(weight);
    return static_cast<float>(face.ascent) * stbtt_ScaleForPixelHeight(&face.info, pixelSize);
}

float TextAtlas::MeasureWidth(std::string_view utf8, float pixelSize, FontWeight weight) const
{
    float widest = 0.0f;
    // A maxWidth of 0 turns wrapping off, leaving only the explicit breaks.
    for (const TextLine& line : WrapLines(utf8, pixelSize, 0.0f, weight))
    {
        widest = std::max(widest, line.width);
    }
    return widest;
}

glm::vec2 TextAtlas::MeasureBlock(std::string_view utf8, float pixelSize, float maxWidth, FontWeight weight) const
{
    const std::vector<TextLine> lines = WrapLines(utf8, pixelSize, maxWidth, weight);
    float widest = 0.0f;
    for (const TextLine& line : lines)
    {
        widest = std::max(widest, line.width);
    }
    return {widest, static_cast<float>(lines.size()) * LineHeight(pixelSize, weight)};
}

// Adds one word at a time, with the spaces before it, while the line still fits. If "aa bb" is too
// wide but "aa" fits, "aa" is emitted, the space is dropped and "bb" starts the next line.
std::vector<TextLine> TextAtlas::WrapLines(std::string_view utf8, float pixelSize, float maxWidth,
                                           FontWeight weight) const
{
    const std::u32string text = DecodeUtf8(utf8);
    auto width = [&](std::u32string_view run)
    {
        float w = 0.0f;
        char32_t previous = 0;
        for (const char32_t c : run)
        {
            w += Advance(previous, c, pixelSize, weight);
            previous = c;
        }
        return w;
    };
    auto fits = [&](std::u32string_view run) { return maxWidth <= 0.0f || width(run) <= maxWidth; };

    std::vector<TextLine> lines;
    std::size_t start = 0;
    // The <= lets a start equal to the size run once more, so empty text gives one empty line and
    // "a\n" gives "a" and an empty line.
    while (start <= text.size())
    {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos)
        {
            end = text.size();
        }
        std::u32string_view paragraph(text.data() + start, end - start);
        std::u32string line;
        std::size_t i = 0;
        while (i < paragraph.size())
        {
            std::size_t wordStart = i;
            while (wordStart < paragraph.size() && paragraph[wordStart] == U' ')
            {
                ++wordStart;
            }
            std::size_t wordEnd = wordStart;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ')
            {
                ++wordEnd;
            }
            const std::u32string_view spaces = paragraph.substr(i, wordStart - i);
            std::u32string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
            i = wordEnd;
            // Measured as a whole rather than by adding widths, so kerning across the space is
            // counted.
            std::u32string candidate = line;
            candidate.append(spaces).append(word);
            if (fits(candidate))
            {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty())
            {
                lines.push_back({line, width(line)});
                line.clear();
            }
            // The word starts a fresh line; break it between characters while it is too wide on its own.
            while (!word.empty())
            {
                // Takes at least one character even if it is wider than maxWidth; otherwise the
                // loop would never end.
                std::size_t take = 1;
                while (take < word.size() && fits(word.substr(0, take + 1)))
                {
                    ++take;
                }
                if (take == word.size())
                {
                    // The last piece stays open as the current line, so following words can still
                    // join it.
                    line.assign(word);
                    break;
                }
                lines.push_back({std::u32string(word.substr(0, take)), width(word.substr(0, take))});
                word.remove_prefix(take);
            }
        }
        lines.push_back({line, width(line)});
        start = end + 1;
    }
    return lines;
}

// Size 18 uses the 20 pixel bake at scale 0.9; size 100 exceeds every bake, so the 72 pixel one is
// enlarged by about 1.39.
void TextAtlas::AppendGlyphQuads(std::u32string_view line, glm::vec2 baseline, float pixelSize, FontWeight weight,
                                 std::vector<GlyphQuad>& out) const
{
    int bake = kBakedSizeCount - 1;
    for (int s = 0; s < kBakedSizeCount; ++s)
    {
        // The half pixel of slack lets 16.3 use the 16 pixel bake, nearly one to one, instead of
        // shrinking the 20 pixel one.
        if (kBakedSizes[s] >= pixelSize - 0.5f)
        {
            bake = s;
            break;
        }
    }
    const float scale = pixelSize / kBakedSizes[bake];
    // At the baked size texels map one to one onto pixels when the pen sits on whole pixels.
    const bool isSnapped = std::abs(scale - 1.0f) < 0.02f;
    const Impl::Face& face = impl->FaceOf(weight);
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    float penX = baseline.x;
    char32_t previous = 0;
    for (const char32_t c : line)
    {
        // The difference of the two advances is the kerning alone. It must move the pen before the
        // glyph is placed, while the plain advance follows after it.
        penX += previous != 0 ? Advance(previous, c, pixelSize, weight) - Advance(0, c, pixelSize, weight) : 0.0f;
        const stbtt_packedchar& pc =
            face.packed[static_cast<std::size_t>(bake)][static_cast<std::size_t>(impl->Slot(c))];
        // Spaces have an empty rectangle: they move the pen but add no quad.
        if (pc.x1 > pc.x0 && pc.y1 > pc.y0)
        {
            // Only the quad's origin is rounded. penX keeps its fraction, so rounding errors do
            // not add up along the line.
            const glm::vec2 origin =
                isSnapped ? glm::vec2(std::round(penX), std::round(baseline.y)) : glm::vec2(penX, baseline.y);
            GlyphQuad quad;
            quad.min = origin + glm::vec2(pc.xoff, pc.yoff) * scale;
            quad.max = origin + glm::vec2(pc.xoff2, pc.yoff2) * scale;
            quad.uvMin = glm::vec2(pc.x0, pc.y0) * texel;
            quad.uvMax = glm::vec2(pc.x1, pc.y1) * texel;
            out.push_back(quad);
        }
        penX += Advance(0, c, pixelSize, weight);
        previous = c;
    }
}

const std::vector<std::uint8_t>& TextAtlas::Pixels() const
{
    return impl->pixels;
}

int TextAtlas::AtlasWidth() const
{
    return kAtlasSize;
}

int TextAtlas::AtlasHeight() const
{
    return kAtlasSize;
}

} // namespace engine
