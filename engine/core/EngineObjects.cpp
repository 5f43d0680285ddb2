// The engine's object lifetimes: destroying now, later or at the end of the frame, keeping objects
// across scene loads, and instantiating copies of objects and templates; with the free functions that
// forward to the running engine.
#include "engine/core/Engine.h"

#include "engine/core/ComponentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{

// Without a delay, the object is marked and queued here, and its hooks run in ProcessDestroyQueue.
// A null object or one already marked is ignored, so a second Destroy in the same frame does
// nothing.
void Engine::Destroy(GameObject* object, float delay)
{
    if (object == nullptr || object->IsDestroyPending())
    {
        return;
    }
    if (delay > 0.0f)
    {
        // A delayed target is not marked, so it stays fully alive and can be found until its time
        // comes. Frame then calls Destroy again without a delay.
        delayedDestroys.push_back({Ref<GameObject>(object), Ref<Component>(), Time::timeAsDouble() + delay});
        return;
    }
    // Only the top of the tree is queued, as DestroyObjectNow takes the children along.
    destroyQueue.push_back(object);
    markedTrees = true;
    // Changes the structure stamp, so FindObjectsOfType drops its remembered answer, which may
    // hold objects marked here.
    Scene::TouchStructure();
    // Mark the tree now so lookups skip it for the rest of the frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty())
    {
        GameObject* go = stack.back();
        stack.pop_back();
        go->destroyPending = true;
        // Remembered for DestroyStrays, which looks for marked objects that left the tree. An
        // object can be listed twice: destroying a child and then its parent marks the child
        // again.
        markedObjects.emplace_back(go);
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

// Only this component goes; its object and siblings stay. It is marked at once, so it gets no more
// frame hooks, while OnDisable and OnDestroy wait for the end of the frame.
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
    Scene::TouchStructure();
    componentDestroyQueue.push_back(component);
    hookListsDirty = true;
}

// Runs the whole destruction of one tree at once: children, deactivation, OnDestroy for each
// component, then detaching and freeing. `object` must not be null and is gone when this returns.
void Engine::DestroyObjectNow(GameObject* object)
{
    // Children go first, so a parent's OnDestroy still sees a consistent (empty) hierarchy below it.
    while (!object->transform().Children().empty())
    {
        // Each call ends by detaching the child from its parent, which shortens this list and lets
        // the loop end.
        DestroyObjectNow(object->transform().Children().back()->gameObject());
    }
    object->destroyPending = true;
    Scene::TouchStructure();
    if (object->hierarchyActive)
    {
        // Cleared first, so whatever RunDeactivation calls already finds the object inactive.
        object->hierarchyActive = false;
        object->RunDeactivation();
    }
    // Index loop: OnDestroy may add components to the object.
    for (size_t i = 0; i < object->components.size(); ++i)
    {
        // The raw pointer stays good if OnDestroy adds components: the vector may move its owning
        // pointers, but not the components themselves.
        Component* c = object->components[i].get();
        c->destroyPending = true;
        // A component that never woke gets no OnDestroy, but its scheduled calls and routines are
        // still cancelled below.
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
    // Must come before the object is freed, as the hook lists hold raw pointers to its components.
    // During a hook pass the slots become null instead, so the pass can go on.
    CompactHookLists();
    object->transform().SetParent(nullptr, false);
    Scene& scene = object->scene();
    // The scene gives up ownership here, and the reset below frees the object together with its
    // components.
    std::unique_ptr<GameObject> owned = scene.Release(object);
    owned.reset();
}

// Hooks run and memory is freed inside this call, so the caller's pointer is invalid afterwards.
// Refs held by the destroy queues cope with a target that goes this way.
void Engine::DestroyImmediate(GameObject* object)
{
    if (object != nullptr)
    {
        DestroyObjectNow(object);
    }
}

// Empties both queues, components before objects. Hooks may call Destroy again, so it repeats
// until nothing is queued, and those targets still go in the same frame.
void Engine::ProcessDestroyQueue()
{
    while (!destroyQueue.empty() || !componentDestroyQueue.empty())
    {
        // The queue is moved into a local list, so a hook that calls Destroy adds to the member
        // queue without disturbing this loop.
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
            // OnDisable runs only to match an OnEnable that ran. The flag is cleared before the
            // call, so the pair cannot be closed twice.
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
            // Drops the pointer from the hook lists before the erase below frees the component.
            CompactHookLists();
            // OnDestroy may have added components; find it again before erasing.
            auto again = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (again != list.end())
            {
                // Changes the stamp once more, so an answer remembered while the hooks ran does
                // not outlive the component.
                Scene::TouchStructure();
                list.erase(again);
            }
        }
        std::vector<Ref<GameObject>> objects = std::move(destroyQueue);
        destroyQueue.clear();
        for (const Ref<GameObject>& go : objects)
        {
            // The Ref is empty when the object already went, for example because it was moved
            // under another queued tree.
            if (GameObject* g = go.get())
            {
                DestroyObjectNow(g);
            }
        }
        // Inside the loop, because the hooks of a stray can queue further targets.
        DestroyStrays();
    }
    // Destroy marks the hook lists dirty too, so they are compacted even if the queued targets
    // were already gone.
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
    // Reset before any hook runs, so a Destroy called from a stray's OnDestroy starts a new
    // collection for the next turn.
    markedTrees = false;
    const std::vector<Ref<GameObject>> marked = std::move(markedObjects);
    markedObjects.clear();
    // Almost always every marked object went with its tree. A single stray is the one the scan below would
    // find; with more, the scan keeps their scene order.
    GameObject* onlyStray = nullptr;
    int strayCount = 0;
    for (const Ref<GameObject>& ref : marked)
    {
        GameObject* go = ref.get();
        // The comparison with onlyStray keeps one object listed twice from counting as two: child,
        // parent, child with only the child left gives a count of 1. Two different strays always
        // give more than 1, and the exact number does not matter.
        if (go != nullptr && go->IsDestroyPending() && go != onlyStray &&
            (&go->scene() == activeScene.get() || &go->scene() == persistentScene.get()))
        {
            onlyStray = go;
            ++strayCount;
        }
    }
    if (strayCount <= 1)
    {
        if (onlyStray != nullptr)
        {
            DestroyObjectNow(onlyStray);
        }
        return;
    }
    // Collected as Refs before anything is destroyed: destroying changes the scenes' object lists,
    // and one stray may take another with it as its child.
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

// A null object is ignored. Objects later created under the moved one join the persistent scene as
// well, because CreateGameObject follows the parent's scene.
void Engine::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    // Only a root can move; a child moves with its root.
    object->transform().root()->gameObject()->MoveToScene(*persistentScene);
}

// The shared end of the Instantiate paths. BuildRoot creates the object, the pose is applied if
// given, and Finish completes it; a failure in either loader call logs ctx.error and returns
// nullptr.
GameObject* Engine::BuildFromDescription(const Json& desc, LoadContext& ctx, Transform* parent,
                                         const std::pair<Vector3, Quaternion>* pose)
{
    Scene& scene = parent != nullptr ? parent->gameObject()->scene() : *activeScene;
    SceneLoader loader(assetStore, scene, ctx);
    GameObject* go = loader.BuildRoot(desc, parent);
    ctx.root = go;
    if (go != nullptr && pose != nullptr)
    {
        // Placed before Finish, so whatever Finish runs already sees the final position and
        // rotation. Without a pose, the description's own placement stays.
        loader.SetRootPose(pose->first, pose->second);
    }
    // Finish is skipped when BuildRoot gave nothing.
    if (go == nullptr || !loader.Finish())
    {
        Log::Error("core", ctx.error);
        return nullptr;
    }
    return go;
}

namespace
{

/// A copy of a scene object: its description and the references it holds to objects outside itself.
struct ObjectCopy
{
    Json desc;
    LoadContext ctx;
};

// Copies by way of the content-file form: the object is written out as a description, which the
// loader then builds like any other.
ObjectCopy DescribeForCopy(GameObject& original)
{
    SaveContext save;
    save.root = &original;
    ObjectCopy copy{SceneLoader::Serialize(original, save), {}};
    // Names the source in an error line, such as "copy of Cave/Bat".
    copy.ctx.file = "copy of " + original.Path();
    // Serialize fills the externals, so they can be moved over only after it has run.
    copy.ctx.externals = std::move(save.externals);
    return copy;
}

} // namespace

// Without a parent, the copy becomes a root of the active scene, even if the original is a child
// or lives in the persistent scene.
GameObject* Engine::Instantiate(GameObject* original, Transform* parent)
{
    if (original == nullptr)
    {
        Log::Error("core", "Instantiate: the object to copy is missing");
        return nullptr;
    }
    ObjectCopy copy = DescribeForCopy(*original);
    return BuildFromDescription(copy.desc, copy.ctx, parent);
}

GameObject* Engine::Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent)
{
    if (original == nullptr)
    {
        Log::Error("core", "Instantiate: the object to copy is missing");
        return nullptr;
    }
    ObjectCopy copy = DescribeForCopy(*original);
    // Lives on the stack; BuildFromDescription uses the pointer only during the call.
    const std::pair<Vector3, Quaternion> pose{position, rotation};
    return BuildFromDescription(copy.desc, copy.ctx, parent, &pose);
}

