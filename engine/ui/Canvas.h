#pragma once
// The root of a screen-space UI: everything under it is laid out against the whole screen and drawn over
// the 3D view. Sizes are authored against a reference resolution and scaled to the real screen, matching
// its width, its height or a blend of both. Canvases draw in sortingOrder (higher on top).

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

class Canvas : public Component
{
    INK_COMPONENT(Canvas)
public:
    static constexpr float kReferenceWidth = 1280.0f; ///< pixels the UI is authored for
    static constexpr float kReferenceHeight = 720.0f;

    Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};
    /// 0 scales with the screen width, 1 with its height; in between blends the two on a log scale so a
    /// screen twice as wide and half as high keeps the reference scale at 0.5.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    /// Arrows, a d-pad or a stick move a visible focus between this canvas's widgets (menus, not the
    /// fighting controls, whose keys steer the fighter).
    bool keyboardNavigation = false;
    /// Lays the canvas out below Screen::topInset() (a top banner advert), so what is anchored to the top
    /// edge stays in sight; the gameplay HUD sets it.
    bool keepsClearOfTopInset = false;

    /// Screen pixels per canvas unit for the current Screen size.
    [[nodiscard]] float scaleFactor() const;
    /// The whole screen as this canvas's box.
    [[nodiscard]] RectTransform::Layout ScreenLayout() const;
    /// True when no canvas lies above this one; nested canvases are drawn as part of their root.
    [[nodiscard]] bool isRootCanvas() const;

    void Awake() override;
    static void Reflect(TypeBuilder<Canvas>& t);
};

} // namespace engine
