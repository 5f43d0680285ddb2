#pragma once
// The game's window and its OpenGL ES 3.0 context, over SDL2. Owned by the app (or a render test); the
// GL objects of the renderer must be destroyed before it. Creation reports failure as a message instead
// of exiting, so main can print it.

#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine
{

struct WindowSettings
{
    std::string title = "Inkfist";
    int width = 1280;
    int height = 720;
    bool isResizable = true;
    bool isFullscreen = false; ///< covers the display; width and height are then only the windowed size
    bool isHidden = false;     ///< for offscreen tests and benchmarks: a context without a visible window
    bool hasVsync = true;
};

class GlWindow
{
public:
    /// Opens the window and makes its context current. Null with `error` set when there is no display or
    /// no GLES 3 context.
    [[nodiscard]] static std::unique_ptr<GlWindow> Create(const WindowSettings& settings, std::string* error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Size in pixels of the framebuffer (may differ from the window size on high-density screens). Frames
    /// are drawn at this size: read it every frame, it changes when the window is resized.
    [[nodiscard]] glm::ivec2 DrawableSize() const;
    /// Resizes a windowed window (pixels in window units; a full-screen one keeps covering the display).
    void Resize(int width, int height);
    /// False when the driver refuses the swap interval.
    bool SetVsync(bool isOn);
    /// Covers the display (or goes back to the window's earlier place and size).
    bool SetFullscreen(bool isOn);
    void Swap();
    /// The GL_RENDERER string, e.g. for the log at start-up.
    [[nodiscard]] std::string RendererName() const;
    [[nodiscard]] SDL_Window* Handle() const { return window; }

private:
    GlWindow() = default;

    /// The window's place before it went full screen, put back when it leaves (x, y, width, height).
    struct Place
    {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };

    SDL_Window* window = nullptr;
    void* context = nullptr;
    Place windowedPlace;
};

} // namespace engine