GameObject* Engine::InstantiateTemplate(const std::string& templateName, Transform* parent)
{
    // Leaves the scene object empty, so the Prefab overload takes its template branch. An empty
    // name ends there as an error and nullptr.
    return Instantiate(Prefab{templateName, {}}, parent);
}

GameObject* Engine::InstantiateDescription(const Json& desc, const std::string& source, Transform* parent)
{
    LoadContext ctx;
    ctx.file = source;
    return BuildFromDescription(desc, ctx, parent);
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent)
{
    // A live scene object wins over the template name. If it has been destroyed, its Ref is empty
    // and the name is used instead.
    if (GameObject* original = prefab.sceneObject.get())
    {
        return Instantiate(original, parent);
    }
    if (prefab.templateName.empty())
    {
        Log::Error("core", "Instantiate: no template set");
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = "instance of " + prefab.templateName;
    // The description holds just the template's name: "Bat" becomes {"template": "Bat"}, and the
    // loader fills in the rest.
    return BuildFromDescription(Json{{"template", prefab.templateName}}, ctx, parent);
}

// Chooses its source as the overload without a pose does: scene object first, then template name,
// otherwise an error.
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
    LoadContext ctx;
    ctx.file = "instance of " + prefab.templateName;
    const std::pair<Vector3, Quaternion> pose{position, rotation};
    return BuildFromDescription(Json{{"template", prefab.templateName}}, ctx, parent, &pose);
}

