/*
 * Registers the component and the five look fields of a scene; the values are plain data that
 * RenderSystem reads when it draws a frame.
 */
#include "engine/render/RenderSettings.h"

namespace engine
{

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t)
{
    t.Field("ambientColor", &RenderSettings::ambientColor)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("backgroundColor", &RenderSettings::backgroundColor);
}

INK_REGISTER_COMPONENT(RenderSettings)

} // namespace engine
