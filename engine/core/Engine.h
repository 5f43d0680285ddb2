#pragma once
// The frame loop and the owner of scenes, scheduled calls, routines and the engine's systems (physics,
// animation, audio, rendering plug in as EngineSystems). One Engine exists at a time; the static
// facades (Time, SceneManager, Destroy, Instantiate, the finds) reach it through Engine::Get().

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine
{

class Scheduler;
class Engine;
class RoutineRunner;
class AsyncOperation;
struct LoadContext;

/// A plug-in of the frame loop. Hooks run in the frame order given in Engine::Frame.
class EngineSystem
{
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    /// After FixedUpdate and the routines waiting for a physics step: simulate and report contacts.
    virtual void OnFixedStep(float) {}
    /// After Update, scheduled calls and routines: advance animators and fire their events.
    virtual void OnAnimate(float) {}
    virtual void OnRender() {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
};

/// Modules install their systems through a registration at static-initialisation time, so every Engine
/// (the game, each test, each benchmark) gets physics, animation, UI, audio and rendering without wiring.
/// Lower order values are installed, and run within each hook, first.
class SystemRegistration
{
public:
    using Installer = void (*)(Engine&);
    SystemRegistration(int order, Installer install);
    static void InstallAll(Engine& engine);
};

#define INK_REGISTER_SYSTEM(Type, order)                                                                               \
    static const ::engine::SystemRegistration inkSystemRegistration_##Type(order, [](::engine::Engine& e)              \
                                                                           { e.AddSystem(std::make_unique<Type>()); })

struct EngineOptions
{
    std::string contentRoot;                ///< folder with build.json, project.json, scenes/, templates/, data/
    float virtualFrameDelta = 1.0f / 60.0f; ///< real seconds per frame of the virtual clock
    unsigned seed = 0;                      ///< 0 picks a seed from the clock
    bool installRegisteredSystems = true;   ///< false: a bare core for tests of the frame loop alone
};

class Engine
{
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine; asserts there is one.
    static Engine& Get();
    static bool Exists();

    /// Runs one frame that took realDelta real seconds:
    /// input -> physics steps (FixedUpdate, fixed-step routines, simulation) -> Start of new components ->
    /// Update -> scheduled calls and routines -> animators -> LateUpdate -> render -> destruction and
    /// scene switch.
    void Frame(float realDelta);
    /// One frame on the virtual clock.
    void Step() { Frame(options.virtualFrameDelta); }
    void StepFrames(int count);
    /// Runs virtual frames until this many real seconds have passed.
    void StepSeconds(float realSeconds);

    [[nodiscard]] Scene& ActiveScene() { return *activeScene; }
    [[nodiscard]] Scene& PersistentScene() { return *persistentScene; }
    [[nodiscard]] Assets& assets() { return assetStore; }
    [[nodiscard]] Scheduler& scheduler() { return *schedulerImpl; }
    [[nodiscard]] RoutineRunner& routines() { return *routineRunner; }
    [[nodiscard]] const EngineOptions& Options() const { return options; }

    template <class T> T* AddSystem(std::unique_ptr<T> system)
    {
        T* raw = system.get();
        const auto known = std::find_if(systemIndex.begin(), systemIndex.end(),
                                        [](const auto& entry) { return *entry.first == typeid(T); });
        if (known != systemIndex.end())
        {
            known->second = raw;
        }
        else
        {
            systemIndex.emplace_back(&typeid(T), raw);
        }
        systems.push_back(std::move(system));
        return raw;
    }
    /// Called many times a frame: a scan of the few systems by type identity is cheaper than hashing the
    /// type's name, and within one program the identity is almost always the very same object.
    template <class T> T* GetSystem() const
    {
        const std::type_info& wanted = typeid(T);
        for (const auto& [type, system] : systemIndex)
        {
            if (type == &wanted)
            {
                return static_cast<T*>(system);
            }
        }
        for (const auto& [type, system] : systemIndex)
        {
            if (*type == wanted)
            {
                return static_cast<T*>(system);
            }
        }
        return nullptr;
    }

    // Objects.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Destroys at the end of the frame (or after delay seconds of game time), children too.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    /// Destroys now, skipping the end-of-frame queue; for tools and failed loads.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);
    /// Copies a template or scene object; its components wake before this returns. nullptr on failure.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* InstantiateTemplate(const std::string& templateName, Transform* parent = nullptr);
    /// Builds an object from a description in the content-file form (a part of a template, say); `source`
    /// names where it came from in the error line. nullptr (and one error line) on failure.
    GameObject* InstantiateDescription(const Json& desc, const std::string& source, Transform* parent = nullptr);

    /// Every object of both scenes in creation order (active scene first).
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // Scenes.
    /// Loads a scene file now, replacing the active scene; false (and the old scene kept) on error.
    bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
    /// Asks for a switch at the end of this frame.
    void RequestSceneLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(const std::string& name);
    [[nodiscard]] bool HasPendingSceneLoad() const { return !pendingScene.empty() || pendingAsync != nullptr; }
    /// Loads a scene description into the active scene (tests and tools); false with error on failure.
    bool LoadSceneJson(const Json& doc, const std::string& fileName, std::string* error);

    /// How many fixed steps have begun handing the systems their step, forced syncs between steps counted as
    /// steps. Only a step, a forced sync (Physics::SyncTransforms) or a change of the scenes' objects,
    /// components or activity (Scene::StructureStamp, Component::EnableStamp) moves what the physics world
    /// holds, so a probe asked again under the same count and stamps meets the same world.
    [[nodiscard]] std::uint64_t SystemStepCount() const noexcept { return systemSteps; }
    /// A system changed the world between steps (a forced sync): counted as a step.
    void CountStepOutOfTurn() noexcept { ++systemSteps; }

    void RequestQuit() { quitRequested = true; }
    [[nodiscard]] bool QuitRequested() const { return quitRequested; }

    // Called by GameObject and Component.
    void OnComponentAwake(Component& c);
    void OnComponentDestroyed(Component& c);

private:
    friend class GameObject;
    void RunPendingStarts();
    void RunHook(std::vector<Component*>& list, void (Component::*hook)());
    void ProcessDestroyQueue();
    void DestroyStrays();
    /// Destroys every object of the scene with its hooks (and what those hooks create in it).
    void DestroyAllIn(Scene& scene);
    /// Checks a scene file by building it aside; false with error when it would not load.
    bool ValidateScene(const std::string& name, const Json& doc, std::string* error);
    void ProcessSceneSwitch();
    /// Ends a pending asynchronous load as failed with the reason.
    void AbandonPendingAsync(const std::string& reason);
    void SwitchToScene(const std::string& name, Json doc);
    void DestroyObjectNow(GameObject* object);
    void CompactHookLists();
    /// Builds `desc` under `parent` (or as a root of the active scene) with the load context `ctx`, placing the
    /// root at `pose` when given; nullptr and one error line (from `ctx`) when it does not load.
    GameObject* BuildFromDescription(const Json& desc, LoadContext& ctx, Transform* parent,
                                     const std::pair<Vector3, Quaternion>* pose = nullptr);

    EngineOptions options;
    Assets assetStore;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    std::unique_ptr<Scheduler> schedulerImpl;
    std::unique_ptr<RoutineRunner> routineRunner;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::vector<std::pair<const std::type_info*, EngineSystem*>> systemIndex;

    std::vector<Component*> fixedUpdateList;
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    std::vector<Component*> pendingStart;
    bool hookListsDirty = false;
    std::uint64_t systemSteps = 0;
    int hookPassDepth = 0; ///< while a hook list is walked, destroyed entries are nulled rather than erased

    struct DelayedDestroy
    {
        Ref<GameObject> object;
        Ref<Component> component;
        double time;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    // Held by Ref: a queued target can go earlier (DestroyImmediate, a scene switch, its object's destruction).
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    bool markedTrees = false; ///< Destroy marked a tree since the last end-of-frame pass
    /// Every object Destroy marked since that pass, so the pass looks for strays among them and not through
    /// whole scenes.
    std::vector<Ref<GameObject>> markedObjects;

    std::string pendingScene;
    std::shared_ptr<AsyncOperation> pendingAsync;
    bool quitRequested = false;
};

/// Progress of an asynchronous scene load: rises to 0.9 when the scene is ready and stays there until
/// allowSceneActivation is set; the switch happens at the end of a frame, then isDone reads true.
class AsyncOperation
{
public:
    [[nodiscard]] float progress() const { return progressValue; }
    [[nodiscard]] bool isDone() const { return done; }
    bool allowSceneActivation = true;
    [[nodiscard]] const std::string& sceneName() const { return name; }
    [[nodiscard]] bool failed() const { return !error.empty(); }

private:
    friend class Engine;
    friend class SceneManager;
    std::string name;
    float progressValue = 0.0f;
    bool done = false;
    int stage = 0;
    Json doc;
    std::string error;
};

// Static facades over the running engine.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

/// First active object with the tag, or nullptr.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
/// An active object by name, or by path from the roots when it contains '/'.
GameObject* FindGameObject(std::string_view nameOrPath);

template <class T> T* FindObjectOfType(bool includeInactive = false)
{
    T* found = nullptr;
    Engine::Get().ForEachObject(
        [&](GameObject& go)
        {
            if (found != nullptr || go.IsDestroyPending() || (!includeInactive && !go.activeInHierarchy()))
            {
                return;
            }
            if (T* c = go.GetComponent<T>(); c != nullptr && (includeInactive || c->enabled()))
            {
                found = c;
            }
        });
    return found;
}

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    // Game code asks for the same kind every frame; while no scene changed what it holds, the objects' activity
    // or their components, the last answer stands (its pointers are alive: nothing was destroyed since).
    struct Found
    {
        const Engine* engine = nullptr;
        std::uint64_t stamp = 0;
        std::vector<T*> all;
    };
    static Found lastFound[2];
    Found& last = lastFound[includeInactive ? 1 : 0];
    if (last.engine == &Engine::Get() && last.stamp == Scene::StructureStamp())
    {
        return last.all;
    }
    std::vector<T*> all;
    Engine::Get().ForEachObject(
        [&](GameObject& go)
        {
            if (go.IsDestroyPending() || (!includeInactive && !go.activeInHierarchy()))
            {
                return;
            }
            // As GetComponents, without a list per object: this runs over every object of the scenes.
            for (const auto& component : go.Components())
            {
                if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->IsDestroyPending())
                {
                    all.push_back(typed);
                }
            }
        });
    last = Found{&Engine::Get(), Scene::StructureStamp(), all};
    return all;
}

class SceneManager
{
public:
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();
    /// Scene name at a build index, or "" when out of range.
    static std::string SceneNameAt(int buildIndex);
    static int sceneCountInBuildSettings();
};

} // namespace engine
