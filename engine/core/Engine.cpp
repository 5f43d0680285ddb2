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
        for (GameObject* root : scene->RootObjects())
        {
            DestroyObjectNow(root);
        }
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
    auto gone = [](Component* c) { return c->IsDestroyPending(); };
    for (auto* list : {&fixedUpdateList, &updateList, &lateUpdateList, &pendingStart})
    {
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    }
    hookListsDirty = false;
}

void Engine::RunPendingStarts()
{
    if (pendingStart.empty())
    {
        return;
    }
    // Start can create components; they are appended and started in this pass when they qualify.
    std::vector<Component*> waiting;
    for (size_t i = 0; i < pendingStart.size(); ++i)
    {
        Component* c = pendingStart[i];
        if (c->IsDestroyPending() || c->started)
        {
            continue;
        }
        if (!c->isEnabled || !c->owner->activeInHierarchy())
        {
            waiting.push_back(c);
            continue;
        }
        c->started = true;
        Guarded(*c, "Start", [&] { c->Start(); });
    }
    pendingStart = std::move(waiting);
}

void Engine::RunHook(std::vector<Component*>& list, void (Component::*hook)())
{
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i)
    {
        Component* c = list[i];
        if (!c->started || c->IsDestroyPending() || !c->isEnabled || !c->owner->hierarchyActive)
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
}

void Engine::Frame(float realDelta)
{
    Time::State& t = Time::Current();
    if (!(realDelta >= 0.0f))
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
        if (d.time <= t.time)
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
    for (const auto& c : object->components)
    {
        c->destroyPending = true;
        if (c->awoken)
        {
            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
        OnComponentDestroyed(*c);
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
        std::vector<Component*> components = std::move(componentDestroyQueue);
        componentDestroyQueue.clear();
        for (Component* c : components)
        {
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
        std::vector<Ref<GameObject>> objects;
        for (GameObject* go : destroyQueue)
        {
            objects.emplace_back(go);
        }
        destroyQueue.clear();
        for (const Ref<GameObject>& go : objects)
        {
            if (GameObject* g = go.get())
            {
                DestroyObjectNow(g);
            }
        }
    }
    CompactHookLists();
}

void Engine::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    // Only a root can move; a child moves with its root.
    GameObject* root = object->transform().root()->gameObject();
    if (&root->scene() == persistentScene.get())
    {
        return;
    }
    std::vector<GameObject*> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
    {
        for (Transform* child : tree[i]->transform().Children())
        {
            tree.push_back(child->gameObject());
        }
    }
    for (GameObject* go : tree)
    {
        auto owned = go->scene().Release(go);
        if (owned)
        {
            persistentScene->Adopt(std::move(owned));
        }
    }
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
    for (GameObject* root : activeScene->RootObjects())
    {
        DestroyObjectNow(root);
    }
    // Objects destroyed with a pending Destroy call are already gone; drop the stale queue entries.
    destroyQueue.clear();
    componentDestroyQueue.clear();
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
    {
        Scene scratch(name, -1);
        LoadContext ctx;
        ctx.file = assetStore.ContentRoot() + "/scenes/" + name + ".json";
        SceneLoader probe(assetStore, scratch, ctx);
        if (!probe.BuildScene(*doc) || !probe.Validate())
        {
            Log::Error("scene", ctx.error);
            if (error != nullptr)
            {
                *error = ctx.error;
            }
            return false;
        }
    }
    SwitchToScene(name, std::move(*doc));
    return true;
}

void Engine::RequestSceneLoad(const std::string& name)
{
    pendingScene = name;
}

std::shared_ptr<AsyncOperation> Engine::RequestSceneLoadAsync(const std::string& name)
{
    auto op = std::make_shared<AsyncOperation>();
    op->name = name;
    pendingAsync = op;
    return op;
}

void Engine::ProcessSceneSwitch()
{
    if (!pendingScene.empty())
    {
        const std::string name = pendingScene;
        pendingScene.clear();
        pendingAsync.reset();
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
        op.progressValue = 0.6f;
        op.stage = 2;
        return;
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
        Log::Error("scene", "no scene at build index " + std::to_string(buildIndex));
        auto op = std::make_shared<AsyncOperation>();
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
