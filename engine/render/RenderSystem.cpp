/*
 * Turns the live scenes into one frame at a time. OnRender decides whether a frame is worth
 * building; DrawFrame then gathers the components, chooses one camera, light and settings object,
 * lets the drawables add themselves, and puts the UI and fader on top. A frame skipped on a
 * headless renderer is built later, when one of the Last getters asks for it through
 * KeepDrawLists. Cached sprite textures belong to the renderer they were made on, so the cache is
 * cleared against that renderer before it is replaced or destroyed.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/JointAttachment.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine
{
namespace
{
std::string SpriteFolder()
{
    // An engine may not exist yet, and its content root may be empty; both cases end up at
    // "./sprites".
    const std::string root = Engine::Exists() ? Engine::Get().Options().contentRoot : std::string();
    return (root.empty() ? std::string(".") : root) + "/sprites";
}

Vector3 Rgb(const Color& c)
{
    return {c.r, c.g, c.b};
}

Vector4 Rgba(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

void FollowQualityLevel(Renderer& r)
{
    if (r.Quality() != QualitySettings::GetQualityLevel())
    {
        r.SetQuality(QualitySettings::GetQualityLevel());
    }
}
} // namespace

RenderSystem::RenderSystem() : sprites(SpriteFolder()) {}

RenderSystem::~RenderSystem()
{
    if (renderer)
    {
        sprites.Clear(*renderer);
    }
}

void RenderSystem::UseRenderer(std::unique_ptr<Renderer> replacement)
{
    // The cached textures were made on the outgoing renderer and have to be released through it,
    // so this comes before the assignment. A null replacement leaves the pointer empty, and
    // GetRenderer makes a headless renderer at the next use.
    if (renderer)
    {
        sprites.Clear(*renderer);
    }
    renderer = std::move(replacement);
}

Renderer& RenderSystem::GetRenderer()
{
    if (!renderer)
    {
        renderer = Renderer::CreateHeadless();
        FollowQualityLevel(*renderer);
    }
    return *renderer;
}

void RenderSystem::SetScreenSize(int width, int height)
{
    // At least one pixel each way, because DrawFrame divides width by height for the aspect:
    // 1280x0 is stored as 1280x1.
    pinnedScreenSize = glm::ivec2(std::max(width, 1), std::max(height, 1));
}

glm::ivec2 RenderSystem::ScreenSize() const
{
    if (pinnedScreenSize)
    {
        return *pinnedScreenSize;
    }
    return {std::max(Screen::width(), 1), std::max(Screen::height(), 1)};
}

void RenderSystem::SetFader(float alpha, const Vector3& colour)
{
    faderAlpha = std::clamp(alpha, 0.0f, 1.0f);
    faderColour = colour;
}

const FrameDrawList& RenderSystem::LastFrame()
{
    KeepDrawLists();
    return GetRenderer().Frame();
}

Camera* RenderSystem::LastCamera()
{
    KeepDrawLists();
    return lastCamera.get();
}

int RenderSystem::LastDrawableCount()
{
    KeepDrawLists();
    return lastDrawableCount;
}

// Every Last getter goes through here first, so reading a frame is what switches headless building
// on. A frame built this late shows the scenes as they are at the time of the read, not as they
// were when OnRender skipped it.
void RenderSystem::KeepDrawLists()
{
    keepHeadlessDrawLists = true;
    if (isLastFrameSkipped)
    {
        // Cleared before drawing, so a getter called while the frame is being built does not start
        // the same build again.
        isLastFrameSkipped = false;
        DrawFrame(GetRenderer());
    }
}

// Refills the scratch lists from the active scene and then the persistent one. That order matters
// later: the first light found is the one used, and cameras of equal depth are settled by position
// in the list.
void RenderSystem::Gather()
{
    drawables.clear();
    cameras.clear();
    lights.clear();
    attachments.clear();
    activeSettings = nullptr;
    persistentSettings = nullptr;
    Engine& engine = Engine::Get();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    {
        // A reference to the pointer for this scene, so the first enabled RenderSettings in each
        // scene is kept and later ones are ignored.
        RenderSettings*& settings = scene == &engine.ActiveScene() ? activeSettings : persistentSettings;
        for (const std::unique_ptr<GameObject>& object : scene->Objects())
        {
            if (!object->activeInHierarchy() || object->IsDestroyPending())
            {
                continue;
            }
            for (const std::unique_ptr<Component>& component : object->Components())
            {
                Component* c = component.get();
                if (!c->enabled() || c->IsDestroyPending())
                {
                    continue;
                }
                // The casts form a chain, so a component lands in the first list whose type it
                // matches and in no other.
                if (auto* drawable = dynamic_cast<Drawable*>(c))
                {
                    drawables.push_back(drawable);
                }
                else if (auto* camera = dynamic_cast<Camera*>(c))
                {
                    cameras.push_back(camera);
                }
                else if (auto* light = dynamic_cast<Light*>(c))
                {
                    lights.push_back(light);
                }
                else if (auto* attachment = dynamic_cast<JointAttachment*>(c))
                {
                    attachments.push_back(attachment);
                }
                else if (auto* found = dynamic_cast<RenderSettings*>(c); found != nullptr && settings == nullptr)
                {
                    settings = found;
                }
            }
        }
    }
}

bool RenderSystem::DrawsFrames() const
{
    // A missing renderer counts as headless here, which lets OnRender skip frames without creating
    // one.
    return keepHeadlessDrawLists || (renderer != nullptr && !renderer->IsHeadless());
}

void RenderSystem::OnRender()
{
    if (!DrawsFrames())
    {
        // The null backend drops every draw; gathering, posing figures and laying out text would be thrown
        // away unless somebody reads the frame. Not even the headless renderer is made until then.
        if (renderer)
        {
            FollowQualityLevel(*renderer);
        }
        isLastFrameSkipped = true;
        return;
    }
    isLastFrameSkipped = false;
    DrawFrame(GetRenderer());
}

void RenderSystem::DrawFrame(Renderer& r)
{
    // Must precede the drawables, since the renderer drops shadows and thins particles according
    // to its level while they are being added.
    FollowQualityLevel(r);
    Gather();
    // Worn things that waited through undrawn frames are put on their joints before anything is drawn.
    for (JointAttachment* attachment : attachments)
    {
        attachment->CatchUp();
    }

    // The highest depth wins; among equals the first found (creation order, active scene first).
    Camera* camera = nullptr;
    for (Camera* candidate : cameras)
    {
        if (camera == nullptr || candidate->depth > camera->depth)
        {
            camera = candidate;
        }
    }
    const RenderSettings* settings = activeSettings != nullptr ? activeSettings : persistentSettings;
    const Light* light = lights.empty() ? nullptr : lights.front();

    const glm::ivec2 size = ScreenSize();
    const Color background = camera != nullptr     ? camera->backgroundColor
                             : settings != nullptr ? settings->backgroundColor
                                                   : RenderSettings::kDefaultBackground;
    // Begun even without a camera, so that menus still get a cleared background, UI and fader.
    r.BeginFrame(size.x, size.y, Rgba(background));
    lastCamera = camera;
    lastDrawableCount = 0;
    if (camera != nullptr)
    {
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        r.SetCamera(camera->ViewMatrix(), camera->ProjectionMatrix(aspect));
        // Only direction and colour are taken from these defaults when the scene has no light;
        // ambient and fog come from the scene settings or the RenderSettings constants.
        const LightSettings defaults;
        const Vector3 direction = light != nullptr ? light->Direction() : defaults.direction;
        const Vector3 radiance = light != nullptr ? light->Radiance() : defaults.colour;
        if (settings != nullptr)
        {
            r.SetLight(direction, radiance, Rgb(settings->ambientColor), Rgb(settings->fogColor), settings->fogStart,
                       settings->fogEnd);
        }
        else
        {
            r.SetLight(direction, radiance, Rgb(RenderSettings::kDefaultAmbient), Rgb(RenderSettings::kDefaultFog),
                       RenderSettings::kDefaultFogStart, RenderSettings::kDefaultFogEnd);
        }
        // An empty probe is passed as null, so drawables can tell that no ground lookup is
        // available and keep their own shadow height.
        DrawContext context{r, sprites, camera->transform()->position(), groundProbe ? &groundProbe : nullptr};
        for (Drawable* drawable : drawables)
        {
            drawable->Draw(context);
        }
        lastDrawableCount = static_cast<int>(drawables.size());
    }
    DrawUi(r);
    // The alpha kept here outlives the frame, whereas the renderer forgets its own in BeginFrame,
    // so it is handed over again each time.
    if (faderAlpha > 0.0f)
    {
        r.DrawFader(faderAlpha, faderColour);
    }
    r.EndFrame();
}

// Commands are drawn in list order, so whatever the overlay source appends lands on top of the UI
// system's output. Sprite names become textures of the given renderer only at this point.
void RenderSystem::DrawUi(Renderer& r)
{
    uiCommands.clear();
    if (UiSystem* ui = Engine::Get().GetSystem<UiSystem>())
    {
        ui->CollectDrawCommands(uiCommands);
    }
    if (overlaySource)
    {
        overlaySource(uiCommands);
    }
    for (const UiDrawCommand& command : uiCommands)
    {
        switch (command.kind)
        {
        case UiDrawCommand::Kind::Quad:
            r.DrawUIQuad(command.rect, command.colour, sprites.Get(r, command.sprite), command.uv);
            break;
        case UiDrawCommand::Kind::Radial:
            r.DrawUIRadial(command.rect, command.colour, command.fill, command.originDegrees, command.clockwise,
                           sprites.Get(r, command.sprite));
            break;
        case UiDrawCommand::Kind::Text:
            r.DrawUIText(command.text, command.rect, command.fontSize, command.colour, command.textOptions);
            break;
        }
    }
}

bool RenderSystem::CaptureScreenshot(const std::string& path, std::string* error)
{
    Renderer& r = GetRenderer();
    if (r.IsHeadless())
    {
        if (error != nullptr)
        {
            *error = "no screenshot: the renderer is headless, nothing was drawn";
        }
        return false;
    }
    // The size comes from the recorded frame rather than ScreenSize, which may have changed since
    // that frame was drawn.
    const FrameDrawList& frame = r.Frame();
    std::string problem;
    if (!Screenshot::Save(path, frame.width, frame.height, &problem))
    {
        Log::Error("render", "screenshot " + path + " failed: " + problem);
        if (error != nullptr)
        {
            *error = problem;
        }
        return false;
    }
    return true;
}

INK_REGISTER_SYSTEM(RenderSystem, 500);

} // namespace engine
