/*
 * Builds the display model once, in Awake: it looks up the fighter template, finds the named
 * child, copies that child's description, prunes the copy and instantiates it under this object's
 * transform. A missing template or child is logged and leaves the object without a figure.
 */
#include "game/menus/ShowcaseFigure.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game
{

void ShowcaseFigure::Awake()
{
    engine::Engine& e = engine::Engine::Get();
    std::string error;
    const engine::Json* source = e.assets().Template(figureTemplate, &error);
    if (source == nullptr)
    {
        engine::DebugLog("no figure for " + gameObject()->Path() + ": " + error);
        return;
    }
    const engine::Json* model = nullptr;
    if (source->contains("children") && (*source)["children"].is_array())
    {
        // The search runs to the end, so if several children share the name the last one is used.
        for (const engine::Json& child : (*source)["children"])
        {
            if (child.value("name", std::string()) == modelName)
            {
                model = &child;
            }
        }
    }
    if (model == nullptr)
    {
        engine::DebugLog("template " + figureTemplate + " has no child " + modelName + " to show");
        return;
    }
    // A copy, because the template is reached through a const pointer and the edits below must not
    // touch it.
    engine::Json desc = *model;
    Prune(desc);
    desc.erase("position");
    desc.erase("rotation"); // the turntable decides which way the figure faces
    e.InstantiateDescription(desc, "model of " + figureTemplate, transform());
}

// Works in place and recurses through the children. Nodes themselves are kept even when they lose
// all their components, so the model's hierarchy stays whole.
void ShowcaseFigure::Prune(engine::Json& desc) const
{
    desc.erase("tag");
    desc.erase("layer");
    if (desc.contains("components") && desc["components"].is_array())
    {
        engine::Json kept = engine::Json::array();
        for (const engine::Json& component : desc["components"])
        {
            // A component without a type reads as an empty string and is dropped unless the list
            // contains one.
            const std::string type = component.value("type", std::string());
            if (std::find(keptComponents.begin(), keptComponents.end(), type) != keptComponents.end())
            {
                kept.push_back(component);
            }
        }
        desc["components"] = std::move(kept);
    }
    if (desc.contains("children") && desc["children"].is_array())
    {
        for (engine::Json& child : desc["children"])
        {
            Prune(child);
        }
    }
}

void ShowcaseFigure::Reflect(engine::TypeBuilder<ShowcaseFigure>& t)
{
    t.Field("figureTemplate", &ShowcaseFigure::figureTemplate)
        .Field("modelName", &ShowcaseFigure::modelName)
        .Field("keptComponents", &ShowcaseFigure::keptComponents);
}

INK_REGISTER_COMPONENT(ShowcaseFigure)

} // namespace game
