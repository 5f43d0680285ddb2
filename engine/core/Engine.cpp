/*
 * Drives the frame loop and keeps the lists of components whose hooks it calls. A component enters
 * the lists when it wakes, gets Start once it is enabled and active, and only then receives frame
 * hooks. Frame advances the clocks first, then runs fixed steps, updates, rendering, destruction
 * and the scene switch in that order. The lists hold raw pointers, so a destroyed component must
 * be marked and compacted out of them before its memory goes. Systems are installed through a
 * static registry that outlives any single Engine.
 */
#include "engine/core/Engine.h"

#include "engine/core/ComponentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <exception>

namespace engine
{

namespace
{
Engine* currentEngine = nullptr;
} // namespace

Engine::Engine(EngineOptions opts)
    : options(std::move(opts)), activeScene(std::make_unique<Scene>("", -1)),
      persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", -1)), schedulerImpl(std::make_unique<Scheduler>()),
      routineRunner(std::make_unique<RoutineRunner>())
{
    assert(currentEngine == nullptr && "only one Engine may exist at a time");
    // Set before the systems are installed, so an installer can already reach this engine through
    // Engine::Get().
    currentEngine = this;
    Time::Reset();
    Random::InitState(options.seed != 0
                          ? options.seed
                          : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string error;
    if (!assetStore.Init(options.contentRoot, &error))
    {
        // A failed asset store is only logged; the engine is still built and its systems
        // installed.
        Log::Error("assets", error);
    }
    if (options.installRegisteredSystems)
    {
        SystemRegistration::InstallAll(*this);
    }
}

namespace
{
std::vector<std::pair<int, SystemRegistration::Installer>>& Installers()
{
    // A function-local static is built on first use, so registrations made during static
    // initialisation work whichever source file is initialised first.
    static std::vector<std::pair<int, SystemRegistration::Installer>> list;
    return list;
}
} // namespace

SystemRegistration::SystemRegistration(int order, Installer install)
{
    Installers().emplace_back(order, install);
}

void SystemRegistration::InstallAll(Engine& engine)
{
    auto list = Installers();
    // Sorts a copy, so the registry stays as it was for the next Engine. Equal orders keep their
    // registration order: 10, 5, 10 installs the 5, then the two 10s as registered.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : list)
    {
        entry.second(engine);
    }
}

Engine::~Engine()
{
    // Shut both scenes down with their hooks, then drop the systems.
    for (Scene* scene : {activeScene.get(), persistentScene.get()})
    {
        // Needs the scheduler, routines and systems still alive: OnDestroy hooks may use them, and
        // OnComponentDestroyed calls into the first two.
        DestroyAllIn(*scene);
    }
    routineRunner.reset();
    systems.clear();
    systemIndex.clear();
    activeScene.reset();
    persistentScene.reset();
    // Cleared last, so code run by the teardown above can still call Engine::Get().
    currentEngine = nullptr;
}

Engine& Engine::Get()
{
    assert(currentEngine != nullptr && "no Engine is running");
    return *currentEngine;
}

bool Engine::Exists()
{
    return currentEngine != nullptr;
}

void Engine::OnComponentAwake(Component& c)
{
    const TypeInfo& info = c.Type();
    if (info.hasFixedUpdate)
    {
        fixedUpdateList.push_back(&c);
    }
    if (info.hasUpdate)
    {
        updateList.push_back(&c);
    }
    if (info.hasLateUpdate)
    {
        lateUpdateList.push_back(&c);
    }
    // Components without frame hooks are queued too, since Start does not depend on the type's
    // hook flags.
    pendingStart.push_back(&c);
}

void Engine::OnComponentDestroyed(Component& c)
{
    schedulerImpl->Cancel(c);
    routineRunner->DestroyAll(c);
    // The lists still hold the pointer after this; callers run CompactHookLists before they free
    // the component.
    hookListsDirty = true;
}

void Engine::CompactHookLists()
{
    if (!hookListsDirty)
    {
        return;
    }
    auto gone = [](Component* c) { return c == nullptr || c->IsDestroyPending(); };
    for (auto* list : {&fixedUpdateList, &updateList, &lateUpdateList, &pendingStart})
    {
        if (hookPassDepth > 0)
        {
            // A pass walks these lists by index: keep the positions, forget the components (they may be freed
            // before the pass reaches them).
            std::replace_if(list->begin(), list->end(), gone, nullptr);
        }
        else
        {
            list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
        }
    }
    // Stays dirty during a pass, so the nulled slots are erased by the first compaction after the
    // outermost pass ends.
    hookListsDirty = hookPassDepth > 0;
}

void Engine::RunPendingStarts()
{
    if (pendingStart.empty())
    {
        return;
    }
    // Start can create components; they are appended and started in this pass when they qualify. Disabled
    // or inactive ones stay in the list until they are enabled.
    ++hookPassDepth;
    // The size is read again on each turn, which is how components appended by a Start get their
    // turn in the same pass.
    for (size_t i = 0; i < pendingStart.size(); ++i)
    {
        Component* c = pendingStart[i];
        if (c == nullptr || c->IsDestroyPending() || c->started || !c->isEnabled || !c->owner->activeInHierarchy())
        {
            continue;
        }
        // Set before the call, so a Start that throws is not tried again and the component still
        // gets its frame hooks.
        c->started = true;
        Guarded(*c, "Start", [&] { c->Start(); });
    }
    --hookPassDepth;
    pendingStart.erase(std::remove_if(pendingStart.begin(), pendingStart.end(),
                                      [](Component* c) { return c == nullptr || c->started || c->IsDestroyPending(); }),
                       pendingStart.end());
}

void Engine::RunHook(std::vector<Component*>& list, void (Component::*hook)())
{
    // Components added by the hooks wait for the next frame.
    const size_t count = list.size();
    ++hookPassDepth;
    for (size_t i = 0; i < count && i < list.size(); ++i)
    {
        Component* c = list[i];
        // Conditions are tested right before the call, because an earlier hook in this pass may
        // have disabled, deactivated or destroyed this component.
        if (c == nullptr || !c->started || c->IsDestroyPending() || !c->isEnabled || !c->owner->hierarchyActive)
        {
            continue;
        }
        try
        {
            (c->*hook)();
        }
        catch (const std::exception& e)
        {
            Log::Error("core", c->Type().name + " on " + c->owner->Path() + " failed in a frame hook: " + e.what());
        }
    }
    --hookPassDepth;
    // With the depth lowered again, this can erase the slots that were nulled during the pass.
    CompactHookLists();
}

void Engine::Frame(float realDelta)
{
    Time::State& t = Time::Current();
    // A broken clock (negative, NaN or infinite delta) must not poison real time for the rest of the run.
    if (!std::isfinite(realDelta) || realDelta < 0.0f)
    {
        realDelta = 0.0f;
    }
    ++t.frameCount;
    t.realtime += realDelta;
    // Only the frame delta is capped; realtime above takes the full delta. After a long stall,
    // game time therefore advances by at most kMaximumDeltaTime times timeScale.
    t.unscaledDeltaTime = std::min(realDelta, Time::kMaximumDeltaTime);
    t.unscaledTime += t.unscaledDeltaTime;
    const float scaled = t.unscaledDeltaTime * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;
    t.fixedAccumulator += scaled;

    for (auto& s : systems)
    {
        s->OnInput();
    }

    constexpr double fixedStep = Time::kFixedDeltaTime;
    // Whole steps are taken out and the rest carries over: with a step of 0.02, an accumulated
    // 0.05 runs two steps and leaves 0.01. At timeScale 0 nothing is added, so no step runs, while
    // Update still does.
    while (t.fixedAccumulator >= fixedStep)
    {
        t.fixedAccumulator -= fixedStep;
        t.fixedTime += fixedStep;
        // Components new this frame start before their first physics step.
        RunPendingStarts();
        t.inFixedStep = true;
        RunHook(fixedUpdateList, &Component::FixedUpdate);
        routineRunner->ResumeFixedStep();
        // Counted before the systems run: what their step reports (collision callbacks) already meets its world.
        ++systemSteps;
        for (auto& s : systems)
        {
            s->OnFixedStep(Time::kFixedDeltaTime);
        }
        t.inFixedStep = false;
    }

    // Needed again here: a frame may have had no fixed step, and the last step may have created
    // components.
    RunPendingStarts();
    RunHook(updateList, &Component::Update);
    schedulerImpl->RunDue(t.time);
    routineRunner->ResumeFrame(t.time, t.realtime, t.frameCount);
    for (auto& s : systems)
    {
        s->OnAnimate(scaled);
    }
    RunHook(lateUpdateList, &Component::LateUpdate);
    for (auto& s : systems)
    {
        s->OnRender();
    }

    // Delayed destroys whose time has come join this frame's queue.
    for (auto& d : delayedDestroys)
    {
        // Measured in scaled game time, so a paused game also holds back delayed destroys.
        if (d.time <= t.time + Time::kDueSlack)
        {
            if (GameObject* go = d.object.get())
            {
                // Without a delay, Destroy only marks and queues; it runs no hooks and adds
                // nothing to delayedDestroys, so this loop stays valid.
                Destroy(go);
            }
            if (Component* c = d.component.get())
            {
                Destroy(c);
            }
            d.object.reset();
            d.component.reset();
        }
    }
    delayedDestroys.erase(std::remove_if(delayedDestroys.begin(), delayedDestroys.end(),
                                         [](const DelayedDestroy& d) { return !d.object && !d.component; }),
                          delayedDestroys.end());
    // Runs before the scene switch, so objects destroyed in this frame get their hooks while their
    // scene is still in place.
    ProcessDestroyQueue();
    ProcessSceneSwitch();
}

void Engine::StepFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Step();
    }
}

void Engine::StepSeconds(float realSeconds)
{
    // The small margin absorbs rounding in the summed clock, which could otherwise cost one frame
    // too many. With a virtual delta of 0.25, one second takes four frames. The delta must be
    // positive for the loop to end.
    const double end = Time::realtimeAsDouble() + realSeconds - 1e-9;
    while (Time::realtimeAsDouble() < end)
    {
        Step();
    }
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent)
{
    // The parent decides the scene, so a child of a persistent object is persistent too.
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    return scene.CreateGameObject(std::move(name), parent);
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const
{
    for (const Scene* scene : {activeScene.get(), persistentScene.get()})
    {
        // Index loop: fn may create objects.
        const auto& objects = scene->Objects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // Inactive objects and those marked for destruction are passed as well; callers filter
            // them out.
            fn(*objects[i]);
        }
    }
}

} // namespace engine
