#pragma once
// Draws the loaded scenes once per frame: picks the camera, light and scene settings, has every active
// drawable (meshes, stick figures, blob shadows, particles) add itself, then adds the UI and submits the
// frame (the UI comes from the UiSystem). Owns the Renderer (a headless one until the platform layer hands over a GL
// one) and the sprite textures made on it. Installed into every Engine; reach it with
// Engine::Get().GetSystem<RenderSystem>().

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/SpriteCache.h"
#include "engine/ui/UiDrawCommand.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

class Camera;
class JointAttachment;
class Light;
class RenderSettings;
class Renderer;

class RenderSystem final : public EngineSystem
{
public:
    /// Appends draw commands to the frame's UI, back to front.
    using UiSource = std::function<void(std::vector<UiDrawCommand>& out)>;

    RenderSystem();
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Replaces the renderer (the platform layer gives a GL one); sprite textures are made again on it as
    /// they are drawn. Null puts back a headless renderer.
    void UseRenderer(std::unique_ptr<Renderer> renderer);
    /// The renderer frames are drawn with (a headless one is made on first use).
    [[nodiscard]] Renderer& GetRenderer();
    [[nodiscard]] SpriteCache& Sprites() { return sprites; }

    /// Pins the pixel size frames are drawn at (offscreen tests and benchmarks); unpinned frames follow the
    /// Screen size, which the platform layer keeps at the window's drawable size.
    void SetScreenSize(int width, int height);
    [[nodiscard]] glm::ivec2 ScreenSize() const;
    /// Commands drawn over the UI system's own, e.g. a developer overlay or a test's widgets.
    void SetOverlaySource(UiSource source) { overlaySource = std::move(source); }
    /// Lets blob shadows find the real ground (physics raycasts); empty keeps their fixed heights.
    void SetGroundProbe(GroundProbe probe) { groundProbe = std::move(probe); }
    /// Covers scene and UI with `colour` at `alpha` (0..1) every frame until set back to 0.
    void SetFader(float alpha, const Vector3& colour);

    /// Builds the frame's draw list and submits it. With a headless renderer a frame nobody reads is skipped
    /// (nothing would see it): reading LastFrame, LastCamera or LastDrawableCount builds the latest frame then
    /// and every frame from then on, as does SetHeadlessDrawLists(true).
    void OnRender() override;
    /// true builds every headless frame as it is rendered (benchmarks of the walk, tests that read frames).
    void SetHeadlessDrawLists(bool isKept) { keepHeadlessDrawLists = isKept; }
    /// Whether this frame will be built: a drawing renderer, or headless lists somebody reads. Work whose only
    /// use is what a frame shows (worn things following their joints) waits while this is false.
    [[nodiscard]] bool DrawsFrames() const;

    /// Writes the last frame as a PNG. Call after the frame was rendered and before the window swaps;
    /// false with `error` set on a headless renderer (nothing was drawn) or when the write fails.
    bool CaptureScreenshot(const std::string& path, std::string* error = nullptr);

    /// The camera the last frame was seen through; nullptr when no camera drew it (or it is gone).
    [[nodiscard]] Camera* LastCamera();
    /// Drawables that added themselves to the last frame.
    [[nodiscard]] int LastDrawableCount();
    /// What the last frame drew, as data.
    [[nodiscard]] const FrameDrawList& LastFrame();

private:
    void Gather();
    void DrawFrame(Renderer& renderer);
    /// A reader wants frames: builds the latest one when it was skipped and keeps building from now on.
    void KeepDrawLists();
    void DrawUi(Renderer& renderer);

    std::unique_ptr<Renderer> renderer;
    SpriteCache sprites;
    UiSource overlaySource;
    GroundProbe groundProbe;
    std::optional<glm::ivec2> pinnedScreenSize;
    float faderAlpha = 0.0f;
    Vector3 faderColour{0.0f};

    bool keepHeadlessDrawLists = false;
    bool isLastFrameSkipped = false; ///< the latest headless frame was not built

    Ref<Camera> lastCamera;
    int lastDrawableCount = 0;

    // Per-frame scratch, kept to avoid allocating every frame; raw pointers never outlive OnRender.
    std::vector<Drawable*> drawables;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<JointAttachment*> attachments;
    RenderSettings* activeSettings = nullptr;
    RenderSettings* persistentSettings = nullptr;
    std::vector<UiDrawCommand> uiCommands;
};

} // namespace engine
