// Frame time of a busy arena at 1280x720: 30 animated stick fighters (Animator + StickFigureRenderer + blob
// shadow), 100 props (MeshRenderer boxes and cylinders with shadows), hit sparks and landing dust (a few
// hundred particles) and the full fight HUD (two health bars with portraits and names, the timer, a pause
// button, the touch stick and five labelled round buttons).
//
// BM_ArenaFrame times whole engine frames drawn through the GLES backend at quality 0, 3 and 5 (including
// the swap and a glFinish, so the GPU's share is counted); BM_ArenaWalkHeadless times only the render
// system's walk into a draw list with the null backend. Both report the median and 99th percentile.
// Run under a (virtual) display:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/render_bench
// `--shots=DIR` also writes DIR/arena_qN.png of the last frame at each quality, to look at the scene.

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace engine;

// Both benchmarks pass this size to Screen::SetSize, and the canvas in Hud() repeats 1280x720 as
// its reference resolution. Change both places together so the HUD's units keep matching the
// screen.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Six columns by five rows gives the 30 fighters. Fighter() centres a row with the literal 2.5,
// which is (6 - 1) / 2, so a different column count needs a different literal there. Emitter()
// centres its six emitters the same way.
constexpr int kFighterColumns = 6;
constexpr int kFighterRows = 5;
constexpr int kProps = 100;
constexpr int kSparkEmitters = 6;
constexpr int kDustEmitters = 6;
// Frames drawn before timing starts: shader variants are compiled and buffers reach their size.
constexpr int kWarmFrames = 20;

std::string shotFolder; // set by --shots

Json Vec(float x, float y, float z)
{
    return Json::array({x, y, z});
}

Json Rgba(float r, float g, float b, float a = 1.0f)
{
    return Json::array({r, g, b, a});
}

/// A UI object: a RectTransform placed by anchor, pivot, position and size, plus the given components.
Json Widget(const std::string& name, std::array<float, 2> anchor, std::array<float, 2> pivot,
            std::array<float, 2> position, std::array<float, 2> size, Json components = Json::array(),
            Json children = Json::array())
{
    // Both anchors are one point, so sizeDelta is the box's whole size rather than a margin
    // against the parent.
    Json rect = {{"type", "RectTransform"},
                 {"anchorMin", {anchor[0], anchor[1]}},
                 {"anchorMax", {anchor[0], anchor[1]}},
                 {"pivot", {pivot[0], pivot[1]}},
                 {"anchoredPosition", {position[0], position[1]}},
                 {"sizeDelta", {size[0], size[1]}}};
    // A braced {} argument arrives as null rather than an empty array.
    components = components.is_array() ? components : Json::array();
    components.insert(components.begin(), rect);
    return {{"name", name},
            {"layer", "UI"},
            {"components", components},
            {"children", children.is_array() ? children : Json::array()}};
}

