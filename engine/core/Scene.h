#pragma once
// A loaded scene: owns its scene objects. The engine keeps the active scene and the scene of objects
// that survive loads (DontDestroyOnLoad).

#include "engine/core/GameObject.h"
#include "engine/core/TagIndex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Scene
{
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return sceneName; }
    [[nodiscard]] int buildIndex() const { return index; }

    /// Creates an object in this scene (active; its components wake as they are added).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    [[nodiscard]] std::vector<GameObject*> RootObjects() const;

    /// Changes whenever any scene is made or dropped, gains or loses an object, an object gains or loses a
    /// component, or an object's activity or a pending destroy changes: a search over the scenes' objects and
    /// components that sees the same stamp would find the same as last time.
    [[nodiscard]] static std::uint64_t StructureStamp() noexcept;
    static void TouchStructure() noexcept;
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }
    /// Finds an object by a slash-separated path from the roots, or by plain name anywhere when no slash.
    [[nodiscard]] GameObject* Find(std::string_view pathOrName) const;
    /// The objects with the tag in object order, destroyed and inactive ones included.
    [[nodiscard]] const std::vector<GameObject*>& ObjectsWithTag(std::string_view tag) const
    {
        return tagIndex.Find(tag);
    }

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneLoader;
    friend class TagField;
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);

    std::string sceneName;
    int index;
    std::vector<std::unique_ptr<GameObject>> objects;
    TagIndex tagIndex;
    std::uint64_t nextOrder = 1;
};

} // namespace engine
