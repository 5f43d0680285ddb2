// The core frame loop and content loading, without physics, animation or rendering installed.
//
// BM_SceneFrame: 300 objects, each with three behaviours doing light work (a turn in Update, a move in
// FixedUpdate, a distance check against a shared target in LateUpdate); one iteration is one frame of one
// physics step. The frames_per_second counter is the figure to read.
// BM_InstantiateTemplate: a 20-object template with references between its objects, copied from the asset
// store (its parsed file is cached after the first use); the copies are destroyed outside the timing.
// BM_LoadScene200: a 200-object scene file read, parsed, checked and switched in, replacing the previous one.
// The content these use is written to a temporary folder at start-up.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace engine;

class BenchSpinner : public Behaviour
{
    INK_COMPONENT(BenchSpinner)
public:
    float degreesPerSecond = 90.0f;
    static void Reflect(TypeBuilder<BenchSpinner>& t) { t.Field("degreesPerSecond", &BenchSpinner::degreesPerSecond); }
    void Update() override { transform()->Rotate({0.0f, degreesPerSecond * Time::deltaTime(), 0.0f}); }
};
INK_REGISTER_COMPONENT(BenchSpinner)

class BenchMover : public Behaviour
{
    INK_COMPONENT(BenchMover)
public:
    Vector3 velocity{0.1f, 0.0f, 0.0f};
    static void Reflect(TypeBuilder<BenchMover>& t) { t.Field("velocity", &BenchMover::velocity); }
    void FixedUpdate() override
    {
        Transform* t = transform();
        t->localPosition += velocity * Time::deltaTime();
        if (std::abs(t->localPosition.x) > 10.0f)
        {
            velocity = -velocity;
        }
    }
};
INK_REGISTER_COMPONENT(BenchMover)

class BenchWatcher : public Behaviour
{
    INK_COMPONENT(BenchWatcher)
public:
    Ref<Transform> target;
    int closeFrames = 0;
    static void Reflect(TypeBuilder<BenchWatcher>& t) { t.Field("target", &BenchWatcher::target); }
    void LateUpdate() override
    {
        if (Transform* t = target.get(); t != nullptr && Vec3::Distance(t->position(), transform()->position()) < 2.0f)
        {
            ++closeFrames;
        }
    }
};
INK_REGISTER_COMPONENT(BenchWatcher)

std::string BenchContent()
{
    static const std::string root = []
    {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / "inkfist-engine-bench";
        fs::create_directories(dir / "templates");
        fs::create_directories(dir / "scenes");
        // The squad: a leader with 19 members, each watching the leader.
        std::string members;
        for (int i = 0; i < 19; ++i)
        {
            members +=
                std::string(i == 0 ? "" : ",") + R"({"name": "M)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i) +
                R"(, 0, 1], "components": [{"type": "BenchMover"}, {"type": "BenchWatcher", "target": {"ref": "."}}]})";
        }
        std::ofstream(dir / "templates" / "Squad.json")
            << R"({"name": "Squad", "components": [{"type": "BenchSpinner"}], "children": [)" << members << "]}";
        std::string objects;
        for (int i = 0; i < 200; ++i)
        {
            objects += std::string(i == 0 ? "" : ",") + R"({"name": "O)" + std::to_string(i) + R"(", "position": [)" +
                       std::to_string(i % 20) + ", 0, " + std::to_string(i / 20) +
                       R"(], "components": [{"type": "BenchSpinner", "degreesPerSecond": 45}, {"type": "BenchMover"},
                          {"type": "BenchWatcher", "target": {"ref": "/O0"}}]})";
        }
        std::ofstream(dir / "scenes" / "Field.json") << R"({"objects": [)" << objects << "]}";
        std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
        return dir.string();
    }();
    return root;
}

EngineOptions BareEngine()
{
    EngineOptions options;
    options.contentRoot = BenchContent();
    options.virtualFrameDelta = Time::kFixedDeltaTime;
    options.seed = 1;
    options.installRegisteredSystems = false;
    return options;
}

