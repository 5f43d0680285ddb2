/*
 * Lends out and takes back copies of prefabs, with an object's name as the only link between it
 * and its template. Start fills the lists by sending each new copy through PoolObject, the same
 * path a returned object takes. Every GetObjectForType overload ends in Lend, which finds the
 * template by name, asks TakePooled for a waiting copy and may otherwise instantiate one. The
 * lists run parallel to objectTemplates, so reordering either alone would hand out the wrong
 * copies.
 */
#include "game/enemies/ObjectPool.h"

#include "engine/core/Engine.h"

namespace game
{

engine::Ref<ObjectPool> ObjectPool::instance;

void ObjectPool::ResetClassWideState()
{
    instance.reset();
}

void ObjectPool::Reflect(engine::TypeBuilder<ObjectPool>& t)
{
    t.Field("objectTemplates", &ObjectPool::objectTemplates)
        .Field("pooledObjects", &ObjectPool::pooledObjects)
        .Field("amountToBuffer", &ObjectPool::amountToBuffer)
        .Field("defaultBufferAmount", &ObjectPool::defaultBufferAmount)
        .Field("containerObject", &ObjectPool::containerObject);
}

INK_REGISTER_COMPONENT(ObjectPool)

void ObjectPool::Awake()
{
    instance = this;
}

void ObjectPool::Start()
{
    containerObject = engine::Engine::Get().CreateGameObject("ObjectPool");
    pooledObjects.assign(objectTemplates.size(), {});
    for (std::size_t i = 0; i < objectTemplates.size(); ++i)
    {
        // With amountToBuffer {3, 0}, defaultBufferAmount 2 and three templates, the amounts are
        // 3, 0 and 2: an explicit 0 makes none rather than falling back to the default.
        const int amount = i < amountToBuffer.size() ? amountToBuffer[i] : defaultBufferAmount;
        for (int n = 0; n < amount; ++n)
        {
            engine::GameObject* copy = engine::Instantiate(objectTemplates[i]);
            if (copy == nullptr)
            {
                // A template that yields no copy is given up on; the outer loop goes on with the
                // next one.
                break;
            }
            // Must come before PoolObject, which picks the list by name and ignores an object
            // whose name matches no template.
            copy->name = TemplateName(i);
            PoolObject(copy);
        }
    }
}

std::string ObjectPool::TemplateName(std::size_t index) const
{
    const engine::Prefab& prefab = objectTemplates[index];
    // An explicit templateName wins over the name of the scene object.
    if (!prefab.templateName.empty())
    {
        return prefab.templateName;
    }
    return prefab.sceneObject ? prefab.sceneObject->name : std::string();
}

int ObjectPool::FindTemplate(const std::string& name) const
{
    for (std::size_t i = 0; i < objectTemplates.size(); ++i)
    {
        if (TemplateName(i) == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ObjectPool::PoolObject(engine::GameObject* obj)
{
    if (obj == nullptr)
    {
        return;
    }
    // Templates sharing a name share the first one's list: two of the same name with amounts 3 and
    // 2 put all 5 copies in the first list.
    const int index = FindTemplate(obj->name);
    if (index < 0)
    {
        return;
    }
    // Until Start has run there can be fewer lists than templates; growing them keeps the index
    // below in range.
    if (pooledObjects.size() < objectTemplates.size())
    {
        pooledObjects.resize(objectTemplates.size());
    }
    obj->SetActive(false);
    if (containerObject)
    {
        obj->transform().SetParent(&containerObject->transform());
    }
    pooledObjects[static_cast<std::size_t>(index)].emplace_back(obj);
}

void ObjectPool::PoolObject(engine::GameObject* obj, float delay)
{
    StartCoroutine(PoolObjectWait(obj, delay));
}

engine::Routine ObjectPool::PoolObjectWait(engine::Ref<engine::GameObject> obj, float delay)
{
    co_await engine::WaitSeconds(delay);
    // The Ref is read only after the wait, so an object destroyed meanwhile arrives as null and
    // PoolObject ignores it.
    PoolObject(obj.get());
}

engine::GameObject* ObjectPool::TakePooled(int index)
{
    // The cast turns a negative index into a huge one, so this single test rejects it too.
    if (static_cast<std::size_t>(index) >= pooledObjects.size())
    {
        return nullptr;
    }
    auto& waiting = pooledObjects[static_cast<std::size_t>(index)];
    // A copy destroyed while it waited is skipped.
    while (!waiting.empty())
    {
        engine::GameObject* copy = waiting.front().get();
        // Removed whether or not it still exists, so the loop ends; taking from the front lends
        // the longest-waiting copy first.
        waiting.erase(waiting.begin());
        if (copy != nullptr)
        {
            copy->transform().SetParent(nullptr);
            return copy;
        }
    }
    return nullptr;
}

engine::GameObject* ObjectPool::Lend(const std::string& objectType, bool onlyPooled, const engine::Vector3* position,
                                     const engine::Quaternion* rotation)
{
    const int index = FindTemplate(objectType);
    if (index < 0)
    {
        return nullptr;
    }
    if (engine::GameObject* copy = TakePooled(index))
    {
        // Placed while still inactive, so it wakes where it is meant to be.
        if (position != nullptr)
        {
            copy->transform().SetPosition(*position);
        }
        if (rotation != nullptr)
        {
            copy->transform().SetRotation(*rotation);
        }
        copy->SetActive(true);
        return copy;
    }
    if (onlyPooled)
    {
        return nullptr;
    }
    // A fresh copy goes where a pooled one would: given both, it is built in place before it wakes.
    const engine::Prefab& prefab = objectTemplates[static_cast<std::size_t>(index)];
    if (position != nullptr && rotation != nullptr)
    {
        return engine::Instantiate(prefab, *position, *rotation);
    }
    // With a position alone, the copy keeps the rotation it was created with and is moved
    // afterwards.
    engine::GameObject* fresh = engine::Instantiate(prefab);
    if (fresh != nullptr && position != nullptr)
    {
        fresh->transform().SetPosition(*position);
    }
    return fresh;
}

engine::GameObject* ObjectPool::GetObjectForType(const std::string& objectType, bool onlyPooled)
{
    return Lend(objectType, onlyPooled, nullptr, nullptr);
}

engine::GameObject* ObjectPool::GetObjectForType(const std::string& objectType, bool onlyPooled,
                                                 const engine::Vector3& position)
{
    return Lend(objectType, onlyPooled, &position, nullptr);
}

engine::GameObject* ObjectPool::GetObjectForType(const std::string& objectType, bool onlyPooled,
                                                 const engine::Vector3& position, const engine::Quaternion& rotation)
{
    return Lend(objectType, onlyPooled, &position, &rotation);
}

engine::GameObject* ObjectPool::GetObjectForType(const std::string& objectType, bool onlyPooled,
                                                 const engine::Transform& pose)
{
    // The pose is read once: the copy is not parented to it and does not follow it later.
    return GetObjectForType(objectType, onlyPooled, pose.position(), pose.rotation());
}

} // namespace game
