#include "engine/render/GlWindow.h"

#include "engine/core/Log.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine
{
namespace
{
constexpr int kFirstDisplay = 0; // where SDL places a centred window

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
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height};
    // SDL reports a full-screen window at the display's size straight away, but only a window manager
    // resizes it; without one (a bare X server, a kiosk) the GL surface keeps the size asked for and only
    // part of the screen is drawn. Opening it over the whole display keeps the two in step either way.
    if (SDL_Rect display{}; settings.isFullscreen && SDL_GetDisplayBounds(kFirstDisplay, &display) == 0)
    {
        place = display;
    }
    result->window = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.w, place.h, flags);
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

void GlWindow::Resize(int width, int height)
{
    SDL_SetWindowSize(window, std::max(width, 1), std::max(height, 1));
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
    const bool isFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (isOn == isFullscreen)
    {
        return true;
    }
    SDL_Rect display{};
    const bool hasDisplay = SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) == 0;
    if (isOn && hasDisplay)
    {
        // As at creation: cover the display before going full screen, in case no window manager does it.
        SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
        SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
    }
    const bool isDone = SDL_SetWindowFullscreen(window, isOn ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!isOn && windowedPlace.w > 0 && windowedPlace.h > 0)
    {
        SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
        SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
    }
    return isDone;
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
