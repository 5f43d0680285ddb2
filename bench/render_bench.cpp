// Frame time of a busy arena at 1280x720 through the GLES backend: 30 stick fighters, 100 props,
// 200 particles, 40 UI quads and 10 text labels, at quality 0 and 3. Run under a (virtual) display:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/render_bench
// Reports the median and 99th percentile frame in milliseconds as counters.

#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Renderer.h"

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

struct Arena
{
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    Arena()
    {
        WindowSettings settings;
        settings.isHidden = true;
        settings.hasVsync = false;
        window = GlWindow::Create(settings, &error);
        if (!window)
        {
            return;
        }
        std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
        if (!backend)
        {
            window.reset();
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

} // namespace

BENCHMARK_MAIN();
