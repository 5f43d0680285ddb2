#include "engine/render/GlWindow.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine
{
namespace
{
bool Fail(std::string* error, const std::string& message)
{
    if (error != nullptr)
    {
        *error = message;
    }
    return false;
}

/// A software GL driver allocates its binning memory and frees it again every frame. glibc's default is to
/// hand freed memory at the top of the heap straight back to the system, so every frame then pays for
/// fresh zeroed pages (about 10 ms a frame at 1280x720 in the arena bench). Keeping freed memory around
/// costs at most the thresholds below in idle heap.
void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    constexpr int kTrimThresholdBytes = 128 << 20;
    constexpr int kMmapThresholdBytes = 32 << 20; // the largest glibc accepts on 64-bit systems
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
#endif
}
} // namespace

std::unique_ptr<GlWindow> GlWindow::Create(const WindowSettings& settings, std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Fail(error, std::string("no display available: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<GlWindow> result(new GlWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.isResizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= settings.isFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    flags |= settings.isHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    result->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.width, settings.height, flags);
    if (result->window == nullptr)
    {
        Fail(error, std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (result->context == nullptr)
    {
        Fail(error, std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(result->window, result->context) != 0)
    {
        Fail(error, std::string("cannot make the GL context current: ") + SDL_GetError());
        return nullptr;
    }
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3)
    {
        Fail(error, "the GL context is older than OpenGL ES 3.0");
        return nullptr;
    }
    result->SetVsync(settings.hasVsync);
    KeepFreedMemoryForReuse();
    Log::Info("render", "GL context: " + result->RendererName());
    return result;
}

GlWindow::~GlWindow()
{
    if (context != nullptr)
    {
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr)
    {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::DrawableSize() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {width, height};
}

bool GlWindow::SetVsync(bool isOn)
{
    // Adaptive vsync first where it exists: a late frame tears instead of waiting a whole refresh.
    if (isOn && SDL_GL_SetSwapInterval(-1) == 0)
    {
        return true;
    }
    return SDL_GL_SetSwapInterval(isOn ? 1 : 0) == 0;
}

bool GlWindow::SetFullscreen(bool isOn)
{
    return SDL_SetWindowFullscreen(window, isOn ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void GlWindow::Swap()
{
    SDL_GL_SwapWindow(window);
}

std::string GlWindow::RendererName() const
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "?") + " on " + (renderer != nullptr ? renderer : "?");
}

} // namespace engine
