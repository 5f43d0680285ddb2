// The UI walk: canvases in sorting order, each branch depth-first in sibling order, which is both the
// drawing order (back to front) and, read backwards, the order pointers look for what they hit.

#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
// Passed down by value, so what one branch changes never reaches its siblings.
struct GroupState
{
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// An early return drops the whole branch, not just this object, because the walk reaches children
// only through their parent. The layout and group worked out here are what the children start
// from.
void VisitObject(GameObject& go, const RectTransform::Layout& parentLayout, GroupState group, bool applyTints,
                 const std::function<void(const UiSystem::Visit&)>& fn)
{
    if (!go.activeInHierarchy() || go.IsDestroyPending())
    {
        return;
    }
    // An object without a box of its own hands its parent's box on to its children.
    RectTransform::Layout layout = parentLayout;
    if (const auto* canvas = go.GetComponent<Canvas>())
    {
        // A switched-off canvas hides its branch; a nested one is laid out like any other box.
        if (!canvas->enabled())
        {
            return;
        }
        if (canvas->isRootCanvas())
        {
            layout = canvas->ScreenLayout();
        }
        else if (const auto* rect = go.GetComponent<RectTransform>())
        {
            layout = rect->PlaceIn(parentLayout);
        }
    }
    else if (const auto* rect = go.GetComponent<RectTransform>())
    {
        layout = rect->PlaceIn(parentLayout);
    }
    if (const auto* own = go.GetComponent<CanvasGroup>(); own != nullptr && own->enabled())
    {
        // Resetting first still leaves this group's own values in force. With 0.5 from above and
        // 0.8 here, alpha becomes 0.4, or 0.8 when the parents are ignored. The two flags can only
        // turn off on the way down; this reset is the one way back to true.
        if (own->ignoreParentGroups)
        {
            group = GroupState{};
        }
        group.alpha *= own->alpha;
        group.interactable = group.interactable && own->interactable;
        group.blocksRaycasts = group.blocksRaycasts && own->blocksRaycasts;
    }
    // Done before this object's graphics and its children are visited, so tints are applied by the
    // time CollectDrawCommands asks for their colours. Raycast walks with applyTints false and
    // skips this step.
    if (applyTints)
    {
        for (Selectable* s : go.GetComponents<Selectable>())
        {
            if (s->isActiveAndEnabled())
            {
                s->ApplyTint(group.interactable);
            }
        }
    }
    for (Graphic* g : go.GetComponents<Graphic>())
    {
        if (g->isActiveAndEnabled())
        {
            fn(UiSystem::Visit{g, layout, group.alpha, group.blocksRaycasts});
        }
    }
    // Index loop over a copy: a hook must not be able to invalidate the walk.
    const std::vector<Transform*> children = go.transform().Children();
    for (Transform* child : children)
    {
        VisitObject(*child->gameObject(), layout, group, applyTints, fn);
    }
}

void Walk(const std::vector<Canvas*>& canvases, bool applyTints, const std::function<void(const UiSystem::Visit&)>& fn)
{
    for (Canvas* canvas : canvases)
    {
        VisitObject(*canvas->gameObject(), canvas->ScreenLayout(), GroupState{}, applyTints, fn);
    }
}
} // namespace

std::vector<Canvas*> UiSystem::RootCanvases() const
{
    std::vector<Canvas*> canvases;
    if (!Engine::Exists())
    {
        return canvases;
    }
    Engine::Get().ForEachObject(
        [&](GameObject& go)
        {
            if (go.IsDestroyPending() || !go.activeInHierarchy())
            {
                return;
            }
            // Nested canvases are left out because the walk reaches them through their root;
            // listing them too would visit their graphics twice.
            if (Canvas* canvas = go.GetComponent<Canvas>();
                canvas != nullptr && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
            {
                canvases.push_back(canvas);
            }
        });
    // Stable, so canvases with equal sortingOrder keep the order ForEachObject gave them: 5, 0, 5
    // becomes 0, 5, 5 with the first 5 still ahead of the other.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void UiSystem::ForEachGraphic(const std::function<void(const Visit&)>& fn) const
{
    Walk(RootCanvases(), false, fn);
}

// Goes through the whole walk and keeps the last match. Box edges count as inside. Alpha plays no
// part: a graphic faded to nothing by its group still catches pointers unless raycastTarget or
// blocksRaycasts is off.
GameObject* UiSystem::Raycast(const Vector2& uiPoint) const
{
    GameObject* hit = nullptr;
    ForEachGraphic(
        [&](const Visit& v)
        {
            if (!v.graphic->raycastTarget || !v.blocksRaycasts)
            {
                return;
            }
            const auto& box = v.layout;
            if (uiPoint.x >= box.min.x && uiPoint.x <= box.max.x && uiPoint.y >= box.min.y && uiPoint.y <= box.max.y)
            {
                // Later in the walk is drawn later, so on top.
                hit = v.graphic->gameObject();
            }
        });
    return hit;
}

void UiSystem::CollectDrawCommands(std::vector<UiDrawCommand>& out)
{
    out.clear();
    Walk(RootCanvases(), true,
         [&](const Visit& v)
         {
             const Color color = v.graphic->EffectiveColor(v.groupAlpha);
             if (color.a <= 0.0f)
             {
                 return;
             }
             Graphic::DrawContext ctx;
             ctx.rect = ToScreenRect(v.layout);
             // The sign is dropped: a branch mirrored with a vertical scale of -2 still gets a
             // pixel scale of 2.
             ctx.pixelScale = std::fabs(v.layout.scale.y);
             ctx.color = color;
             v.graphic->AppendDrawCommands(ctx, out);
         });
    // Appended after the walk, so that the focus frame lies over every canvas.
    AppendFocusHighlight(out);
}

} // namespace engine
