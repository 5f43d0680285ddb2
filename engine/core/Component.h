#pragma once
// Base of every component on a scene object. The engine calls its hooks in the frame order (Awake,
// OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy) and the physics and UI layers
// call the contact, trigger and pointer hooks. Scheduled calls and timed routines belong to a component
// and die with it.

#include "engine/core/MessageArg.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class GameObject;
class Transform;
struct TypeInfo;
// Defined by the physics and UI layers; the core only passes them through.
class Collider;
struct Collision;
struct PointerEventData;

class Component : public Object
{
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject* gameObject() const { return owner; }
    [[nodiscard]] Transform* transform() const;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;
    [[nodiscard]] virtual const TypeInfo& Type() const = 0;

    /// Components carry an enabled switch; a disabled one gets no frame hooks.
    [[nodiscard]] bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    /// Changes whenever SetEnabled runs a component's OnEnable or OnDisable (a collider joining or leaving its
    /// physics world, say); with Scene::StructureStamp it covers every way a component comes and goes.
    [[nodiscard]] static std::uint64_t EnableStamp() noexcept;
    /// Enabled, on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;

    /// Calls the named operation of this component after delay seconds of game time.
    void Invoke(std::string_view operation, float delay);
    /// Calls it after delay, then every rate seconds, until cancelled.
    void InvokeRepeating(std::string_view operation, float delay, float rate);
    /// Drops every pending scheduled call of this component.
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    [[nodiscard]] bool IsInvoking(std::string_view operation) const;
    [[nodiscard]] bool IsInvoking() const;

    /// Starts a routine of this component; it runs at once up to its first wait. Returns its id (0 when it
    /// finished at once or could not start).
    std::uint64_t StartCoroutine(Routine routine, std::string_view name = {});
    /// Starts the routine operation registered under this name, with an optional argument.
    std::uint64_t StartCoroutine(std::string_view name, const MessageArg& arg = {});
    void StopCoroutine(std::string_view name);
    void StopCoroutine(std::uint64_t id);
    void StopAllCoroutines();
    [[nodiscard]] bool IsCoroutineRunning(std::string_view name) const;

    /// Calls the operation on every component of this component's object that has it.
    void SendMessage(std::string_view operation, const MessageArg& arg = {}) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics hooks: a physical contact began or ended; a collider entered or left a trigger.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // Pointer hooks, called by the UI event system on the widget's object.
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran without a matching OnDisable yet
};

/// A component with script behaviour; the name follows the common engine vocabulary.
class Behaviour : public Component
{
};

} // namespace engine

// GameObject.h defines the component lookups above once GameObject is complete.
#include "engine/core/GameObject.h"