void BM_SceneFrame(benchmark::State& state)
{
    Engine engine(BareEngine());
    GameObject* target = engine.CreateGameObject("Target");
    for (int i = 0; i < 300; ++i)
    {
        GameObject* go = engine.CreateGameObject("Fighter" + std::to_string(i));
        go->transform().localPosition = {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)};
        go->AddComponent<BenchSpinner>();
        go->AddComponent<BenchMover>();
        go->AddComponent<BenchWatcher>()->target = &target->transform();
    }
    engine.Step(); // Start everything outside the timing
    for (auto _ : state)
    {
        engine.Step();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state)
{
    Engine engine(BareEngine());
    if (engine.InstantiateTemplate("Squad") == nullptr)
    {
        state.SkipWithError("the Squad template did not load");
        return;
    }
    for (auto _ : state)
    {
        GameObject* squad = engine.InstantiateTemplate("Squad");
        benchmark::DoNotOptimize(squad);
        state.PauseTiming();
        engine.DestroyImmediate(squad);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void BM_LoadScene200(benchmark::State& state)
{
    Engine engine(BareEngine());
    for (auto _ : state)
    {
        if (!engine.LoadSceneNow("Field"))
        {
            state.SkipWithError("the Field scene did not load");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LoadScene200)->Unit(benchmark::kMillisecond);
// Hooks only: every object carries three behaviours that override Update and FixedUpdate with a counter
// bump, so the figure is the cost of the frame loop walking its hook lists. One iteration is one frame of
// one physics step; the cost should grow linearly with the object count.
class BenchTicker : public Behaviour
{
    INK_COMPONENT(BenchTicker)
public:
    int updates = 0;
    int fixedUpdates = 0;
    static void Reflect(TypeBuilder<BenchTicker>&) {}
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
};
INK_REGISTER_COMPONENT(BenchTicker)

void BM_HookFrame(benchmark::State& state)
{
    Engine engine(BareEngine());
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        GameObject* go = engine.CreateGameObject("Unit" + std::to_string(i));
        for (int k = 0; k < 3; ++k)
        {
            go->AddComponent<BenchTicker>();
        }
    }
    engine.Step();
    for (auto _ : state)
    {
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HookFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scheduled call per component, set and fired: each iteration schedules one call on each of 1,000
// components for the next fixed step and runs the frame that fires them.
class BenchInvoker : public Behaviour
{
    INK_COMPONENT(BenchInvoker)
public:
    int fired = 0;
    void Fire() { ++fired; }
    static void Reflect(TypeBuilder<BenchInvoker>& t) { t.Operation("Fire", &BenchInvoker::Fire); }
};
INK_REGISTER_COMPONENT(BenchInvoker)

void BM_InvokeScheduleAndFire(benchmark::State& state)
{
    Engine engine(BareEngine());
    std::vector<BenchInvoker*> invokers;
    for (int i = 0; i < 1000; ++i)
    {
        invokers.push_back(engine.CreateGameObject("I" + std::to_string(i))->AddComponent<BenchInvoker>());
    }
    engine.Step();
    for (auto _ : state)
    {
        for (BenchInvoker* invoker : invokers)
        {
            invoker->Invoke("Fire", 0.0f);
        }
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InvokeScheduleAndFire)->Unit(benchmark::kMicrosecond);

// Routine resume: 1,000 components each running a routine that waits for the next frame forever.
class BenchRoutineOwner : public Behaviour
{
    INK_COMPONENT(BenchRoutineOwner)
public:
    int resumes = 0;
    static void Reflect(TypeBuilder<BenchRoutineOwner>&) {}
    Routine Loop()
    {
        for (;;)
        {
            ++resumes;
            co_await NextFrame();
        }
    }
    void Start() override { StartCoroutine(Loop()); }
};
INK_REGISTER_COMPONENT(BenchRoutineOwner)

void BM_RoutineResume(benchmark::State& state)
{
    Engine engine(BareEngine());
    for (int i = 0; i < 1000; ++i)
    {
        engine.CreateGameObject("R" + std::to_string(i))->AddComponent<BenchRoutineOwner>();
    }
    engine.Step();
    for (auto _ : state)
    {
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

// The tag finds in a level-sized scene: 2,000 objects, one "Player" created last and 20 "Enemy" spread
// among them. One iteration is what a frame of enemy code asks: the player once and the enemies once.
void BM_TagFinds(benchmark::State& state)
{
    Engine engine(BareEngine());
    for (int i = 0; i < 2000; ++i)
    {
        GameObject* go = engine.CreateGameObject("Prop" + std::to_string(i));
        if (i % 100 == 50)
        {
            go->tag = "Enemy";
        }
    }
    engine.CreateGameObject("Player")->tag = "Player";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindWithTag("Player"));
        benchmark::DoNotOptimize(FindGameObjectsWithTag("Enemy").size());
    }
}
BENCHMARK(BM_TagFinds)->Unit(benchmark::kMicrosecond);

// World-space reads of a stick figure's parts: 100 figures, each a root with a chain of five joints below
// it; each iteration moves every root (as physics does) and then reads the world position and rotation of
// every joint twice (as the colliders, attachments and game code following them do).
void BM_TransformReads(benchmark::State& state)
{
    constexpr int kFigures = 100;
    constexpr int kDepth = 5;
    Engine engine(BareEngine());
    std::vector<Transform*> roots;
    std::vector<Transform*> joints;
    for (int i = 0; i < kFigures; ++i)
    {
        Transform* parent = &engine.CreateGameObject("Figure" + std::to_string(i))->transform();
        roots.push_back(parent);
        for (int d = 0; d < kDepth; ++d)
        {
            Transform* joint = &engine.CreateGameObject("Joint", parent)->transform();
            joint->localPosition = {0.0f, 0.3f, 0.05f};
            joint->localRotation = Quat::Euler(10.0f, 5.0f, 0.0f);
            joints.push_back(joint);
            parent = joint;
        }
    }
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.01f;
        for (Transform* root : roots)
        {
            root->localPosition.x = x;
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            for (const Transform* joint : joints)
            {
                benchmark::DoNotOptimize(joint->position());
                benchmark::DoNotOptimize(joint->rotation());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFigures * kDepth * 2);
}
BENCHMARK(BM_TransformReads)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
