#pragma once
// Reads back what was drawn and writes it as a PNG: the `--screenshot FILE` option and the render tests.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine
{

/// RGBA8 pixels, rows top first. Named apart from the UI's Image component: two types of one name in one
/// namespace would share their inline members at link time.
struct PixelImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// (x, y) from the top-left corner; must be inside the image.
    [[nodiscard]] glm::u8vec4 Pixel(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

class Screenshot
{
public:
    /// Reads the default framebuffer of the current context (call before the swap). Empty on a GL error.
    [[nodiscard]] static PixelImage CaptureFramebuffer(int width, int height);
    /// Writes the image as a PNG; false with `error` set when the path is empty, its folder does not exist
    /// or the write fails.
    static bool WritePng(const std::string& path, const PixelImage& image, std::string* error);
    /// CaptureFramebuffer then WritePng.
    static bool Save(const std::string& path, int width, int height, std::string* error);
};

} // namespace engine
