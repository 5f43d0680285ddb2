/*
 * Keeps a scene's objects in one owning list and a tag index in step with it. Adopt is the way in
 * and Release the way out; both keep the list sorted by adoption number, which is what lets
 * Release search it by halves. A stamp shared by every scene goes up on each structural change, so
 * callers can tell that earlier search results may be stale.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine
{
namespace
{
// Scenes live on the frame loop's thread only.
std::uint64_t structureStamp = 1;
} // namespace

std::uint64_t Scene::StructureStamp() noexcept
{
    return structureStamp;
}

void Scene::TouchStructure() noexcept
{
    ++structureStamp;
}

Scene::Scene(std::string name, int buildIndex) : sceneName(std::move(name)), index(buildIndex)
{
    TouchStructure();
}

Scene::~Scene()
{
    TouchStructure();
    // The engine runs the shut-down hooks before it drops a scene; here only memory is released.
    // Children first keeps parent pointers valid while each object goes.
    tagIndex.Clear();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    {
        (*it)->sceneOrder = 0;
        (*it)->xform.parentTransform = nullptr;
        (*it)->xform.children.clear();
    }
    objects.clear();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent)
{
    // The object is adopted before it is parented, and its activity is propagated last, when its
    // place in the tree is settled.
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = Adopt(std::move(object));
    if (parent != nullptr)
    {
        raw->xform.SetParent(parent, false);
    }
    raw->PropagateActive();
    return raw;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object)
{
    TouchStructure();
    object->ownerScene = this;
    // Numbers start at 1 and only rise; 0 marks an object that is in no list.
    object->sceneOrder = nextOrder++;
    tagIndex.Add(*object);
    objects.push_back(std::move(object));
    return objects.back().get();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object)
{
    // Objects are kept in the order they were adopted, so their adoption numbers rise along the list.
    const auto it = std::lower_bound(objects.begin(), objects.end(), object->sceneOrder,
                                     [](const auto& p, std::uint64_t order) { return p->sceneOrder < order; });
    // With numbers 1, 4 and 7 in the list, a foreign object numbered 5 lands on 7, so the pointer
    // has to be compared too.
    if (it == objects.end() || it->get() != object)
    {
        return nullptr;
    }
    TouchStructure();
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects.erase(it);
    tagIndex.Remove(*owned);
    owned->sceneOrder = 0;
    return owned;
}

std::vector<GameObject*> Scene::RootObjects() const
{
    std::vector<GameObject*> roots;
    for (const auto& o : objects)
    {
        if (o->xform.parent() == nullptr && !o->IsDestroyPending())
        {
            roots.push_back(o.get());
        }
    }
    return roots;
}

GameObject* Scene::Find(std::string_view pathOrName) const
{
    if (!pathOrName.empty() && pathOrName.front() == '/')
    {
        pathOrName.remove_prefix(1);
    }
    const size_t slash = pathOrName.find('/');
    if (slash == std::string_view::npos)
    {
        for (const auto& o : objects)
        {
            if (o->name == pathOrName && !o->IsDestroyPending())
            {
                return o.get();
            }
        }
        return nullptr;
    }
    const std::string_view rootName = pathOrName.substr(0, slash);
    for (const auto& o : objects)
    {
        if (o->xform.parent() == nullptr && o->name == rootName && !o->IsDestroyPending())
        {
            // For "A/B/C" the root A is asked for "B/C". When it has no such child, the search
            // goes on to the next root named A.
            if (Transform* t = o->xform.Find(pathOrName.substr(slash + 1)))
            {
                return t->gameObject();
            }
        }
    }
    return nullptr;
}

} // namespace engine
