/*
 * Turns sprite names into textures through a map. On a miss, Get calls Load, which checks the
 * name, has Decode read and decode the file, and passes the pixels to the Renderer; Get then
 * stores the outcome, failed or not. Decode goes from cheap checks to costly ones: chunk lengths,
 * then the header's size, then the pixels. CheckFile runs the same Decode without a renderer, so
 * it accepts and refuses files by the same rules.
 */
#include "engine/render/SpriteCache.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Static functions keep this copy of the decoder private to the render module.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine
{

SpriteCache::SpriteCache(std::string folderPath) : folder(std::move(folderPath)) {}

bool SpriteCache::IsSafeName(std::string_view name)
{
    // A NUL inside the name would end the path early once it is used as a C string, and a
    // backslash separates folders on Windows.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
    {
        return false;
    }
    // Reject ".." as any path segment; sub-folders ("ui/button") are fine.
    std::size_t start = 0;
    // Splits at each '/'. For "a/.." the segments are "a" and "..", and the second is refused;
    // "a..b" passes because only a whole segment counts. At the last segment find gives npos,
    // which min turns into the name's size, so start becomes size + 1 and the loop ends.
    while (start <= name.size())
    {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..")
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

namespace
{
/// The decoder's reason, made safe for one log line: it quotes bytes of the file (an unknown chunk's name),
/// which may be anything.
std::string Printable(const char* reason)
{
    std::string text = reason != nullptr ? reason : "unknown reason";
    for (char& c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Keeps 0x20 to 0x7e and turns every other byte into '?', so a line break in the file's
        // bytes cannot split the log line.
        c = byte < 0x20 || byte >= 0x7f ? '?' : c;
    }
    return text;
}

/// Walks the PNG's chunks before the decoder sees them: one that claims more bytes than the file holds (a
/// file cut short, a damaged length) would make the decoder reserve that much memory, up to 2 GB.
std::string FindChunkProblem(const std::vector<unsigned char>& bytes)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kChunkFrame = 12; // length, type, checksum
    if (bytes.size() < kSignature)
    {
        return "too short for a PNG file";
    }
    // The condition leaves space for the 12 frame bytes, so the header reads stay in bounds and
    // the subtraction for room cannot wrap. Fewer than 12 trailing bytes are left for the decoder
    // to judge.
    for (std::size_t at = kSignature; at + kChunkFrame <= bytes.size();)
    {
        // The length is stored big-endian: bytes 0, 0, 1, 0 give 256. The casts come before the
        // shifts because a byte of 0x80 or more shifted by 24 does not fit a signed int.
        const std::uint32_t length = static_cast<std::uint32_t>(bytes[at]) << 24 |
                                     static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        // In a 100-byte file the first chunk starts at 8, so room is 80: a length of 81 is
        // refused, while 80 moves the position to exactly 100 and ends the walk.
        const std::size_t room = bytes.size() - at - kChunkFrame;
        if (length > room)
        {
            const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
            return Printable(("chunk '" + type + "' claims " + std::to_string(length) + " bytes but only " +
                              std::to_string(room) + " follow: cut short?")
                                 .c_str());
        }
        at += kChunkFrame + length;
    }
    return {};
}

/// The sprite's pixels as RGBA, or null with the problem; the size is checked before any pixel is read.
stbi_uc* Decode(const std::string& path, int* width, int* height, std::string* problem)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof())
    {
        *problem = "cannot be read";
        return nullptr;
    }
    if (bytes.empty())
    {
        *problem = file.is_open() ? "the file is empty" : "cannot be opened";
        return nullptr;
    }
    if (*problem = FindChunkProblem(bytes); !problem->empty())
    {
        return nullptr;
    }
    const int size = static_cast<int>(bytes.size());
    int channels = 0;
    // Reads only the image header, so the size limit below applies before memory for the pixels is
    // reserved.
    if (stbi_info_from_memory(bytes.data(), size, width, height, &channels) == 0)
    {
        *problem = Printable(stbi_failure_reason());
        return nullptr;
    }
    // A side of exactly 4096 passes, which bounds the RGBA result at 4096 * 4096 * 4 bytes, or 64
    // MiB.
    if (*width > SpriteCache::kMaxSide || *height > SpriteCache::kMaxSide)
    {
        *problem = std::to_string(*width) + "x" + std::to_string(*height) + " pixels, more than " +
                   std::to_string(SpriteCache::kMaxSide) + " a side";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used. The caller owns the returned pixels and must release them with
    // stbi_image_free.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, width, height, &channels, 4);
    if (pixels == nullptr)
    {
        *problem = Printable(stbi_failure_reason());
    }
    return pixels;
}
} // namespace

// Decodes the pixels as well as the header, so damage in the image data is found too. `problem`
// must not be null, as Decode writes through it unchecked; it ends up empty on success.
bool SpriteCache::CheckFile(const std::string& path, std::string* problem)
{
    int width = 0;
    int height = 0;
    stbi_uc* pixels = Decode(path, &width, &height, problem);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

// Does not touch the map; Get stores what this returns. Every failure gives an entry with
// kNoTexture and a zero size.
SpriteCache::Entry SpriteCache::Load(Renderer& renderer, const std::string& name) const
{
    if (!IsSafeName(name))
    {
        Log::Warning("render", "sprite name '" + name + "' leaves the sprite folder; drawing a plain quad");
        return {};
    }
    const std::string path = folder + "/" + name + ".png";
    int width = 0;
    int height = 0;
    std::string problem;
    stbi_uc* pixels = Decode(path, &width, &height, &problem);
    if (pixels == nullptr)
    {
        Log::Warning("render", "sprite '" + name + "' could not be loaded from " + path + " (" + problem +
                                   "); drawing a plain quad");
        return {};
    }
    Entry entry;
    entry.texture = renderer.CreateTexture(width, height, pixels);
    entry.size = entry.texture != kNoTexture ? glm::ivec2(width, height) : glm::ivec2(0);
    stbi_image_free(pixels);
    if (entry.texture == kNoTexture)
    {
        Log::Warning("render", "sprite '" + name + "' (" + path + ") could not be made into a texture");
    }
    return entry;
}

TextureId SpriteCache::Get(Renderer& renderer, std::string_view name)
{
    if (name.empty())
    {
        return kNoTexture;
    }
    // The map's std::less<> compares with a string_view directly, so a hit builds no temporary
    // string.
    if (const auto it = entries.find(name); it != entries.end())
    {
        return it->second.texture;
    }
    std::string key(name);
    const Entry entry = Load(renderer, key);
    // Failures are stored as well, so a file added after a failed load is picked up only after
    // Clear.
    entries.emplace(std::move(key), entry);
    return entry.texture;
}

// Never loads anything, so a size is known only after Get has been called for that name.
glm::ivec2 SpriteCache::Size(std::string_view name) const
{
    const auto it = entries.find(name);
    return it != entries.end() ? it->second.size : glm::ivec2(0);
}

void SpriteCache::Clear(Renderer& renderer)
{
    for (const auto& [name, entry] : entries)
    {
        if (entry.texture != kNoTexture)
        {
            renderer.DestroyTexture(entry.texture);
        }
    }
    entries.clear();
}

} // namespace engine
