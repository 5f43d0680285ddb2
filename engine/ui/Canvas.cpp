/*
 * Works out how a screen-space UI maps to the current screen. ScreenLayout combines the screen
 * size, the optional top inset and scaleFactor into a box. Both are computed from Screen on each
 * call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine
{

INK_REGISTER_COMPONENT(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& t)
{
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("keyboardNavigation", &Canvas::keyboardNavigation);
    t.Field("keepsClearOfTopInset", &Canvas::keepsClearOfTopInset);
}

void Canvas::Awake()
{
    RectTransform::Ensure(*gameObject());
}

float Canvas::scaleFactor() const
{
    // A zero or negative reference size falls back to the default, which keeps the division and
    // logarithm valid.
    const float refWidth = referenceResolution.x > 0.0f ? referenceResolution.x : kReferenceWidth;
    const float refHeight = referenceResolution.y > 0.0f ? referenceResolution.y : kReferenceHeight;
    const float widthLog = std::log2(static_cast<float>(Screen::width()) / refWidth);
    const float heightLog = std::log2(static_cast<float>(Screen::height()) / refHeight);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // At 2560x720 against 1280x720 the logs are 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(widthLog + (heightLog - widthLog) * match);
}

RectTransform::Layout Canvas::ScreenLayout() const
{
    RectTransform::Layout layout;
    // Y points up here, so the inset comes off the maximum.
    const float top = static_cast<float>(Screen::height()) - (keepsClearOfTopInset ? Screen::topInset() : 0.0f);
    layout.max = Vector2(static_cast<float>(Screen::width()), top);
    layout.scale = Vector2(scaleFactor());
    return layout;
}

bool Canvas::isRootCanvas() const
{
    for (Transform* t = transform()->parent(); t != nullptr; t = t->parent())
    {
        if (t->gameObject()->GetComponent<Canvas>() != nullptr)
        {
            return false;
        }
    }
    return true;
}

} // namespace engine
