#pragma once
// A pool of ready-made copies of a few templates, keyed by template name: copies are made inactive at
// start, lent out active and taken back inactive under the pool's container object. The newest pool is the
// class-wide instance.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace game
{

class ObjectPool : public engine::Behaviour
{
    INK_COMPONENT(ObjectPool)
public:
    /// The pool created last; empty once it is destroyed.
    static engine::Ref<ObjectPool> instance;

    std::vector<engine::Prefab> objectTemplates;
    /// The copies waiting to be lent out, one list per template.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> pooledObjects;
    /// Copies made at start for template i; templates past its end get defaultBufferAmount.
    std::vector<int> amountToBuffer;
    int defaultBufferAmount = 0;
    /// Parent of the waiting copies, created at start.
    engine::Ref<engine::GameObject> containerObject;

    /// A waiting copy of the named template, detached and active; with none waiting a fresh copy (unless
    /// onlyPooled, then nullptr). nullptr for a name no template has.
    engine::GameObject* GetObjectForType(const std::string& objectType, bool onlyPooled);
    /// As above; a waiting copy is placed at position (and rotation) before it wakes. A fresh copy is
    /// returned as created.
    engine::GameObject* GetObjectForType(const std::string& objectType, bool onlyPooled,
                                         const engine::Vector3& position);
    engine::GameObject* GetObjectForType(const std::string& objectType, bool onlyPooled,
                                         const engine::Vector3& position, const engine::Quaternion& rotation);
    engine::GameObject* GetObjectForType(const std::string& objectType, bool onlyPooled, const engine::Transform& pose);
    /// Takes obj back when its name is a template's; otherwise leaves it be.
    void PoolObject(engine::GameObject* obj);
    /// Takes obj back after delay seconds of game time.
    void PoolObject(engine::GameObject* obj, float delay);
    engine::Routine PoolObjectWait(engine::Ref<engine::GameObject> obj, float delay);

    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<ObjectPool>& t);

    void Awake() override;
    void Start() override;

private:
    /// The name copies of template i carry.
    [[nodiscard]] std::string TemplateName(std::size_t index) const;
    /// Index of the first template with this name, or -1.
    [[nodiscard]] int FindTemplate(const std::string& name) const;
    /// Takes the first waiting copy of template index off its list and out of the container, still
    /// inactive; nullptr when none waits.
    engine::GameObject* TakePooled(int index);
    /// The lending behind every GetObjectForType; a pose part that is null is left as it is.
    engine::GameObject* Lend(const std::string& objectType, bool onlyPooled, const engine::Vector3* position,
                             const engine::Quaternion* rotation);
};

} // namespace game
