/*
 * Turns JSON descriptions into live objects and back. Build makes or expands one object,
 * ApplyObjectKeys fills it and calls Build again for each child, and ApplyComponent sets component
 * fields. All of them report through the shared LoadContext, where the first error stops further
 * building while its fixups wait for the end. A caller builds through BuildScene or BuildRoot, may
 * set the root pose, and then ends with Finish or Validate, which settle the fixups. Serialize
 * stands apart and needs no loader.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine
{

namespace
{
constexpr int kMaxTemplateDepth = 16; // deeper nesting is taken for a template that includes itself
// Loading, activation and destruction walk the hierarchy recursively; a deeper file would exhaust the stack.
constexpr int kMaxHierarchyDepth = 512;
} // namespace

// The store, the scene and the context are held by reference, so they must outlive the loader.
SceneLoader::SceneLoader(Assets& assetStore, Scene& targetScene, LoadContext& context)
    : assets(assetStore), scene(targetScene), ctx(context)
{
    ctx.scene = &scene;
}

// Without a template, a new object is adopted, parented and filled from the description. With one,
// a nested call builds the object from the template and this description is then laid over it. On
// failure the objects made so far stay in the scene until Finish or Validate removes them.
GameObject* SceneLoader::Build(const Json& desc, Transform* parent, const std::string& parentPath, int templateDepth,
                               int level)
{
    if (!ctx.error.empty())
    {
        return nullptr;
    }
    // Errors raised before the object has a name are reported against its parent.
    ctx.objectPath = parentPath;
    ctx.field.clear();
    if (!desc.is_object())
    {
        ctx.Fail("expected an object description, got " + std::string(desc.type_name()));
        return nullptr;
    }
    // The top object has level 0, so level 512 still builds and 513 is refused.
    if (level > kMaxHierarchyDepth)
    {
        ctx.Fail("objects nest deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
        return nullptr;
    }
    GameObject* go = nullptr;
    if (desc.contains("template"))
    {
        ctx.field = "template";
        if (!desc["template"].is_string())
        {
            ctx.Fail("expected a template name");
            return nullptr;
        }
        // The count starts at 0, so a chain of 16 templates expands and the 17th fails. Children
        // inside a template inherit its depth, so a template that lists itself as a child is
        // stopped as well.
        if (templateDepth >= kMaxTemplateDepth)
        {
            ctx.Fail("templates nest too deeply (does a template include itself?)");
            return nullptr;
        }
        const std::string name = desc["template"].get<std::string>();
        std::string error;
        const Json* tmpl = assets.Template(name, &error);
        if (tmpl == nullptr)
        {
            ctx.Fail("missing template \"" + name + "\" (" + error + ")");
            return nullptr;
        }
        // The template's own references are relative to the object it builds; the override's keys are read
        // in the outer file's terms again.
        const std::string outerFile = ctx.file;
        const std::shared_ptr<LoadScope> outerScope = ctx.scope;
        ctx.file = assets.ContentRoot() + "/templates/" + name + ".json";
        ctx.scope = std::make_shared<LoadScope>();
        // The level stays the same because the template produces this very object, not a child of
        // it.
        go = Build(*tmpl, parent, parentPath, templateDepth + 1, level);
        // File and scope are put back before the null check, so the context is in the outer file's
        // terms after a failure too.
        ctx.file = outerFile;
        ctx.scope = outerScope;
        if (go == nullptr)
        {
            return nullptr;
        }
        // The nested build gave the object to the inner scope only. The outer scope takes it as
        // root just when it has none yet, so a template used further down the tree does not
        // replace the root.
        if (outerScope != nullptr && outerScope->root == nullptr)
        {
            outerScope->root = go; // a template built on another template
        }
        // The path uses the name the template gave, even if the override is about to change it.
        // Under "Level", a template object named "Crate" is reported as "Level/Crate".
        const std::string path = parentPath.empty() ? go->name : parentPath + "/" + go->name;
        if (!ApplyObjectKeys(*go, desc, true, path, templateDepth, level))
        {
            return nullptr;
        }
        return go;
    }
    std::string name = "GameObject";
    if (desc.contains("name"))
    {
        if (!desc["name"].is_string())
        {
            ctx.field = "name";
            ctx.Fail("expected a string");
            return nullptr;
        }
        name = desc["name"].get<std::string>();
    }
    auto owned = std::make_unique<GameObject>(scene, name);
    // The flag stays set until Finish clears it; Finish also uses it to tell objects of this load
    // from those that were there before.
    owned->constructing = true;
    go = scene.Adopt(std::move(owned));
    // Parents are recorded before their children, because children are built later from
    // ApplyObjectKeys. A template object is recorded once, by the nested call that created it.
    built.push_back(go);
    if (ctx.scope != nullptr && ctx.scope->root == nullptr)
    {
        ctx.scope->root = go;
    }
    if (parent != nullptr)
    {
        go->transform().SetParent(parent, false);
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (!ApplyObjectKeys(*go, desc, false, path, templateDepth, level))
    {
        return nullptr;
    }
    return go;
}

// A key that is absent leaves the object's value alone, which is how an override keeps what the
// template set. An unknown key is an error, so a misspelt one is not silently ignored.
bool SceneLoader::ApplyObjectKeys(GameObject& go, const Json& desc, bool isOverride, const std::string& path,
                                  int templateDepth, int level)
{
    ctx.objectPath = path;
    // Components already claimed by an entry of this list, so that two entries of one type do not
    // both set the same component.
    std::vector<Component*> matched;
    for (auto it = desc.begin(); it != desc.end(); ++it)
    {
        const std::string& key = it.key();
        const Json& value = it.value();
        // Building a child or reading a component changes the context's position, so it is set
        // anew for each key.
        ctx.objectPath = path;
        ctx.field = key;
        if (key == "template")
        {
            continue;
        }
        if (key == "name")
        {
            if (!value.is_string())
            {
                return ctx.Fail("expected a string");
            }
            go.name = value.get<std::string>();
        }
        else if (key == "tag")
        {
            std::string tag;
            if (!FieldCodec<std::string>::Read(value, tag, ctx))
            {
                return false;
            }
            go.tag = std::move(tag);
        }
        else if (key == "layer")
        {
            // Stays -1 for a value of the wrong kind, an unknown name or a number out of range, so
            // one check below covers them all. The range is tested on the JSON value before it is
            // converted to int.
            int layer = -1;
            if (value.is_string())
            {
                layer = Layers::NameToLayer(value.get<std::string>());
            }
            else if (value.is_number_integer() && value >= 0 && value < Layers::kCount)
            {
                layer = value.get<int>();
            }
            if (layer < 0 || layer >= Layers::kCount)
            {
                return ctx.Fail("unknown layer " + value.dump());
            }
            go.SetLayer(layer);
        }
        else if (key == "active")
        {
            bool active = true;
            if (!FieldCodec<bool>::Read(value, active, ctx))
            {
                return false;
            }
            // Only the flag is stored here; its effect on the tree comes when Finish calls
            // PropagateActive.
            go.isActiveSelf = active;
        }
        else if (key == "position")
        {
            if (!FieldCodec<Vector3>::Read(value, go.transform().localPosition, ctx))
            {
                return false;
            }
        }
        else if (key == "rotation")
        {
            if (!FieldCodec<Quaternion>::Read(value, go.transform().localRotation, ctx))
            {
                return false;
            }
        }
        else if (key == "scale")
        {
            if (!FieldCodec<Vector3>::Read(value, go.transform().localScale, ctx))
            {
                return false;
            }
        }
        else if (key == "components")
        {
            if (!value.is_array())
            {
                return ctx.Fail("expected a list of components");
            }
            for (size_t i = 0; i < value.size(); ++i)
            {
                ctx.objectPath = path;
                ctx.field = "components[" + std::to_string(i) + "]";
                if (!ApplyComponent(go, value[i], isOverride, matched))
                {
                    return false;
                }
            }
        }
        else if (key == "children")
        {
            if (!value.is_array())
            {
                return ctx.Fail("expected a list of child objects");
            }
            for (const Json& child : value)
            {
                // Children in an override are added to those the template built; they are not
                // matched by name.
                if (Build(child, &go.transform(), path, templateDepth, level + 1) == nullptr)
                {
                    return false;
                }
            }
        }
        else
        {
            return ctx.Fail("unknown key");
        }
    }
    return true;
}

// In an override, an entry takes the first component of its type that no earlier entry has taken,
// and creates one if none is left. If the template has two components of type T and the override
// lists three, the first two entries set the existing ones and the third adds a new one.
bool SceneLoader::ApplyComponent(GameObject& go, const Json& desc, bool isOverride, std::vector<Component*>& matched)
{
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
    {
        return ctx.Fail("expected {\"type\": name, fields...}");
    }
    const std::string typeName = desc["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    if (info == nullptr)
    {
        return ctx.Fail("unknown component type \"" + typeName + "\"");
    }
    Component* component = nullptr;
    if (isOverride)
    {
        for (const auto& c : go.Components())
        {
            if (&c->Type() == info && std::find(matched.begin(), matched.end(), c.get()) == matched.end())
            {
                component = c.get();
                break;
            }
        }
    }
    if (component == nullptr)
    {
        if (!info->create)
        {
            return ctx.Fail("component type \"" + typeName + "\" cannot be created");
        }
        component = go.AddComponent(info->create());
    }
    matched.push_back(component);
    // The field readers take an untyped pointer, so it must come from the same TypeInfo that
    // supplies the fields.
    void* self = info->self(component);
    const std::string prefix = ctx.field;
    for (auto it = desc.begin(); it != desc.end(); ++it)
    {
        if (it.key() == "type")
        {
            continue;
        }
        ctx.field = typeName + "." + it.key();
        // Handled before the field lookup, since it belongs to every component; a reflected field
        // with this name would not be reached.
        if (it.key() == "enabled")
        {
            bool enabled = true;
            if (!FieldCodec<bool>::Read(it.value(), enabled, ctx))
            {
                return false;
            }
            component->SetEnabled(enabled);
            continue;
        }
        const FieldInfo* field = info->FindField(it.key());
        if (field == nullptr)
        {
            return ctx.Fail("unknown field");
        }
        if (!field->read(self, it.value(), ctx))
        {
            return false;
        }
    }
    ctx.field = prefix;
    return true;
}

// The top-level keys are checked before anything is built. An empty list is a valid scene, and the
// first object that fails ends the build.
bool SceneLoader::BuildScene(const Json& doc)
{
    if (!doc.is_object())
    {
        return ctx.Fail("a scene file is an object with an \"objects\" list");
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
    {
        if (it.key() != "objects")
        {
            ctx.field = it.key();
            return ctx.Fail("unknown key");
        }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array())
    {
        ctx.field = "objects";
        return ctx.Fail("expected a list of objects");
    }
    for (const Json& desc : doc["objects"])
    {
        if (BuildRoot(desc, nullptr) == nullptr)
        {
            return false;
        }
    }
    return true;
}

// Under an existing parent, error paths start with that parent's full path, while the nesting
// level starts again at 0. Only an object that was built completely becomes a root.
GameObject* SceneLoader::BuildRoot(const Json& desc, Transform* parent)
{
    const std::string parentPath = parent != nullptr ? parent->gameObject()->Path() : std::string();
    GameObject* go = Build(desc, parent, parentPath, 0);
    if (go != nullptr)
    {
        roots.push_back(go);
    }
    return go;
}

// Does nothing when no root was built. Call it before Finish: roots holds plain pointers, and
// waking may destroy the objects.
void SceneLoader::SetRootPose(const Vector3& position, const Quaternion& rotation)
{
    if (!roots.empty())
    {
        roots.front()->transform().SetPosition(position);
        roots.front()->transform().SetRotation(rotation);
    }
}

void SceneLoader::RemoveBuilt()
{
    // Nothing built has woken, so nothing needs shutting down: detach and drop in reverse order.
    for (auto it = built.rbegin(); it != built.rend(); ++it)
    {
        (*it)->transform().SetParent(nullptr, false);
    }
    for (auto it = built.rbegin(); it != built.rend(); ++it)
    {
        // Release hands back ownership and the result is dropped, which frees the object. By then
        // all parent links are cut, so no freed object is still linked to another built one.
        scene.Release(*it);
    }
    built.clear();
    roots.clear();
}

// Runs the same fixups as Finish but keeps nothing, even on success, so Roots is empty afterwards.
// A failed fixup breaks out of the loop instead of returning, so that the cleanup still runs.
bool SceneLoader::Validate()
{
    if (ctx.error.empty())
    {
        for (auto& fix : ctx.fixups)
        {
            if (!fix(ctx))
            {
                break;
            }
        }
    }
    ctx.fixups.clear();
    RemoveBuilt();
    return ctx.error.empty();
}

bool SceneLoader::Finish()
{
    // References are resolved before anything wakes, so Awake can already use them. After a failed
    // build the fixups are skipped, as the objects they refer to may not exist.
    if (ctx.error.empty())
    {
        for (auto& fix : ctx.fixups)
        {
            if (!fix(ctx))
            {
                break;
            }
        }
    }
    ctx.fixups.clear();
    if (!ctx.error.empty())
    {
        RemoveBuilt();
        return false;
    }
    // The tops of the built trees (a parent that was not built here) are woken; PropagateActive walks their
    // children. Awake and OnEnable may destroy or re-parent what was built, so the tops are held by Ref.
    std::vector<Ref<GameObject>> tops;
    // If A was built with a child B, and C was built under an existing object D, the tops are A
    // and C. The test reads the parents' constructing flags, so these must not be cleared until
    // this loop is done.
    for (GameObject* go : built)
    {
        const Transform* parent = go->transform().parent();
        if (parent == nullptr || !parent->gameObject()->constructing)
        {
            tops.emplace_back(go);
        }
    }
    // All flags are cleared before the first object wakes, so code run by one tree does not meet
    // another that still counts as under construction.
    for (GameObject* go : built)
    {
        go->constructing = false;
    }
    // From here on the objects are no longer this loader's to remove, and waking may free some of
    // them.
    built.clear();
    for (const Ref<GameObject>& top : tops)
    {
        // Empty when waking an earlier top has destroyed this one.
        if (GameObject* go = top.get())
        {
            go->PropagateActive();
        }
    }
    return true;
}

// Writes a self-contained description that Build can read back: it has no template key, and the
// rotation is four numbers, so nothing is converted to angles. Components and children with a
// pending destroy are left out, but the object passed in is not tested itself.
Json SceneLoader::Serialize(const GameObject& object, SaveContext& ctx)
{
    Json desc = Json::object();
    desc["name"] = object.name;
    desc["tag"] = object.tag.str();
    desc["layer"] = object.layer();
    desc["active"] = object.activeSelf();
    const Transform& t = object.transform();
    desc["position"] = Json::array({t.localPosition.x, t.localPosition.y, t.localPosition.z});
    desc["rotation"] = Json::array({t.localRotation.x, t.localRotation.y, t.localRotation.z, t.localRotation.w});
    desc["scale"] = Json::array({t.localScale.x, t.localScale.y, t.localScale.z});
    Json components = Json::array();
    for (const auto& c : object.Components())
    {
        if (c->IsDestroyPending())
        {
            continue;
        }
        const TypeInfo& info = c->Type();
        Json entry = WriteStructFields(info, info.self(c.get()), ctx);
        // Set after the reflected fields, so the type name and enabled state win over fields with
        // the same names.
        entry["type"] = info.name;
        entry["enabled"] = c->enabled();
        components.push_back(std::move(entry));
    }
    desc["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.Children())
    {
        if (!child->gameObject()->IsDestroyPending())
        {
            children.push_back(Serialize(*child->gameObject(), ctx));
        }
    }
    desc["children"] = std::move(children);
    return desc;
}

} // namespace engine
