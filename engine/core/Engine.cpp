#include "engine/core/Engine.h"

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

template <class Fn> void Guarded(const Component& c, const char* hook, Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const std::exception& e)
    {
        Log::Error("core", c.Type().name + "." + hook + " on " + c.gameObject()->Path() + " failed: " + e.what());
    }
}
} // namespace

Engine::Engine(EngineOptions opts)
    : options(std::move(opts)), activeScene(std::make_unique<Scene>("", -1)),
      persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", -1)), schedulerImpl(std::make_unique<Scheduler>()),
      routineRunner(std::make_unique<RoutineRunner>())
{
    assert(currentEngine == nullptr && "only one Engine may exist at a time");
    currentEngine = this;
    Time::Reset();
    Random::InitState(options.seed != 0 ? options.seed
                                        : static_cast<unsigned>(
                                              std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string error;
    if (!assetStore.Init(options.contentRoot, &error))
    {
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
        DestroyAllIn(*scene);
    }
    routineRunner.reset();
    systems.clear();
    systemIndex.clear();
    activeScene.reset();
    persistentScene.reset();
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
    pendingStart.push_back(&c);
}

void Engine::OnComponentDestroyed(Component& c)
{
    schedulerImpl->Cancel(c);
    routineRunner->DestroyAll(c);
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
    for (size_t i = 0; i < pendingStart.size(); ++i)
    {
        Component* c = pendingStart[i];
        if (c == nullptr || c->IsDestroyPending() || c->started || !c->isEnabled || !c->owner->activeInHierarchy())
        {
            continue;
        }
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
    while (t.fixedAccumulator >= fixedStep)
    {
        t.fixedAccumulator -= fixedStep;
        t.fixedTime += fixedStep;
        // Components new this frame start before their first physics step.
        RunPendingStarts();
        t.inFixedStep = true;
        RunHook(fixedUpdateList, &Component::FixedUpdate);
        routineRunner->ResumeFixedStep();
        for (auto& s : systems)
        {
            s->OnFixedStep(Time::kFixedDeltaTime);
        }
        t.inFixedStep = false;
    }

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
        if (d.time <= t.time + Time::kDueSlack)
        {
            if (GameObject* go = d.object.get())
            {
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
    const double end = Time::realtimeAsDouble() + realSeconds - 1e-9;
    while (Time::realtimeAsDouble() < end)
    {
        Step();
    }
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent)
{
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    return scene.CreateGameObject(std::move(name), parent);
}

void Engine::Destroy(GameObject* object, float delay)
{
    if (object == nullptr || object->IsDestroyPending())
    {
        return;
    }
    if (delay > 0.0f)
    {
        delayedDestroys.push_back({Ref<GameObject>(object), Ref<Component>(), Time::timeAsDouble() + delay});
        return;
    }
    destroyQueue.push_back(object);
    markedTrees = true;
    // Mark the tree now so lookups skip it for the rest of the frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty())
    {
        GameObject* go = stack.back();
        stack.pop_back();
        go->destroyPending = true;
        for (const auto& c : go->components)
        {
            c->destroyPending = true;
        }
        for (Transform* child : go->transform().Children())
        {
            stack.push_back(child->gameObject());
        }
    }
    hookListsDirty = true;
}

void Engine::Destroy(Component* component, float delay)
{
    if (component == nullptr || component->IsDestroyPending())
    {
        return;
    }
    if (delay > 0.0f)
    {
        delayedDestroys.push_back({Ref<GameObject>(), Ref<Component>(component), Time::timeAsDouble() + delay});
        return;
    }
    component->destroyPending = true;
    componentDestroyQueue.push_back(component);
    hookListsDirty = true;
}

void Engine::DestroyObjectNow(GameObject* object)
{
    // Children go first, so a parent's OnDestroy still sees a consistent (empty) hierarchy below it.
    while (!object->transform().Children().empty())
    {
        DestroyObjectNow(object->transform().Children().back()->gameObject());
    }
    object->destroyPending = true;
    if (object->hierarchyActive)
    {
        object->hierarchyActive = false;
        object->RunDeactivation();
    }
    // Index loop: OnDestroy may add components to the object.
    for (size_t i = 0; i < object->components.size(); ++i)
    {
        Component* c = object->components[i].get();
        c->destroyPending = true;
        if (c->awoken)
        {
            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
        OnComponentDestroyed(*c);
    }
    // The hooks above may have put new children under it; they go with it.
    while (!object->transform().Children().empty())
    {
        DestroyObjectNow(object->transform().Children().back()->gameObject());
    }
    hookListsDirty = true;
    CompactHookLists();
    object->transform().SetParent(nullptr, false);
    Scene& scene = object->scene();
    std::unique_ptr<GameObject> owned = scene.Release(object);
    owned.reset();
}

void Engine::DestroyImmediate(GameObject* object)
{
    if (object != nullptr)
    {
        DestroyObjectNow(object);
    }
}

void Engine::ProcessDestroyQueue()
{
    while (!destroyQueue.empty() || !componentDestroyQueue.empty())
    {
        std::vector<Ref<Component>> components = std::move(componentDestroyQueue);
        componentDestroyQueue.clear();
        for (const Ref<Component>& ref : components)
        {
            Component* c = ref.get();
            if (c == nullptr)
            {
                continue; // gone with its object already
            }
            GameObject* owner = c->owner;
            auto& list = owner->components;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it == list.end())
            {
                continue;
            }
            if (c->enabledCalled)
            {
                c->enabledCalled = false;
                Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            if (c->awoken)
            {
                Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
            OnComponentDestroyed(*c);
            CompactHookLists();
            // OnDestroy may have added components; find it again before erasing.
            auto again = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (again != list.end())
            {
                list.erase(again);
            }
        }
        std::vector<Ref<GameObject>> objects = std::move(destroyQueue);
        destroyQueue.clear();
        for (const Ref<GameObject>& go : objects)
        {
            if (GameObject* g = go.get())
            {
                DestroyObjectNow(g);
            }
        }
        DestroyStrays();
    }
    CompactHookLists();
}

void Engine::DestroyStrays()
{
    // Destroy marks the whole tree at once; a marked child taken out of the tree before the end of the frame
    // would otherwise live on with no hooks and no lookups ever finding it. It goes like the rest.
    if (!markedTrees)
    {
        return;
    }
    markedTrees = false;
    std::vector<Ref<GameObject>> strays;
    for (const Scene* scene : {activeScene.get(), persistentScene.get()})
    {
        for (const auto& o : scene->Objects())
        {
            if (o->IsDestroyPending())
            {
                strays.emplace_back(o.get());
            }
        }
    }
    for (const Ref<GameObject>& stray : strays)
    {
        if (GameObject* go = stray.get())
        {
            DestroyObjectNow(go);
        }
    }
}

void Engine::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    // Only a root can move; a child moves with its root.
    object->transform().root()->gameObject()->MoveToScene(*persistentScene);
}

GameObject* Engine::Instantiate(GameObject* original, Transform* parent)
{
    if (original == nullptr)
    {
        Log::Error("core", "Instantiate: the object to copy is missing");
        return nullptr;
    }
    SaveContext save;
    save.root = original;
    Json desc = SceneLoader::Serialize(*original, save);
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    LoadContext ctx;
    ctx.file = "copy of " + original->Path();
    ctx.externals = std::move(save.externals);
    SceneLoader loader(assetStore, scene, ctx);
    GameObject* go = loader.BuildRoot(desc, parent);
    ctx.root = go;
    if (go == nullptr || !loader.Finish())
    {
        Log::Error("core", ctx.error);
        return nullptr;
    }
    return go;
}

GameObject* Engine::Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent)
{
    if (original == nullptr)
    {
        Log::Error("core", "Instantiate: the object to copy is missing");
        return nullptr;
    }
    SaveContext save;
    save.root = original;
    Json desc = SceneLoader::Serialize(*original, save);
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    LoadContext ctx;
    ctx.file = "copy of " + original->Path();
    ctx.externals = std::move(save.externals);
    SceneLoader loader(assetStore, scene, ctx);
    GameObject* go = loader.BuildRoot(desc, parent);
    ctx.root = go;
    if (go != nullptr)
    {
        loader.SetRootPose(position, rotation);
    }
    if (go == nullptr || !loader.Finish())
    {
        Log::Error("core", ctx.error);
        return nullptr;
    }
    return go;
}

GameObject* Engine::InstantiateTemplate(const std::string& templateName, Transform* parent)
{
    return Instantiate(Prefab{templateName, {}}, parent);
}

GameObject* Engine::InstantiateDescription(const Json& desc, const std::string& source, Transform* parent)
{
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    LoadContext ctx;
    ctx.file = source;
    SceneLoader loader(assetStore, scene, ctx);
    GameObject* go = loader.BuildRoot(desc, parent);
    ctx.root = go;
    if (go == nullptr || !loader.Finish())
    {
        Log::Error("core", ctx.error);
        return nullptr;
    }
    return go;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent)
{
    if (GameObject* original = prefab.sceneObject.get())
    {
        return Instantiate(original, parent);
    }
    if (prefab.templateName.empty())
    {
        Log::Error("core", "Instantiate: no template set");
        return nullptr;
    }
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    LoadContext ctx;
    ctx.file = "instance of " + prefab.templateName;
    SceneLoader loader(assetStore, scene, ctx);
    GameObject* go = loader.BuildRoot(Json{{"template", prefab.templateName}}, parent);
    ctx.root = go;
    if (go == nullptr || !loader.Finish())
    {
        Log::Error("core", ctx.error);
        return nullptr;
    }
    return go;
}

GameObject* Engine::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                Transform* parent)
{
    if (GameObject* original = prefab.sceneObject.get())
    {
        return Instantiate(original, position, rotation, parent);
    }
    if (prefab.templateName.empty())
    {
        Log::Error("core", "Instantiate: no template set");
        return nullptr;
    }
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    LoadContext ctx;
    ctx.file = "instance of " + prefab.templateName;
    SceneLoader loader(assetStore, scene, ctx);
    GameObject* go = loader.BuildRoot(Json{{"template", prefab.templateName}}, parent);
    ctx.root = go;
    if (go != nullptr)
    {
        loader.SetRootPose(position, rotation);
    }
    if (go == nullptr || !loader.Finish())
    {
        Log::Error("core", ctx.error);
        return nullptr;
    }
    return go;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const
{
    for (const Scene* scene : {activeScene.get(), persistentScene.get()})
    {
        // Index loop: fn may create objects.
        const auto& objects = scene->Objects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            fn(*objects[i]);
        }
    }
}

bool Engine::LoadSceneJson(const Json& doc, const std::string& fileName, std::string* error)
{
    LoadContext ctx;
    ctx.file = fileName;
    SceneLoader loader(assetStore, *activeScene, ctx);
    const bool built = loader.BuildScene(doc);
    if (!loader.Finish() || !built)
    {
        if (error != nullptr)
        {
            *error = ctx.error;
        }
        Log::Error("scene", ctx.error);
        return false;
    }
    return true;
}

void Engine::SwitchToScene(const std::string& name, Json doc)
{
    for (auto& s : systems)
    {
        s->OnSceneUnloading(*activeScene);
    }
    DestroyAllIn(*activeScene);
    activeScene = std::make_unique<Scene>(name, assetStore.BuildIndexOf(name));
    std::string error;
    if (!LoadSceneJson(doc, assetStore.ContentRoot() + "/scenes/" + name + ".json", &error))
    {
        Log::Error("scene", "scene " + name + " failed to load; it stays empty");
    }
    for (auto& s : systems)
    {
        s->OnSceneLoaded(*activeScene);
    }
}

bool Engine::LoadSceneNow(const std::string& name, std::string* error)
{
    std::string err;
    auto doc = assetStore.SceneFile(name, &err);
    if (!doc)
    {
        Log::Error("scene", err);
        if (error != nullptr)
        {
            *error = err;
        }
        return false;
    }
    // Validate before tearing the old scene down: a bad file keeps the current scene.
    if (!ValidateScene(name, *doc, error))
    {
        return false;
    }
    SwitchToScene(name, std::move(*doc));
    return true;
}

bool Engine::ValidateScene(const std::string& name, const Json& doc, std::string* error)
{
    Scene scratch(name, -1);
    LoadContext ctx;
    ctx.file = assetStore.ContentRoot() + "/scenes/" + name + ".json";
    // The scene being replaced will be gone when this one loads: its objects must not satisfy references.
    ctx.searchActiveScene = false;
    SceneLoader probe(assetStore, scratch, ctx);
    const bool built = probe.BuildScene(doc);
    if (!probe.Validate() || !built)
    {
        Log::Error("scene", ctx.error);
        if (error != nullptr)
        {
            *error = ctx.error;
        }
        return false;
    }
    return true;
}

void Engine::DestroyAllIn(Scene& scene)
{
    // OnDisable and OnDestroy may create objects in the scene being emptied (an effect spawned on death):
    // keep going until it is empty. Whatever a runaway hook keeps creating is dropped without hooks, but
    // never while it is still listed for frame hooks.
    constexpr int kMaxPasses = 8;
    for (int pass = 0; pass < kMaxPasses && !scene.Objects().empty(); ++pass)
    {
        std::vector<Ref<GameObject>> roots;
        for (const auto& o : scene.Objects())
        {
            if (o->transform().parent() == nullptr)
            {
                roots.emplace_back(o.get());
            }
        }
        for (const Ref<GameObject>& root : roots)
        {
            if (GameObject* go = root.get(); go != nullptr && &go->scene() == &scene)
            {
                DestroyObjectNow(go);
            }
        }
    }
    for (const auto& o : scene.Objects())
    {
        o->destroyPending = true;
        for (const auto& c : o->components)
        {
            c->destroyPending = true;
            OnComponentDestroyed(*c);
        }
    }
    hookListsDirty = true;
    CompactHookLists();
}

void Engine::RequestSceneLoad(const std::string& name)
{
    pendingScene = name;
}

std::shared_ptr<AsyncOperation> Engine::RequestSceneLoadAsync(const std::string& name)
{
    AbandonPendingAsync("replaced by a load of " + name);
    auto op = std::make_shared<AsyncOperation>();
    op->name = name;
    pendingAsync = op;
    return op;
}

void Engine::AbandonPendingAsync(const std::string& reason)
{
    // Whoever waits on the operation (a loading screen) must see it end rather than wait forever.
    if (pendingAsync != nullptr)
    {
        pendingAsync->error = reason;
        pendingAsync->done = true;
        pendingAsync.reset();
    }
}

void Engine::ProcessSceneSwitch()
{
    if (!pendingScene.empty())
    {
        const std::string name = pendingScene;
        pendingScene.clear();
        AbandonPendingAsync("replaced by a load of " + name);
        LoadSceneNow(name);
        return;
    }
    if (!pendingAsync)
    {
        return;
    }
    AsyncOperation& op = *pendingAsync;
    // Reading and checking happen over the first frames; then the load waits for permission.
    switch (op.stage)
    {
    case 0:
    {
        std::string err;
        auto doc = assetStore.SceneFile(op.name, &err);
        if (!doc)
        {
            Log::Error("scene", err);
            op.error = err;
            op.done = true;
            pendingAsync.reset();
            return;
        }
        op.doc = std::move(*doc);
        op.progressValue = 0.3f;
        op.stage = 1;
        return;
    }
    case 1:
    {
        // A file that would not load fails the operation and leaves the current scene in place.
        std::string err;
        if (!ValidateScene(op.name, op.doc, &err))
        {
            op.error = err;
            op.done = true;
            pendingAsync.reset();
            return;
        }
        op.progressValue = 0.6f;
        op.stage = 2;
        return;
    }
    case 2:
        op.progressValue = 0.9f;
        op.stage = 3;
        [[fallthrough]];
    default:
        if (op.allowSceneActivation)
        {
            auto keep = pendingAsync;
            pendingAsync.reset();
            SwitchToScene(op.name, std::move(op.doc));
            op.progressValue = 1.0f;
            op.done = true;
        }
        return;
    }
}

void Destroy(GameObject* object, float delay)
{
    Engine::Get().Destroy(object, delay);
}

void Destroy(Component* component, float delay)
{
    Engine::Get().Destroy(component, delay);
}

void DontDestroyOnLoad(GameObject* object)
{
    Engine::Get().DontDestroyOnLoad(object);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent)
{
    return Engine::Get().Instantiate(prefab, parent);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return Engine::Get().Instantiate(prefab, position, rotation, parent);
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return Engine::Get().Instantiate(original, position, rotation, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent)
{
    return Engine::Get().Instantiate(original, parent);
}

GameObject* FindWithTag(std::string_view tag)
{
    GameObject* found = nullptr;
    Engine::Get().ForEachObject(
        [&](GameObject& go)
        {
            if (found == nullptr && go.activeInHierarchy() && !go.IsDestroyPending() && go.tag == tag)
            {
                found = &go;
            }
        });
    return found;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> all;
    Engine::Get().ForEachObject(
        [&](GameObject& go)
        {
            if (go.activeInHierarchy() && !go.IsDestroyPending() && go.tag == tag)
            {
                all.push_back(&go);
            }
        });
    return all;
}

GameObject* FindGameObject(std::string_view nameOrPath)
{
    Engine& engine = Engine::Get();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    {
        if (nameOrPath.find('/') != std::string_view::npos)
        {
            if (GameObject* go = scene->Find(nameOrPath); go != nullptr && go->activeInHierarchy())
            {
                return go;
            }
            continue;
        }
        for (const auto& o : scene->Objects())
        {
            if (o->name == nameOrPath && o->activeInHierarchy() && !o->IsDestroyPending())
            {
                return o.get();
            }
        }
    }
    return nullptr;
}

void SceneManager::LoadScene(const std::string& name)
{
    Engine::Get().RequestSceneLoad(name);
}

void SceneManager::LoadScene(int buildIndex)
{
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty())
    {
        Log::Error("scene", "no scene at build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name)
{
    return Engine::Get().RequestSceneLoadAsync(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex)
{
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty())
    {
        const std::string error = "no scene at build index " + std::to_string(buildIndex);
        Log::Error("scene", error);
        auto op = std::make_shared<AsyncOperation>();
        op->error = error;
        op->done = true;
        return op;
    }
    return LoadSceneAsync(name);
}

Scene& SceneManager::GetActiveScene()
{
    return Engine::Get().ActiveScene();
}

std::string SceneManager::SceneNameAt(int buildIndex)
{
    const auto& scenes = Engine::Get().assets().BuildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size()))
    {
        return "";
    }
    return scenes[static_cast<size_t>(buildIndex)];
}

int SceneManager::sceneCountInBuildSettings()
{
    return static_cast<int>(Engine::Get().assets().BuildScenes().size());
}

} // namespace engine