// This and the forwarding functions below need a running engine, since Engine::Get() asserts that
// one exists.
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

// The active scene is searched first, so its match wins over a persistent one.
GameObject* FindWithTag(std::string_view tag)
{
    Engine& engine = Engine::Get();
    for (const Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    {
        for (GameObject* go : scene->ObjectsWithTag(tag))
        {
            // Marked objects stay in their scene until the end of the frame, so they have to be
            // skipped here.
            if (go->activeInHierarchy() && !go->IsDestroyPending())
            {
                return go;
            }
        }
    }
    return nullptr;
}

// Returns its own list, active scene first, so the caller may create or destroy objects while
// walking it.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag)
{
    Engine& engine = Engine::Get();
    std::vector<GameObject*> all;
    for (const Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    {
        for (GameObject* go : scene->ObjectsWithTag(tag))
        {
            if (go->activeInHierarchy() && !go->IsDestroyPending())
            {
                all.push_back(go);
            }
        }
    }
    return all;
}

GameObject* FindGameObject(std::string_view nameOrPath)
{
    Engine& engine = Engine::Get();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    {
        // A '/' anywhere selects the path search for both scenes: "Canvas/Score" is resolved by
        // Find, while plain "Score" is compared with each object's name.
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
            // An inactive or marked object does not end the search, so a later one with the same
            // name can still be returned.
            if (o->name == nameOrPath && o->activeInHierarchy() && !o->IsDestroyPending())
            {
                return o.get();
            }
        }
    }
    return nullptr;
}

} // namespace engine
