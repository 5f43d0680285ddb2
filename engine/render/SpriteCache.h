#pragma once
// The sprite images of content/sprites, loaded from PNG the first time a name is drawn and kept as textures
// of one Renderer. A name that cannot be loaded is logged once and remembered as "no texture", so callers
// draw a plain quad and the file system is not asked again every frame. Owned by the RenderSystem.

#include "engine/render/RenderTypes.h"

#include <map>
#include <string>
#include <string_view>

namespace engine
{

class Renderer;

class SpriteCache
{
public:
    /// `folder` holds NAME.png files (usually <content root>/sprites).
    explicit SpriteCache(std::string folder);
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The texture of the sprite, made on `renderer` at first use; kNoTexture when the sprite is missing or
    /// unreadable. An empty name is "no sprite" and is not logged.
    [[nodiscard]] TextureId Get(Renderer& renderer, std::string_view name);
    /// Pixel size of a loaded sprite; zero when it is missing or not loaded yet.
    [[nodiscard]] glm::ivec2 Size(std::string_view name) const;
    /// Destroys every texture on the renderer that made them and forgets every name (missing ones too).
    void Clear(Renderer& renderer);

    /// True when the name stays inside the sprite folder: no absolute path, no "..", no backslash.
    [[nodiscard]] static bool IsSafeName(std::string_view name);

    /// Widest or tallest sprite taken, in pixels: a larger one is beyond what phones' GPUs take as one
    /// texture, and its header alone must not make the loader reserve gigabytes.
    static constexpr int kMaxSide = 4096;
    /// Decodes the PNG at `path` to see that it is a usable sprite; false with the problem in `problem`.
    [[nodiscard]] static bool CheckFile(const std::string& path, std::string* problem);

private:
    struct Entry
    {
        TextureId texture = kNoTexture;
        glm::ivec2 size{0};
    };
    Entry Load(Renderer& renderer, const std::string& name) const;

    std::string folder;
    std::map<std::string, Entry, std::less<>> entries;
};

} // namespace engine
