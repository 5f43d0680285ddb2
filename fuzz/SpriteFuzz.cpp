// Feeds arbitrary bytes to the sprite loader as sprites/fuzz.png and makes a texture of what loads (on the
// renderer without a GPU). Whatever the bytes: no crash, no unbounded allocation, and a sprite that cannot
// be used is explained in exactly one line naming the file.

#include "FuzzCheck.h"

#include "engine/core/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCache.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<engine::Renderer> renderer;
std::string folder;
std::string file;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Off);
    folder = fuzzcheck::ScratchFolder("sprite");
    std::filesystem::create_directories(folder);
    file = folder + "/fuzz.png";
    renderer = std::make_unique<engine::Renderer>(std::make_unique<engine::NullRenderBackend>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzcheck::WriteFile(file, data, size);
    engine::SpriteCache sprites(folder);
    engine::LogCapture log;
    const engine::TextureId texture = sprites.Get(*renderer, "fuzz");
    if (texture == engine::kNoTexture)
    {
        if (log.Lines().size() != 1)
        {
            fuzzcheck::Fault("an unusable sprite gave " + std::to_string(log.Lines().size()) + " lines");
        }
        fuzzcheck::ExpectExplained(log.Lines()[0], file);
    }
    sprites.Clear(*renderer);
    return 0;
}
