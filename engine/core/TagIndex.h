#pragma once
// A scene's objects grouped by tag, each group in the scene's own object order, so the tag finds need not
// walk every object. Owned by its Scene; GameObject keeps it current as objects join, leave or change tag.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{

class GameObject;

class TagIndex
{
public:
    /// Appends an object that has just joined the end of the scene's object list.
    void Add(GameObject& object);
    /// Drops an object leaving the scene, under the tag it holds now.
    void Remove(GameObject& object);
    /// Moves an object from one tag's group to another's, keeping scene order.
    void Retag(GameObject& object, std::string_view oldTag, std::string_view newTag);
    /// The objects with the tag in scene order, destroyed and inactive ones included; empty when none.
    [[nodiscard]] const std::vector<GameObject*>& Find(std::string_view tag) const;
    void Clear() { groups.clear(); }

private:
    using Group = std::pair<std::string, std::vector<GameObject*>>;
    // A scene holds a handful of distinct tags: a short list beats hashing.
    [[nodiscard]] Group* GroupOf(std::string_view tag);
    static void Erase(std::vector<GameObject*>& list, GameObject& object);
    static bool EarlierInScene(const GameObject* a, const GameObject* b);

    std::vector<Group> groups;
};

} // namespace engine
