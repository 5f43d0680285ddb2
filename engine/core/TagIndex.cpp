/*
 * Keeps one list of objects per tag, so a lookup compares tag names and hands back a ready list.
 * Each list stays sorted by sceneOrder, which lets removal and retagging bisect. An object's
 * sceneOrder must therefore keep its place relative to the rest of its group while it is listed.
 */
#include "engine/core/TagIndex.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine
{
namespace
{
// Shared empty list, so Find has something to refer to when no group has the tag.
const std::vector<GameObject*> kNone;
} // namespace

bool TagIndex::EarlierInScene(const GameObject* a, const GameObject* b)
{
    return a->sceneOrder < b->sceneOrder;
}

TagIndex::Group* TagIndex::GroupOf(std::string_view tag)
{
    for (Group& group : groups)
    {
        if (group.first == tag)
        {
            return &group;
        }
    }
    return nullptr;
}

const std::vector<GameObject*>& TagIndex::Find(std::string_view tag) const
{
    for (const Group& group : groups)
    {
        if (group.first == tag)
        {
            return group.second;
        }
    }
    return kNone;
}

void TagIndex::Add(GameObject& object)
{
    const std::string& tag = object.tag;
    Group* group = GroupOf(tag);
    if (group == nullptr)
    {
        group = &groups.emplace_back(tag, std::vector<GameObject*>{});
    }
    // The end is the sorted place only because the object has just joined the scene last.
    group->second.push_back(&object);
}

void TagIndex::Erase(std::vector<GameObject*>& list, GameObject& object)
{
    // Groups are sorted by scene order: find the object by bisection, not a scan.
    const auto it = std::lower_bound(list.begin(), list.end(), &object, EarlierInScene);
    // The bisection may land on a different object, so an unlisted one erases nothing.
    if (it != list.end() && *it == &object)
    {
        list.erase(it);
    }
}

void TagIndex::Remove(GameObject& object)
{
    if (Group* group = GroupOf(object.tag.str()))
    {
        Erase(group->second, object);
    }
}

void TagIndex::Retag(GameObject& object, std::string_view oldTag, std::string_view newTag)
{
    if (Group* old = GroupOf(oldTag))
    {
        Erase(old->second, object);
    }
    Group* group = GroupOf(newTag);
    if (group == nullptr)
    {
        group = &groups.emplace_back(std::string(newTag), std::vector<GameObject*>{});
    }
    auto& list = group->second;
    // With orders 2, 5 and 9 listed, order 7 goes in before 9.
    list.insert(std::upper_bound(list.begin(), list.end(), &object, EarlierInScene), &object);
}

} // namespace engine
