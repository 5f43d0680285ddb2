// Frame time of busy arenas at 1280x720. BM_ArenaFrame drives the Renderer directly (30 stick fighters,
// 100 props, 200 particles, 40 UI quads and 10 text labels, at quality 0 and 3). The scene benchmarks build
// a scene of components (20 stick fighters with blob shadows, 30 meshes, 200 particles, 40 UI items) and
// time the render system: BM_SceneWalkHeadless its walk into a headless draw list, BM_SceneFrameGl a whole
// drawn frame through the GLES backend. Run under a (virtual) display:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/render_bench
// Reports the median and 99th percentile as counters.

#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/StickFigureRenderer.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace
{
using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFighters = 30;
constexpr int kProps = 100;
constexpr int kParticles = 200;
constexpr int kUiQuads = 40;
constexpr int kLabels = 10;

const std::vector<std::pair<int, int>> kBones = {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {1, 5}, {5, 6},
                                                 {0, 7}, {7, 8}, {0, 9}, {9, 10}, {0, 11}, {11, 1}};

std::vector<glm::vec3> FighterPose(const glm::vec3& at, float phase)
{
    const float swing = std::sin(phase) * 0.25f;
    return {
        at + glm::vec3(0.0f, 0.98f, 0.0f),          at + glm::vec3(0.0f, 1.55f, 0.0f),
        at + glm::vec3(0.0f, 1.80f, 0.0f),          at + glm::vec3(-0.24f, 1.28f, swing),
        at + glm::vec3(-0.30f, 1.00f, swing * 2),   at + glm::vec3(0.24f, 1.30f, -swing),
        at + glm::vec3(0.30f, 1.05f, -swing * 2),   at + glm::vec3(-0.12f, 0.50f, -swing),
        at + glm::vec3(-0.16f, 0.05f, -swing * 1.5f), at + glm::vec3(0.12f, 0.50f, swing),
        at + glm::vec3(0.16f, 0.05f, swing * 1.5f), at + glm::vec3(0.0f, 1.27f, 0.02f),
    };
}

/// One hidden window and GL context for every benchmark of the run, made at first use. It outlives the
/// renderers made in it (it is constructed before them, so it is destroyed after them).
GlWindow* SharedWindow(std::string* error)
{
    static std::string createError;
    static const std::unique_ptr<GlWindow> window = []
    {
        WindowSettings settings;
        settings.isHidden = true;
        settings.hasVsync = false;
        return GlWindow::Create(settings, &createError);
    }();
    *error = createError;
    return window.get();
}

struct Arena
{
    GlWindow* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    Arena()
    {
        window = SharedWindow(&error);
        if (window == nullptr)
        {
            return;
        }
        std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
        if (!backend)
        {
            window = nullptr;
            return;
        }
        renderer = std::make_unique<Renderer>(std::move(backend), TextAtlas::LoadDefault(&error));
    }

    void DrawFrame(int frameIndex)
    {
        const float t = static_cast<float>(frameIndex) * 0.016f;
        Renderer& r = *renderer;
        r.BeginFrame(kWidth, kHeight, {0.62f, 0.80f, 0.95f, 1.0f});
        r.SetCamera(Renderer::LookAtView({0.0f, 6.0f, -14.0f}, {0.0f, 0.5f, 6.0f}),
                    Renderer::Perspective(55.0f, static_cast<float>(kWidth) / kHeight, 0.1f, 200.0f));
        r.SetLight({-0.35f, -1.0f, 0.45f}, {1.0f, 0.96f, 0.88f}, {0.36f, 0.40f, 0.48f}, {0.62f, 0.80f, 0.95f}, 25.0f,
                   80.0f);
        r.DrawMesh(MeshKind::Plane, glm::scale(glm::mat4(1.0f), glm::vec3(80.0f, 1.0f, 80.0f)),
                   {{0.30f, 0.36f, 0.33f, 1.0f}});
        for (int i = 0; i < kProps; ++i)
        {
            const glm::vec3 at(static_cast<float>(i % 10) * 3.0f - 13.5f, 0.5f, static_cast<float>(i / 10) * 3.0f);
            const MeshKind kind = i % 3 == 0 ? MeshKind::Cylinder : MeshKind::Box;
            r.DrawMesh(kind, glm::translate(glm::mat4(1.0f), at + glm::vec3(1.4f, 0.0f, 1.4f)),
                       {{0.55f, 0.45f + 0.002f * static_cast<float>(i), 0.35f, 1.0f}});
            r.DrawBlobShadow(at + glm::vec3(1.4f, -0.5f, 1.4f), 0.7f, 0.3f);
        }
        for (int i = 0; i < kFighters; ++i)
        {
            const glm::vec3 at(static_cast<float>(i % 6) * 2.2f - 5.5f, 0.0f, static_cast<float>(i / 6) * 2.5f);
            const glm::vec4 colour = i == 0 ? glm::vec4(0.9f, 0.22f, 0.18f, 1.0f) : glm::vec4(0.2f, 0.2f, 0.25f, 1.0f);
            r.DrawStickFigure(FighterPose(at, t * 6.0f + static_cast<float>(i)), kBones, 2, colour, 0.06f, 0.17f);
            r.DrawBlobShadow(at, 0.45f, 0.5f);
        }
        std::vector<Particle> particles(kParticles);
        for (int i = 0; i < kParticles; ++i)
        {
            const float a = static_cast<float>(i) * 0.7f + t;
            particles[static_cast<std::size_t>(i)] = {
                {std::cos(a) * 3.0f, 1.0f + 0.01f * static_cast<float>(i), 4.0f + std::sin(a) * 3.0f},
                0.25f,
                {1.0f, 0.7f, 0.3f, 0.8f}};
        }
        r.DrawParticles(particles, ParticleBlend::Additive);
        for (int i = 0; i < kUiQuads; ++i)
        {
            r.DrawUIQuad({20.0f + static_cast<float>(i % 20) * 60.0f, 20.0f + static_cast<float>(i / 20) * 60.0f, 50.0f,
                          50.0f},
                         {0.1f, 0.1f, 0.15f, 0.7f});
        }
        for (int i = 0; i < kLabels; ++i)
        {
            r.DrawUIText("Combo x" + std::to_string(i + frameIndex % 10),
                         {40.0f + static_cast<float>(i) * 120.0f, 600.0f, 120.0f, 40.0f}, 24.0f,
                         {1.0f, 1.0f, 1.0f, 1.0f});
        }
        r.EndFrame();
        window->Swap();
        glFinish();
    }
};

void BM_ArenaFrame(benchmark::State& state)
{
    static Arena arena;
    if (!arena.renderer)
    {
        state.SkipWithError(("no GL window: " + arena.error).c_str());
        return;
    }
    arena.renderer->SetQuality(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 10; ++warm)
    {
        arena.DrawFrame(warm);
    }
    std::vector<double> frameMs;
    int frameIndex = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        arena.DrawFrame(frameIndex++);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        frameMs.push_back(elapsed.count() * 1000.0);
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty())
    {
        state.counters["median_ms"] = frameMs[frameMs.size() / 2];
        state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
    }
}
BENCHMARK(BM_ArenaFrame)->Arg(0)->Arg(3)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kSceneFighters = 20;
constexpr int kSceneMeshes = 30;
constexpr int kSceneParticles = 200;
constexpr int kSceneUiQuads = 30;
constexpr int kSceneUiLabels = 10;

