/*
 * Reads the default framebuffer with glReadPixels, flips it so the top row comes first, and
 * encodes it with stb_image_write. Save runs the capture and then the write, and stops between
 * them when the capture holds no pixels. A capture reports failure as an empty image, a write as
 * false plus a message. The capture needs a current GL context; WritePng makes no GL calls.
 */
#include "engine/render/Screenshot.h"

#include "engine/render/GlCheck.h"

#include <algorithm>
#include <filesystem>

#include <GLES3/gl3.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine
{

PixelImage Screenshot::CaptureFramebuffer(int width, int height)
{
    PixelImage image;
    if (width <= 0 || height <= 0)
    {
        return image;
    }
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    GLint previous = 0;
    // The read binding is saved here and put back before the error check, so the caller's binding
    // returns on the failing path too.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed without padding, since the buffer has exactly width * 4 bytes for each.
    // An alignment of 8 left by other code would pad a 3-pixel row from 12 to 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!CheckGl("screenshot read-back"))
    {
        return image;
    }
    // GL's first row is the bottom of the screen; images start at the top.
    image.width = width;
    image.height = height;
    image.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
    {
        // With a height of 3, output row 0 copies GL row 2 and output row 2 copies GL row 0.
        const auto source =
            bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row);
        std::copy(source, source + static_cast<std::ptrdiff_t>(row),
                  image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    // The window may have no alpha channel; a screenshot is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = 255;
    }
    return image;
}

bool Screenshot::WritePng(const std::string& path, const PixelImage& image, std::string* error)
{
    auto fail = [error](const std::string& message)
    {
        if (error != nullptr)
        {
            *error = message;
        }
        return false;
    };
    if (path.empty())
    {
        return fail("screenshot path is empty");
    }
    // The PNG writer gets a bare pointer, so the buffer length must match the stated size before
    // it reads width * height * 4 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    {
        return fail("screenshot has no pixels");
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name such as "shot.png" has an empty parent and goes to the working directory.
    // The error_code overload gives false instead of throwing.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
    {
        return fail("screenshot folder does not exist: " + parent.string());
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
    {
        return fail("cannot write screenshot to " + path);
    }
    return true;
}

bool Screenshot::Save(const std::string& path, int width, int height, std::string* error)
{
    const PixelImage image = CaptureFramebuffer(width, height);
    if (image.rgba.empty())
    {
        if (error != nullptr)
        {
            *error = "could not read the framebuffer back";
        }
        return false;
    }
    return WritePng(path, image, error);
}

} // namespace engine
