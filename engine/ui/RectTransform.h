#pragma once
// The layout box of a UI widget: anchors in its parent box, a pivot, an anchored position and a size.
// It sits on the widget's object next to the Transform; the object's Transform parents give the layout
// tree (plain objects in between are passed through). Layout is worked out in UI space: screen pixels
// with the origin at the bottom-left and Y up, so anchor (0, 0) is a box's bottom-left corner.
// The object's Transform localScale (x, y) scales the box about its pivot; rotation is not applied.

#include "engine/core/DrawTypes.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <optional>

namespace engine
{

class Canvas;

class RectTransform : public Component
{
    INK_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};     ///< fraction of the parent box for the lower-left anchor
    Vector2 anchorMax{0.5f, 0.5f};     ///< fraction of the parent box for the upper-right anchor
    Vector2 pivot{0.5f, 0.5f};         ///< point of this box (0..1) that anchoredPosition places
    Vector2 anchoredPosition{0.0f};    ///< pivot offset from the anchors' reference point, in parent units
    Vector2 sizeDelta{100.0f, 100.0f}; ///< size beyond the span of the anchors, in own units

    /// Where a box lies on screen: corners in UI space and how many pixels one of its own units covers.
    struct Layout
    {
        Vector2 min{0.0f};
        Vector2 max{0.0f};
        Vector2 scale{1.0f};
        /// Where the pivot of a child would sit with a zero anchored position.
        [[nodiscard]] Vector2 AnchorPoint(const RectTransform& child) const;
        /// Size of the box in its own units.
        [[nodiscard]] Vector2 UnitSize() const;
    };

    /// Places this box inside a parent's layout.
    [[nodiscard]] Layout PlaceIn(const Layout& parent) const;
    /// The layout of this box for the current Screen size, walking up to its canvas.
    [[nodiscard]] Layout ComputeLayout() const;
    /// The layout this box is placed in: its parent box's, its canvas's, or the whole screen at scale 1.
    [[nodiscard]] Layout ParentLayout() const;

    /// Size of the box in its own units.
    [[nodiscard]] Vector2 rectSize() const;
    /// The box in screen pixels, origin top-left, Y down (the frame of draw commands and pointer input).
    [[nodiscard]] UIRect ScreenRect() const;
    /// The pivot in UI space.
    [[nodiscard]] Vector2 ScreenPosition() const;
    /// Moves the box (through anchoredPosition) so its pivot lands on a UI-space point.
    void SetScreenPosition(const Vector2& uiPoint);
    [[nodiscard]] bool ContainsScreenPoint(const Vector2& uiPoint) const;
    /// A UI-space point in this box's own units, relative to its pivot; empty when the box has no area.
    [[nodiscard]] std::optional<Vector2> ScreenPointToLocal(const Vector2& uiPoint) const;

    /// The nearest RectTransform above this one, skipping plain objects; nullptr at a root.
    [[nodiscard]] RectTransform* ParentRect() const;
    /// The outermost canvas this box is under (its own included); nullptr when it is on no canvas.
    [[nodiscard]] Canvas* RootCanvas() const;

    /// The RectTransform of an object, added when it has none (widgets need one to be laid out).
    static RectTransform& Ensure(GameObject& object);

    static void Reflect(TypeBuilder<RectTransform>& t);
};

/// Converts between UI space (bottom-left, Y up) and screen pixels (top-left, Y down) for the current Screen.
[[nodiscard]] Vector2 ScreenPixelsToUi(const Vector2& screenPixels);
[[nodiscard]] Vector2 UiToScreenPixels(const Vector2& uiPoint);
/// A layout box as a top-left screen rectangle.
[[nodiscard]] UIRect ToScreenRect(const RectTransform::Layout& layout);

} // namespace engine