/// A child stretched over its parent's box.
Json Filling(const std::string& name, Json components, float inset = 0.0f)
{
    // The anchors span the parent, so sizeDelta is a difference from the parent's size and inset
    // is the total taken off each dimension. With inset 12, the portrait inside its 92-unit frame
    // becomes 80 units wide and high.
    Json rect = {
        {"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-inset, -inset}}};
    // Unlike Widget, this function does not turn a null into an empty array, so callers must pass
    // at least one component in the braces.
    components.insert(components.begin(), rect);
    return {{"name", name}, {"layer", "UI"}, {"components", components}};
}

// The result is a plain object that callers may extend before use: HealthBar and Hud add the fill
// keys to it to get a partly filled image.
Json ImageOf(const Json& colour, const std::string& sprite = "")
{
    return {{"type", "Image"}, {"color", colour}, {"sprite", sprite}, {"raycastTarget", false}};
}

Json TextOf(const std::string& text, int size, const std::string& alignment)
{
    return {{"type", "Text"},
            {"text", text},
            {"fontSize", size},
            {"alignment", alignment},
            {"wrap", false},
            {"bold", true},
            {"color", Rgba(1, 1, 1, 0.95f)}};
}

// One layout serves both sides of the screen. `side` is used as both anchor and pivot x, so every
// box hangs from its own outer edge, and `inward` flips the sign of each x offset. The name sits
// at +104 from the left edge for the player and at -104 from the right edge for the enemy.
Json HealthBar(const std::string& name, bool isLeft, const std::string& fighterName, float health)
{
    const float side = isLeft ? 0.0f : 1.0f;
    const float inward = isLeft ? 1.0f : -1.0f;
    Json fill = ImageOf(isLeft ? Rgba(0.25f, 0.85f, 0.35f) : Rgba(0.92f, 0.25f, 0.2f));
    fill["imageType"] = "Filled";
    fill["fillMethod"] = "Horizontal";
    // The fill origin is mirrored with the rest, so each bar keeps its fixed end beside its own
    // portrait.
    fill["fillOrigin"] = isLeft ? 0 : 1;
    fill["fillAmount"] = health;
    Json portrait =
        Widget("PortraitFrame", {side, 0.5f}, {side, 0.5f}, {0, 0}, {92, 92}, {ImageOf(Rgba(0, 0, 0, 0.55f))},
               {Filling("Portrait", {ImageOf(Rgba(0.95f, 0.95f, 0.95f), "HUDPortrait")}, 12.0f)});
    // The 104 offset is the 92-unit portrait frame plus a gap of 12. The bar below uses the same
    // offset, and its 356 units of width bring the total to the 460 given to the whole widget.
    Json label = Widget("Name", {side, 1.0f}, {side, 1.0f}, {104 * inward, 0}, {340, 40},
                        {TextOf(fighterName, 30, isLeft ? "MiddleLeft" : "MiddleRight")});
    Json bar = Widget("Bar", {side, 0.0f}, {side, 0.0f}, {104 * inward, 8}, {356, 34}, {},
                      {Filling("Back", {ImageOf(Rgba(0, 0, 0, 0.55f))}), Filling("Fill", {fill})});
    return Widget(name, {side, 1.0f}, {side, 1.0f}, {28 * inward, -20}, {460, 96}, {}, {portrait, label, bar});
}

// The anchor is the screen's bottom right corner and the pivot is the button's centre, so x is
// negative and `position` is the centre. PUNCH at (-330, 95) with size 150 covers x from -405 to
// -255 and y from 20 to 170. It is only an image with a label; no component here reacts to a
// press.
Json RoundButton(const std::string& label, std::array<float, 2> position, float size, const Json& colour)
{
    return Widget(label, {1, 0}, {0.5f, 0.5f}, position, {size, size}, {ImageOf(colour, "circle")},
                  {Filling("Label", {TextOf(label, 26, "MiddleCenter")})});
}

// Nothing in the benchmark changes the health, timer or stick values after loading, so the HUD
// adds the same content to every frame.
Json Hud()
{
    Json timerRing = ImageOf(Rgba(1, 1, 1, 0.6f), "circle");
    timerRing["imageType"] = "Filled";
    timerRing["fillMethod"] = "Radial360";
    timerRing["fillAmount"] = 0.7f;
    Json children = {
        HealthBar("PlayerBar", true, "PLAYER", 0.8f),
        HealthBar("EnemyBar", false, "BRUISER", 0.45f),
        Widget("Timer", {0.5f, 1}, {0.5f, 1}, {0, -18}, {110, 110}, {timerRing},
               {Filling("Digits", {TextOf("1:27", 34, "MiddleCenter")})}),
        Widget("Pause", {0.5f, 1}, {0.5f, 1}, {0, -136}, {64, 64}, {ImageOf(Rgba(0, 0, 0, 0.5f), "circle")},
               {Filling("Bars", {TextOf("II", 30, "MiddleCenter")})}),
        Widget("Joystick", {0, 0}, {0.5f, 0.5f}, {200, 190}, {280, 280}, {ImageOf(Rgba(1, 1, 1, 0.22f), "circle")},
               {Widget("Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 10}, {130, 130},
                       {ImageOf(Rgba(1, 1, 1, 0.5f), "circle")})}),
        RoundButton("PUNCH", {-330, 95}, 150, Rgba(0.9f, 0.25f, 0.2f, 0.45f)),
        RoundButton("KICK", {-140, 170}, 150, Rgba(0.95f, 0.55f, 0.15f, 0.45f)),
        RoundButton("JUMP", {-150, 360}, 130, Rgba(0.25f, 0.6f, 0.95f, 0.45f)),
        RoundButton("DEFEND", {-330, 280}, 130, Rgba(0.35f, 0.8f, 0.4f, 0.45f)),
        RoundButton("RUN", {-500, 80}, 110, Rgba(0.6f, 0.4f, 0.9f, 0.45f)),
    };
    return {{"name", "HUD"},
            {"layer", "UI"},
            {"components",
             {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
              {{"type", "Canvas"}, {"referenceResolution", {1280, 720}}, {"matchWidthOrHeight", 0.5f}}}},
            {"children", children}};
}

Json Fighter(int index)
{
    const int column = index % kFighterColumns;
    const int row = index / kFighterColumns;
    const float x = (static_cast<float>(column) - 2.5f) * 2.1f + (row % 2 == 0 ? 0.0f : 0.6f);
    const float z = static_cast<float>(row) * 2.3f;
    const Json colour = index == 0       ? Rgba(0.9f, 0.22f, 0.18f)
                        : index % 3 == 0 ? Rgba(0.22f, 0.36f, 0.72f)
                                         : Rgba(0.2f, 0.2f, 0.25f);
    // The turn belongs to this child, while the parent carries only the position. The scale 0.95
    // is given to both the Animator and the renderer; keep the two equal when changing the
    // figure's size.
    Json model = {{"name", "Model"},
                  {"rotation", Vec(0, index % 2 == 0 ? 90.0f : -90.0f, 0)},
                  {"components",
                   {{{"type", "Animator"}, {"controller", "Fighter"}, {"figureScale", 0.95f}},
                    {{"type", "StickFigureRenderer"},
                     {"color", colour},
                     {"limbRadius", 0.055f},
                     {"headRadius", 0.125f},
                     {"skeletonScale", 0.95f}},
                    {{"type", "BlobShadow"}, {"radius", 0.43f}, {"alpha", 0.5f}}}}};
    return {{"name", "Fighter" + std::to_string(index)}, {"position", Vec(x, 0, z)}, {"children", {model}}};
}

Json Prop(int index)
{
    // Two rows of crates and drums along the back and the sides of the arena, a few stacked.
    const bool isDrum = index % 3 == 0;
    // Four consecutive props share one `along` value and the lane picks where it applies. Lanes 0
    // and 1 spread it over x at z = 13 and 15.5; lanes 2 and 3 stand at x = -9.5 and 9.5 and
    // squeeze it into z. For index 6, the lane is 2 and along is 1 * 1.9 - 23 = -21.1, giving z =
    // -21.1 * 0.35 + 6 = -1.385.
    const int lane = index % 4;
    const float along = static_cast<float>(index / 4) * 1.9f - 23.0f;
    // Indices divisible by 3 are drums, so the remainder for a crate is 1 or 2 and its height is
    // 0.8 or 1.0. Using half the height as y rests the prop on the floor at y = 0.
    const float height = isDrum ? 1.0f : 0.6f + 0.2f * static_cast<float>(index % 3);
    Json position = lane < 2 ? Vec(along, height * 0.5f, 13.0f + static_cast<float>(lane) * 2.5f)
                             : Vec(lane == 2 ? -9.5f : 9.5f, height * 0.5f, along * 0.35f + 6.0f);
    // A drum 1.0 high gets a y scale of 0.5, which fits a cylinder mesh two units tall, while a
    // box is scaled by its full height.
    Json scale = isDrum ? Vec(0.8f, 0.5f, 0.8f) : Vec(height, height, height);
    // Grows from 0 to 0.1485 over the 100 props, so no two of them have exactly the same colour.
    const float tint = 0.0015f * static_cast<float>(index);
    return {{"name", "Prop" + std::to_string(index)},
            {"position", position},
            {"rotation", Vec(0, static_cast<float>(index * 37 % 90), 0)},
            {"scale", scale},
            {"components",
             {{{"type", "MeshRenderer"},
               {"mesh", isDrum ? "Cylinder" : "Box"},
               {"color", isDrum ? Rgba(0.45f + tint, 0.5f, 0.55f) : Rgba(0.62f, 0.46f + tint, 0.30f)},
               {"castsShadow", true}}}}};
}

// The loop rate times the lifetime gives the steady load: 40 * 0.6 = 24 particles per spark
// emitter and 25 * 1.0 = 25 per dust emitter, or about 294 over all twelve. A spark and a dust
// emitter with the same index share x and z and differ in height. Raising a rate or a lifetime
// changes the particle load being measured.
Json Emitter(int index, bool isSpark)
{
    const float x = (static_cast<float>(index) - 2.5f) * 2.4f;
    Json system = {{"type", "ParticleSystem"},
                   {"burstCount", isSpark ? 24 : 12},
                   {"loopRate", isSpark ? 40.0f : 25.0f},
                   {"lifetime", isSpark ? 0.6f : 1.0f},
                   {"startSpeedMin", isSpark ? 1.5f : 0.3f},
                   {"startSpeedMax", isSpark ? 3.0f : 0.8f},
                   {"spread", isSpark ? 180.0f : 70.0f},
                   {"gravity", isSpark ? 4.0f : -0.3f},
                   {"startColor", isSpark ? Rgba(1.0f, 0.9f, 0.5f, 1.0f) : Rgba(0.75f, 0.7f, 0.62f, 0.6f)},
                   {"endColor", isSpark ? Rgba(1.0f, 0.4f, 0.1f, 0.0f) : Rgba(0.7f, 0.66f, 0.6f, 0.0f)},
                   {"startSize", isSpark ? 0.12f : 0.25f},
                   {"endSize", isSpark ? 0.04f : 0.6f},
                   {"additive", isSpark},
                   {"playOnAwake", true}};
    return {{"name", std::string(isSpark ? "Sparks" : "Dust") + std::to_string(index)},
            {"position", Vec(x, isSpark ? 1.3f : 0.05f, static_cast<float>(index % 3) * 2.3f + 1.0f)},
            {"components", {system}}};
}

Json ArenaScene()
{
    Json objects = Json::array();
    // The outermost braces around the component block make a one-element array. Without them,
    // "components" would be the component object itself instead of a list.
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", Vec(0.0f, 3.4f, -6.5f)},
                       {"rotation", Vec(12.0f, 0.0f, 0.0f)},
                       {"components",
                        {{{"type", "Camera"},
                          {"fieldOfView", 50.0f},
                          {"nearClipPlane", 0.1f},
                          {"farClipPlane", 150.0f},
                          {"backgroundColor", Rgba(0.62f, 0.78f, 0.92f)}}}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", Vec(50.0f, 150.0f, 0.0f)},
                       {"components", {{{"type", "Light"}, {"color", Vec(1.0f, 0.96f, 0.88f)}}}}});
    // The fog colour repeats the camera's background colour, so distant surfaces fade into the
    // backdrop; change both together. The back rows of props stand more than 19 units from the
    // camera, past fogStart, so they are drawn partly fogged.
    objects.push_back({{"name", "Look"},
                       {"components",
                        {{{"type", "RenderSettings"},
                          {"fogColor", Vec(0.62f, 0.78f, 0.92f)},
                          {"fogStart", 15.0f},
                          {"fogEnd", 60.0f}}}}});
    objects.push_back(
        {{"name", "Floor"},
         {"scale", Vec(120.0f, 1.0f, 120.0f)},
         {"components", {{{"type", "MeshRenderer"}, {"mesh", "Plane"}, {"color", Vec(0.30f, 0.36f, 0.33f)}}}}});
    for (int i = 0; i < kProps; ++i)
    {
        objects.push_back(Prop(i));
    }
    for (int i = 0; i < kFighterColumns * kFighterRows; ++i)
    {
        objects.push_back(Fighter(i));
    }
    for (int i = 0; i < kSparkEmitters; ++i)
    {
        objects.push_back(Emitter(i, true));
    }
    for (int i = 0; i < kDustEmitters; ++i)
    {
        objects.push_back(Emitter(i, false));
    }
    objects.push_back(Hud());
    return {{"objects", objects}};
}

/// Loads the arena and sets every fighter going: walking, running, guarding or throwing punches and kicks,
/// each at its own point of its clip. Returns the fighters' animators (empty with `error` set on failure).
std::vector<Ref<Animator>> LoadArena(Engine& engine, std::string* error)
{
    std::vector<Ref<Animator>> animators;
    if (!engine.LoadSceneJson(ArenaScene(), "render_bench_arena.json", error))
    {
        return animators;
    }
    static constexpr std::array<const char*, 6> kStates = {"Walk", "Run", "Idle", "Punch1", "Kick1", "Defend"};
    for (Animator* animator : FindObjectsOfType<Animator>())
    {
        // The number already stored serves as this animator's index, so it follows the order in
        // which the animators are found. States repeat every 6 and start points every 7, so a pair
        // recurs only after 42 fighters and all 30 differ. Index 8 gets "Idle" starting at 1/7.
        const std::size_t index = animators.size();
        animator->Play(kStates[index % kStates.size()], static_cast<float>(index % 7) / 7.0f);
        animators.emplace_back(animator);
    }
    return animators;
}

/// Throws a punch or kick on a few fighters every frame, so clips keep changing like in a fight.
void KeepFighting(const std::vector<Ref<Animator>>& animators, int frame)
{
    static constexpr std::array<const char*, 4> kAttacks = {"Punch1", "Kick1", "Punch2", "Kick2"};
    constexpr int kFramesBetweenAttacks = 45;
    for (std::size_t i = 0; i < animators.size(); ++i)
    {
        // Adding the index staggers the fighters: each one attacks every 45 frames, and with 30
        // fighters at most one does so in a given frame. Fighter 5 at frame 40 has turn 45, and 45
        // / 45 = 1 picks "Kick1"; 45 frames later turn 90 picks "Punch2".
        const int turn = static_cast<int>(i) + frame;
        if (animators[i] && turn % kFramesBetweenAttacks == 0)
        {
            animators[i]->SetTrigger(
                kAttacks[static_cast<std::size_t>(turn / kFramesBetweenAttacks) % kAttacks.size()]);
        }
    }
}

/// One hidden window and GL context for the whole run, made at first use.
GlWindow* SharedWindow(std::string* error)
{
    // Must be declared before `window`, whose initialiser writes to it. Creation is tried once, so
    // after a failure every later call returns null again with the same message.
    static std::string createError;
    static const std::unique_ptr<GlWindow> window = []
    {
        WindowSettings settings;
        settings.isHidden = true;
        settings.isResizable = false;
        // With vsync on, Swap could wait for the display's refresh and the samples would measure
        // that wait instead of the work.
        settings.hasVsync = false;
        return GlWindow::Create(settings, &createError);
    }();
    *error = createError;
    // The static keeps ownership, so callers must not delete the window. It lives until the
    // program exits and therefore outlasts each run's engine and backend.
    return window.get();
}

// Sorts the caller's samples in place, so their time order is lost. The values are picked by
// index: 300 samples give the median at 150 and the 99th percentile at 297, the third slowest.
// With no samples, no counters are added.
void ReportPercentiles(benchmark::State& state, std::vector<double>& samples, const char* unit)
{
    std::sort(samples.begin(), samples.end());
    if (!samples.empty())
    {
        state.counters[std::string("median_") + unit] = samples[samples.size() / 2];
        state.counters[std::string("p99_") + unit] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
}

void BM_ArenaFrame(benchmark::State& state)
{
    std::string error;
    GlWindow* window = SharedWindow(&error);
    if (window == nullptr)
    {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    // The backend issues GL calls, so it can only be made once the shared window has provided a
    // context.
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
    if (!backend)
    {
        state.SkipWithError(("no GL backend: " + error).c_str());
        return;
    }
    const int quality = static_cast<int>(state.range(0));
    std::vector<double> frameMs;
    {
        // This scope destroys the engine, and with it the renderer that took over the backend,
        // before the results are reported, while the GL context still exists. The samples are
        // declared outside so that they survive it.
        Screen::SetSize(kWidth, kHeight);
        // A fixed seed gives every run the same starting point for random numbers, which keeps
        // quality levels comparable.
        Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
        RenderSystem& render = *engine.GetSystem<RenderSystem>();
        render.UseRenderer(std::make_unique<Renderer>(std::move(backend), TextAtlas::LoadDefault(&error)));
        const std::vector<Ref<Animator>> fighters = LoadArena(engine, &error);
        if (fighters.empty())
        {
            state.SkipWithError(("arena does not load: " + error).c_str());
            return;
        }
        // Set before the warm-up, so the frames that fill caches use the same quality as the
        // frames that are timed.
        QualitySettings::SetQualityLevel(quality);
        int frame = 0;
        for (; frame < kWarmFrames; ++frame)
        {
            KeepFighting(fighters, frame);
            engine.Step();
            window->Swap();
        }
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            // The frame number carries on from the warm-up, so the attack rhythm continues without
            // a jump into the timed part.
            KeepFighting(fighters, frame++);
            engine.Step();
            window->Swap();
            // Waits until the GPU has finished the submitted work. Without it the clock could stop
            // while the frame is still being drawn, and part of its cost would fall into a later
            // sample or none.
            glFinish();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            // The benchmark library expects seconds here, while the percentile samples are kept in
            // milliseconds: 0.004 s is stored as 4.0.
            state.SetIterationTime(elapsed.count());
            frameMs.push_back(elapsed.count() * 1000.0);
        }
        if (!shotFolder.empty())
        {
            // Draws one more frame after the loop, so the capture and file writing stay out of the
            // samples. The capture comes before Swap because a back buffer's contents need not
            // survive a swap.
            engine.Step();
            const std::string path = shotFolder + "/arena_q" + std::to_string(quality) + ".png";
            if (!render.CaptureScreenshot(path, &error))
            {
                state.SkipWithError(("screenshot failed: " + error).c_str());
            }
            window->Swap();
        }
    }
    ReportPercentiles(state, frameMs, "ms");
}
// Manual time makes the library report what SetIterationTime was given, so each iteration must
// call it. The fixed iteration count also fixes how many samples the percentiles rest on. Each Arg
// is a separate run with its own engine and backend.
BENCHMARK(BM_ArenaFrame)->Arg(0)->Arg(3)->Arg(5)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Needs no window or GL context, since no GL renderer is installed in this engine. The animators
// returned by LoadArena are only checked for presence, as no attacks are triggered here.
void BM_ArenaWalkHeadless(benchmark::State& state)
{
    Screen::SetSize(kWidth, kHeight);
    Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    std::string error;
    if (LoadArena(engine, &error).empty())
    {
        state.SkipWithError(("arena does not load: " + error).c_str());
        return;
    }
    // Set explicitly so the result does not depend on the level a previous benchmark chose.
    QualitySettings::SetQualityLevel(3);
    RenderSystem& render = *engine.GetSystem<RenderSystem>();
    render.SetHeadlessDrawLists(true); // headless frames nobody reads are skipped otherwise
    // Runs one full engine step so the scene has been updated before timing. The loop then calls
    // only OnRender, so the scene does not advance and each iteration walks the same state.
    engine.Step();
    std::vector<double> walkUs;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        render.OnRender();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        // Microseconds, to match the "us" suffix of the counters: 0.0002 s is stored as 200.
        walkUs.push_back(elapsed.count() * 1.0e6);
    }
    ReportPercentiles(state, walkUs, "us");
}
BENCHMARK(BM_ArenaWalkHeadless)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Takes --shots=DIR out of the arguments before the benchmark library sees them.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        constexpr const char* kShots = "--shots=";
        // Only the prefix is compared, so the folder may be any text after the equals sign. A bare
        // "--shots" does not match and is passed on to the library, which rejects it as
        // unrecognised.
        if (std::strncmp(argv[i], kShots, std::strlen(kShots)) == 0)
        {
            // Skips the prefix and copies the rest, so "--shots=out" stores "out". If the option
            // is given twice, the last one wins.
            shotFolder = argv[i] + std::strlen(kShots);
            continue;
        }
        // The program name in argv[0] passes through here as well and stays first, where the
        // library expects it.
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers `count` to match. Anything left after the
    // program name is then reported as unrecognised, and the program exits with 1 before running a
    // benchmark.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
