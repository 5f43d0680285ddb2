/*
 * Gives UI graphics their reflected settings, a RectTransform ensured on Awake, and their final
 * colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

INK_REGISTER_COMPONENT(Graphic)

void Graphic::Reflect(TypeBuilder<Graphic>& t)
{
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake()
{
    RectTransform::Ensure(*gameObject());
}

Color Graphic::EffectiveColor(float groupAlpha) const
{
    // Fades touch alpha only: 0.8 with crossFadeAlpha 0.5 and groupAlpha 0.5 gives 0.2.
    return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * crossFadeAlpha * groupAlpha);
}

} // namespace engine
