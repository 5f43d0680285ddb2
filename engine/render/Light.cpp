/*
 * Derives the direction and radiance used for shading from the object's transform and the two
 * reflected fields, recomputing both on every call.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine
{

void Light::Reflect(TypeBuilder<Light>& t)
{
    t.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

Vector3 Light::Direction() const
{
    return transform()->forward();
}

Vector3 Light::Radiance() const
{
    // A negative intensity counts as 0, so the light cannot subtract colour.
    return Vector3(color.r, color.g, color.b) * std::max(intensity, 0.0f);
}

INK_REGISTER_COMPONENT(Light)

} // namespace engine
