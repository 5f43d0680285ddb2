#pragma once
// Builds scene objects from content descriptions (scene files, templates, copies) and writes objects back
// to descriptions for Instantiate. Objects stay inert while they are built; Finish resolves references and
// then wakes them, or removes them all when anything failed, so a bad file never leaves half a tree.
//
// An object description: {"name", "template", "tag", "layer" (name or number), "active", "position",
// "rotation" (Euler degrees or [x,y,z,w]), "scale", "components": [{"type": T, "enabled": b, fields...}],
// "children": [...]}. With "template" the template is built first and the other keys override it;
// a component entry whose type the template already has sets that component's fields.

#include "engine/core/FieldCodec.h"

#include <optional>
#include <string>
#include <vector>

namespace engine
{

class Assets;
class GameObject;
class Scene;
class Transform;

class SceneLoader
{
public:
    SceneLoader(Assets& assets, Scene& scene, LoadContext& ctx);

    /// Builds one object description under parent; nullptr once ctx.error is set. templateDepth counts the
    /// templates being expanded around it, level its depth in the built hierarchy.
    GameObject* Build(const Json& desc, Transform* parent, const std::string& parentPath = "", int templateDepth = 0,
                      int level = 0);
    /// Builds a top-level object (a scene root, a template copy) and remembers it as a root.
    GameObject* BuildRoot(const Json& desc, Transform* parent);
    /// Builds {"objects": [...]} into the scene.
    bool BuildScene(const Json& doc);
    /// Resolves references and wakes what was built; on failure removes everything built.
    bool Finish();
    /// Resolves references without waking anything, then removes what was built; false with ctx.error.
    bool Validate();
    /// Sets the pose of the first built root before it wakes.
    void SetRootPose(const Vector3& position, const Quaternion& rotation);
    [[nodiscard]] const std::vector<GameObject*>& Roots() const { return roots; }

    /// A description of the object and its children with every reflected field.
    static Json Serialize(const GameObject& object, SaveContext& ctx);

private:
    bool ApplyObjectKeys(GameObject& go, const Json& desc, bool isOverride, const std::string& path, int templateDepth,
                         int level);
    bool ApplyComponent(GameObject& go, const Json& desc, bool isOverride, std::vector<Component*>& matched);
    void RemoveBuilt();

    Assets& assets;
    Scene& scene;
    LoadContext& ctx;
    std::vector<GameObject*> built;
    std::vector<GameObject*> roots;
};

} // namespace engine
