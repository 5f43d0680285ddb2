/*
 * Keeps a GameObject's cached active state in step with its own flag and its parents, and wakes or
 * shuts down components when that state changes. SetActive leads to PropagateActive, which runs
 * the hooks here and then descends to the children. AddComponent joins the same path through
 * ActivateComponent, so late components wake at once on an active object. Messages reach
 * components by operation name, looked up in their type information. Standard exceptions from
 * hooks and receivers are logged here, so one failing component does not stop the others.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

#include <exception>
#include <ostream>

namespace engine
{

// hierarchyActive starts false, so components added while it stays so are stored without being
// woken.
GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), ownerScene(&scene), xform(*this)
{
}

GameObject::~GameObject() = default;

TagField& TagField::operator=(std::string newTag)
{
    // A sceneOrder of 0 means no scene holds the object, so there is no index entry to move.
    if (newTag != value && owner.sceneOrder != 0)
    {
        // Needs both the old and the new tag, so it must run before value is overwritten.
        owner.ownerScene->tagIndex.Retag(owner, value, newTag);
    }
    value = std::move(newTag);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const TagField& tag)
{
    return out << tag.str();
}

void GameObject::SetActive(bool active)
{
    if (isActiveSelf == active)
    {
        return;
    }
    isActiveSelf = active;
    PropagateActive();
}

void GameObject::PropagateActive()
{
    const bool was = hierarchyActive;
    const Transform* parent = xform.parent();
    // Reads the parent's cached flag, not the whole chain, so a parent must be updated before its
    // children.
    const bool now = !constructing && isActiveSelf && !IsDestroyPending() &&
                     (parent == nullptr || parent->gameObject()->hierarchyActive);
    if (now != was)
    {
        Scene::TouchStructure();
    }
    // Stored before the hooks run: ActivateComponent tests it, and a nested SetActive compares
    // against it.
    hierarchyActive = now;
    if (now && !was)
    {
        RunActivation();
    }
    else if (!now && was)
    {
        RunDeactivation();
    }
    // Children may be re-parented by the hooks above; walk a copy.
    const std::vector<Transform*> children = xform.Children();
    for (Transform* child : children)
    {
        // A hook may have moved this child to another parent, whose state then decides.
        if (child->parent() == &xform)
        {
            child->gameObject()->PropagateActive();
        }
    }
}

void GameObject::RunActivation()
{
    // Size and flag are read again on each pass, because Awake may add components or deactivate
    // the object. A component already woken by AddComponent is met again here, and its flags make
    // that harmless.
    for (size_t i = 0; i < components.size() && hierarchyActive; ++i)
    {
        ActivateComponent(*components[i]);
    }
}

void GameObject::ActivateComponent(Component& c)
{
    if (c.IsDestroyPending())
    {
        return;
    }
    try
    {
        if (!c.awoken)
        {
            // Set before the call, so Awake runs once even if it throws or re-enters. After a
            // throw, a later activation goes straight to OnEnable.
            c.awoken = true;
            Engine::Get().OnComponentAwake(c);
            c.Awake();
        }
        // Awake may have disabled or destroyed the component, or deactivated the object, so
        // everything is checked again.
        if (c.isEnabled && hierarchyActive && !c.enabledCalled && !c.IsDestroyPending())
        {
            c.enabledCalled = true;
            c.OnEnable();
        }
    }
    catch (const std::exception& e)
    {
        Log::Error("core", c.Type().name + " on " + Path() + " failed while waking: " + e.what());
    }
}

void GameObject::RunDeactivation()
{
    Engine& engine = Engine::Get();
    for (size_t i = 0; i < components.size(); ++i)
    {
        Component& c = *components[i];
        // Pairs each OnDisable with an earlier OnEnable; clearing the flag lets the next
        // activation call OnEnable again.
        if (c.enabledCalled)
        {
            c.enabledCalled = false;
            try
            {
                c.OnDisable();
            }
            catch (const std::exception& e)
            {
                Log::Error("core", c.Type().name + " on " + Path() + " failed in OnDisable: " + e.what());
            }
        }
        // Deactivating an object ends its routines.
        engine.routines().StopAll(c);
    }
}

void GameObject::MoveToScene(Scene& target)
{
    std::vector<GameObject*> tree{this};
    // The list grows while it is walked, parents before children: A with children B and C, and D
    // under B, gives A, B, C, D.
    for (size_t i = 0; i < tree.size(); ++i)
    {
        for (Transform* child : tree[i]->xform.Children())
        {
            tree.push_back(child->gameObject());
        }
    }
    for (GameObject* go : tree)
    {
        if (go->ownerScene != &target)
        {
            // Ownership passes from the old scene to the target; an object the old scene does not
            // hand over is skipped.
            if (std::unique_ptr<GameObject> owned = go->ownerScene->Release(go))
            {
                target.Adopt(std::move(owned));
            }
        }
    }
}

Component* GameObject::AddComponent(std::string_view typeName)
{
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    if (info == nullptr || !info->create)
    {
        Log::Error("core", "AddComponent: unknown component type " + std::string(typeName));
        return nullptr;
    }
    return AddComponent(info->create());
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    // The owner must be set before activation, since the component's own lookups go through it.
    raw->owner = this;
    Scene::TouchStructure();
    components.push_back(std::move(component));
    if (hierarchyActive)
    {
        ActivateComponent(*raw);
    }
    return raw;
}

Component* GameObject::GetComponent(std::string_view typeName) const
{
    for (const auto& c : components)
    {
        // Matches the exact type name, whereas the template version also accepts derived types.
        if (!c->IsDestroyPending() && c->Type().name == typeName)
        {
            return c.get();
        }
    }
    return nullptr;
}

void GameObject::SendMessage(std::string_view operation, const MessageArg& arg)
{
    // The list can change while a receiver runs; receivers added meanwhile are not called.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : components)
    {
        if (!c->IsDestroyPending() && c->Type().FindOperation(operation) != nullptr)
        {
            receivers.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& r : receivers)
    {
        Component* c = r.get();
        if (c == nullptr || c->IsDestroyPending())
        {
            continue; // destroyed by an earlier receiver
        }
        if (const OperationInfo* op = c->Type().FindOperation(operation))
        {
            // A receiver that throws is logged and the remaining ones still get the message.
            try
            {
                op->call(*c, arg);
            }
            catch (const std::exception& e)
            {
                Log::Error("core", "message " + std::string(operation) + " to " + Path() + " failed: " + e.what());
            }
        }
    }
}

void GameObject::BroadcastMessage(std::string_view operation, const MessageArg& arg)
{
    // A receiver may destroy this object, so self is checked before any member is touched again.
    Ref<GameObject> self(this);
    SendMessage(operation, arg);
    if (!self)
    {
        return;
    }
    std::vector<Ref<GameObject>> children;
    // Collected after this object's own receivers ran, so children they added are included; the
    // references then detect those destroyed by a sibling's receivers.
    for (Transform* child : xform.Children())
    {
        children.emplace_back(child->gameObject());
    }
    for (const Ref<GameObject>& child : children)
    {
        if (child)
        {
            child->BroadcastMessage(operation, arg);
        }
    }
}

std::string GameObject::Path() const
{
    std::string path = name;
    for (const Transform* t = xform.parent(); t != nullptr; t = t->parent())
    {
        // Builds from the leaf upwards: "Point1", then "Spawn/Point1", then "Level/Spawn/Point1".
        path = t->gameObject()->name + "/" + path;
    }
    return path;
}

} // namespace engine
