/*
 * Turns anchors, pivot, offset and size into pixel boxes by recursion. ComputeLayout asks
 * ParentLayout, which asks the nearest parent box's ComputeLayout, until a root canvas or the bare
 * screen ends the climb; PlaceIn then does the arithmetic for each level on the way back. No
 * layout is cached here, so every query walks the chain again and reflects the current fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_COMPONENT(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& t)
{
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

// The pivot blends between the two anchor points. In a parent spanning 0 to 200, anchors 0.25 and
// 0.75 give 50 and 150, and pivot 0.5 gives 100; when both anchors are equal the pivot makes no
// difference.
Vector2 RectTransform::Layout::AnchorPoint(const RectTransform& child) const
{
    const Vector2 span = max - min;
    const Vector2 lowAnchor = min + span * child.anchorMin;
    const Vector2 highAnchor = min + span * child.anchorMax;
    return lowAnchor + (highAnchor - lowAnchor) * child.pivot;
}

// The absolute scale keeps sizes positive for mirrored boxes, and a zero scale gives size 0
// instead of a division by zero.
Vector2 RectTransform::Layout::UnitSize() const
{
    const Vector2 span = max - min;
    const Vector2 s = glm::abs(scale);
    return {s.x > 0.0f ? span.x / s.x : 0.0f, s.y > 0.0f ? span.y / s.y : 0.0f};
}

// For example, take a parent spanning 0 to 800 pixels at scale 2, so 400 units. Anchors 0 and 1
// with sizeDelta -20 give 380 units, or 760 pixels at localScale 1. With pivot 0.5 and no offset
// the box runs from 20 to 780.
RectTransform::Layout RectTransform::PlaceIn(const Layout& parent) const
{
    const Vector3& local = transform()->localScale;
    Layout out;
    out.scale = parent.scale * Vector2(local.x, local.y);
    const Vector2 size = parent.UnitSize() * (anchorMax - anchorMin) + sizeDelta;
    // The offset is multiplied by the parent's scale, not this box's, so changing localScale grows
    // the box about its pivot without moving the pivot.
    const Vector2 pivotPoint = parent.AnchorPoint(*this) + anchoredPosition * parent.scale;
    const Vector2 extent = size * out.scale;
    const Vector2 a = pivotPoint - pivot * extent;
    const Vector2 b = a + extent;
    // A negative scale mirrors the box; keep min below max so hit tests stay simple.
    out.min = glm::min(a, b);
    out.max = glm::max(a, b);
    return out;
}

Vector2 RectTransform::rectSize() const
{
    return ComputeLayout().UnitSize();
}

RectTransform::Layout RectTransform::ParentLayout() const
{
    if (const RectTransform* parent = ParentRect())
    {
        return parent->ComputeLayout();
    }
    Layout screen;
    screen.max = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return screen;
}

RectTransform::Layout RectTransform::ComputeLayout() const
{
    // A root canvas supplies its own layout, so its anchors and size fields are not consulted and
    // the recursion ends here.
    if (const Canvas* canvas = gameObject()->GetComponent<Canvas>(); canvas != nullptr && canvas->isRootCanvas())
    {
        return canvas->ScreenLayout();
    }
    return PlaceIn(ParentLayout());
}

UIRect RectTransform::ScreenRect() const
{
    return ToScreenRect(ComputeLayout());
}

Vector2 RectTransform::ScreenPosition() const
{
    const Layout layout = ComputeLayout();
    return layout.min + (layout.max - layout.min) * pivot;
}

// Solves PlaceIn's pivot formula for anchoredPosition: reference 100, parent scale 2 and target
// 160 give 30. With a zero parent scale on either axis there is no solution, and the position is
// left alone.
void RectTransform::SetScreenPosition(const Vector2& uiPoint)
{
    const Layout parent = ParentLayout();
    const Vector2 reference = parent.AnchorPoint(*this);
    const Vector2 scale = parent.scale;
    if (scale.x == 0.0f || scale.y == 0.0f)
    {
        return;
    }
    anchoredPosition = (uiPoint - reference) / scale;
}

// All four edges are inclusive, so a point on a shared edge lies in both neighbouring boxes.
bool RectTransform::ContainsScreenPoint(const Vector2& uiPoint) const
{
    const Layout layout = ComputeLayout();
    return uiPoint.x >= layout.min.x && uiPoint.x <= layout.max.x && uiPoint.y >= layout.min.y &&
           uiPoint.y <= layout.max.y;
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(const Vector2& uiPoint) const
{
    const Layout layout = ComputeLayout();
    // The test is on the scale because that is the divisor; a box of zero size with a non-zero
    // scale still yields a point.
    if (layout.scale.x == 0.0f || layout.scale.y == 0.0f)
    {
        return std::nullopt;
    }
    const Vector2 pivotPoint = layout.min + (layout.max - layout.min) * pivot;
    return (uiPoint - pivotPoint) / layout.scale;
}

RectTransform* RectTransform::ParentRect() const
{
    for (Transform* t = transform()->parent(); t != nullptr; t = t->parent())
    {
        if (auto* rect = t->gameObject()->GetComponent<RectTransform>())
        {
            return rect;
        }
    }
    return nullptr;
}

// The climb does not stop at the first canvas: each one found replaces the last, leaving the
// outermost.
Canvas* RectTransform::RootCanvas() const
{
    Canvas* found = nullptr;
    for (Transform* t = transform(); t != nullptr; t = t->parent())
    {
        if (auto* canvas = t->gameObject()->GetComponent<Canvas>())
        {
            found = canvas;
        }
    }
    return found;
}

RectTransform& RectTransform::Ensure(GameObject& object)
{
    if (auto* rect = object.GetComponent<RectTransform>())
    {
        return *rect;
    }
    return *object.AddComponent<RectTransform>();
}

Vector2 ScreenPixelsToUi(const Vector2& screenPixels)
{
    return {screenPixels.x, static_cast<float>(Screen::height()) - screenPixels.y};
}

Vector2 UiToScreenPixels(const Vector2& uiPoint)
{
    return {uiPoint.x, static_cast<float>(Screen::height()) - uiPoint.y};
}

UIRect ToScreenRect(const RectTransform::Layout& layout)
{
    const float screenHeight = static_cast<float>(Screen::height());
    // Flipping Y makes the upper edge the origin: on a screen 600 high, a box from y 100 to 300
    // starts at 300 and is 200 high.
    return UIRect{layout.min.x, screenHeight - layout.max.y, layout.max.x - layout.min.x, layout.max.y - layout.min.y};
}

} // namespace engine