/// Fills the engine's active scene with the busy arena as components, and the UI as an overlay.
void BuildBusyScene(Engine& engine)
{
    GameObject* camera = engine.CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 6.0f, 16.0f};
    camera->transform().localRotation = Quat::Euler(18.0f, 180.0f, 0.0f);
    camera->AddComponent<Camera>()->fieldOfView = 55.0f;
    engine.CreateGameObject("Sun")->AddComponent<Light>()->transform()->localRotation = Quat::Euler(50.0f, 150.0f, 0.0f);
    engine.CreateGameObject("Look")->AddComponent<RenderSettings>();
    GameObject* floor = engine.CreateGameObject("Floor");
    floor->transform().localScale = {120.0f, 1.0f, 120.0f};
    floor->AddComponent<MeshRenderer>()->mesh = MeshKind::Plane;
    for (int i = 1; i < kSceneMeshes; ++i)
    {
        GameObject* prop = engine.CreateGameObject("Prop");
        prop->transform().localPosition = {static_cast<float>(i % 10) * 3.0f - 13.5f, 0.5f,
                                           -static_cast<float>(i / 10) * 3.0f - 4.0f};
        auto* mesh = prop->AddComponent<MeshRenderer>();
        mesh->mesh = i % 3 == 0 ? MeshKind::Cylinder : MeshKind::Box;
        mesh->color = {0.55f, 0.45f + 0.004f * static_cast<float>(i), 0.35f, 1.0f};
        mesh->castsShadow = true;
    }
    for (int i = 0; i < kSceneFighters; ++i)
    {
        GameObject* fighter = engine.CreateGameObject("Fighter");
        fighter->transform().localPosition = {static_cast<float>(i % 5) * 2.2f - 4.4f, 0.0f,
                                              -static_cast<float>(i / 5) * 2.5f};
        auto* figure = fighter->AddComponent<StickFigureRenderer>();
        figure->color = i == 0 ? Color(0.9f, 0.22f, 0.18f) : Color(0.2f, 0.2f, 0.25f);
        fighter->AddComponent<BlobShadow>();
    }
    GameObject* sparks = engine.CreateGameObject("Sparks");
    sparks->SetActive(false);
    auto* system = sparks->AddComponent<ParticleSystem>();
    system->burstCount = kSceneParticles;
    system->maxParticles = kSceneParticles;
    system->lifetime = 1.0e6f; // the cloud stays for the whole run
    system->startSpeedMin = 0.05f;
    system->startSpeedMax = 0.2f;
    sparks->transform().localPosition = {0.0f, 1.5f, -2.0f};
    sparks->SetActive(true);

    engine.GetSystem<RenderSystem>()->SetOverlaySource(
        [](std::vector<UiDrawCommand>& out)
        {
            for (int i = 0; i < kSceneUiQuads; ++i)
            {
                UiDrawCommand quad;
                quad.rect = {20.0f + static_cast<float>(i % 15) * 80.0f, 20.0f + static_cast<float>(i / 15) * 70.0f,
                             60.0f, 60.0f};
                quad.colour = {0.1f, 0.1f, 0.15f, 0.7f};
                quad.sprite = i % 2 == 0 ? "circle" : "";
                out.push_back(quad);
            }
            for (int i = 0; i < kSceneUiLabels; ++i)
            {
                UiDrawCommand label;
                label.kind = UiDrawCommand::Kind::Text;
                label.rect = {40.0f + static_cast<float>(i) * 120.0f, 600.0f, 120.0f, 40.0f};
                label.text = "Combo x" + std::to_string(i + 1);
                out.push_back(label);
            }
        });
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& samples, const char* unit)
{
    std::sort(samples.begin(), samples.end());
    if (!samples.empty())
    {
        state.counters[std::string("median_") + unit] = samples[samples.size() / 2];
        state.counters[std::string("p99_") + unit] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
}

void BM_SceneWalkHeadless(benchmark::State& state)
{
    Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    BuildBusyScene(engine);
    QualitySettings::SetQualityLevel(3);
    engine.Step();
    RenderSystem& render = *engine.GetSystem<RenderSystem>();
    std::vector<double> walkUs;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        render.OnRender();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        walkUs.push_back(elapsed.count() * 1.0e6);
    }
    ReportPercentiles(state, walkUs, "us");
}
BENCHMARK(BM_SceneWalkHeadless)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SceneFrameGl(benchmark::State& state)
{
    std::string error;
    GlWindow* window = SharedWindow(&error);
    if (window == nullptr)
    {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
    if (!backend)
    {
        state.SkipWithError(("no GL backend: " + error).c_str());
        return;
    }
    std::vector<double> frameMs;
    {
        Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
        RenderSystem& render = *engine.GetSystem<RenderSystem>();
        render.UseRenderer(std::make_unique<Renderer>(std::move(backend), TextAtlas::LoadDefault(&error)));
        render.SetScreenSize(kWidth, kHeight);
        BuildBusyScene(engine);
        QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        for (int warm = 0; warm < 10; ++warm)
        {
            engine.Step();
            window->Swap();
        }
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            engine.Step();
            window->Swap();
            glFinish();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(elapsed.count());
            frameMs.push_back(elapsed.count() * 1000.0);
        }
    }
    ReportPercentiles(state, frameMs, "ms");
}
BENCHMARK(BM_SceneFrameGl)->Arg(0)->Arg(3)->Arg(5)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
