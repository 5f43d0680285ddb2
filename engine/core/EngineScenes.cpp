// Loading and switching scenes: building one from its description, checking it first, the queued and
// asynchronous loads, and the static scene manager that forwards to the running engine.
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

namespace engine
{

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
    Scene::TouchStructure();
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
