#pragma once
// A scene object: name, tag, physics layer, active flag, a Transform and its components. Created and
// owned by a Scene; Destroy takes effect at the end of the frame, children included.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Scene;
class GameObject;
struct TypeInfo;

/// A GameObject's tag: reads as a string and is assigned like one, and every assignment reaches the tag
/// index of the object's scene, so the tag finds never see a stale tag.
class TagField
{
public:
    explicit TagField(GameObject& ownerObject) : owner(ownerObject) {}
    TagField(const TagField&) = delete;
    TagField& operator=(const TagField& other) { return *this = other.value; }
    TagField& operator=(std::string newTag);

    [[nodiscard]] operator const std::string&() const { return value; }
    [[nodiscard]] const std::string& str() const { return value; }
    [[nodiscard]] bool empty() const { return value.empty(); }
    [[nodiscard]] bool operator==(std::string_view other) const { return value == other; }
    [[nodiscard]] bool operator==(const TagField& other) const { return value == other.value; }

private:
    GameObject& owner;
    std::string value = "Untagged";
};

std::ostream& operator<<(std::ostream& out, const TagField& tag);

class GameObject final : public Object
{
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    TagField tag{*this};

    [[nodiscard]] int layer() const { return layerIndex; }
    void SetLayer(int layer) { layerIndex = layer; }
    [[nodiscard]] Transform& transform() { return xform; }
    [[nodiscard]] const Transform& transform() const { return xform; }
    [[nodiscard]] Scene& scene() const { return *ownerScene; }
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

    [[nodiscard]] bool activeSelf() const { return isActiveSelf; }
    [[nodiscard]] bool activeInHierarchy() const { return hierarchyActive; }
    /// Activates or deactivates the object; Awake/OnEnable or OnDisable cascade to active children.
    void SetActive(bool active);

    template <class T> T* AddComponent();
    /// Adds a component by its registered type name; nullptr for an unknown type.
    Component* AddComponent(std::string_view typeName);
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    [[nodiscard]] Component* GetComponent(std::string_view typeName) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// Calls the operation on every component of this object that registered it; no receiver is fine.
    void SendMessage(std::string_view operation, const MessageArg& arg = {});
    /// SendMessage on this object and every descendant.
    void BroadcastMessage(std::string_view operation, const MessageArg& arg = {});

    /// Path of names from the scene root ("Level/Spawn/Point1").
    [[nodiscard]] std::string Path() const;

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;
    friend class TagIndex;
    friend class TagField;
    /// Recomputes activeInHierarchy here and below, running wake-up or shut-down hooks where it changed.
    void PropagateActive();
    void OnHierarchyActiveMaybeChanged(bool) { PropagateActive(); }
    void RunActivation();
    void RunDeactivation();
    void ActivateComponent(Component& c);
    /// Moves this object and its descendants into another scene (a parent in another scene, DontDestroyOnLoad).
    void MoveToScene(Scene& target);

    Scene* ownerScene;
    /// Rises with each object a scene adopts, so it orders the scene's object list; 0 while in none.
    std::uint64_t sceneOrder = 0;
    Transform xform;
    int layerIndex = 0;
    bool isActiveSelf = true;
    bool hierarchyActive = false;
    bool constructing = false; ///< being built by a loader: no hooks run until it is finished
    std::vector<std::unique_ptr<Component>> components;
};

template <class T> T* GameObject::AddComponent()
{
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T> T* GameObject::GetComponent() const
{
    for (const auto& c : components)
    {
        if (c->IsDestroyPending())
        {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(c.get()))
        {
            return typed;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> result;
    for (const auto& c : components)
    {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->IsDestroyPending())
        {
            result.push_back(typed);
        }
    }
    return result;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy())
    {
        return nullptr;
    }
    if (T* own = GetComponent<T>())
    {
        return own;
    }
    for (Transform* child : xform.Children())
    {
        if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive))
        {
            return found;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> result;
    if (!includeInactive && !activeInHierarchy())
    {
        return result;
    }
    for (T* c : GetComponents<T>())
    {
        result.push_back(c);
    }
    for (Transform* child : xform.Children())
    {
        for (T* c : child->gameObject()->GetComponentsInChildren<T>(includeInactive))
        {
            result.push_back(c);
        }
    }
    return result;
}

template <class T> T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = &xform; t != nullptr; t = t->parent())
    {
        if (T* found = t->gameObject()->GetComponent<T>())
        {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine

namespace engine
{
template <class T> T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const
{
    return owner->GetComponentInParent<T>();
}
template <class T> std::vector<T*> Component::GetComponents() const
{
    return owner->GetComponents<T>();
}
} // namespace engine
