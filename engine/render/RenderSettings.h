#pragma once
// The look of one scene: ambient light, distance fog and the background seen when no camera draws (menus,
// loading screens). One per scene; the active scene's wins over the persistent one's, and a scene without
// one gets the defaults below.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{

class RenderSettings : public Behaviour
{
    INK_COMPONENT(RenderSettings)
public:
    // The look of a scene that has no settings of its own: a cool sky fog and a dark screen behind menus.
    static constexpr Color kDefaultAmbient{0.36f, 0.40f, 0.48f, 1.0f};
    static constexpr Color kDefaultFog{0.62f, 0.78f, 0.92f, 1.0f};
    static constexpr float kDefaultFogStart = 30.0f;
    static constexpr float kDefaultFogEnd = 80.0f;
    static constexpr Color kDefaultBackground{0.05f, 0.05f, 0.07f, 1.0f};

    Color ambientColor = kDefaultAmbient;
    Color fogColor = kDefaultFog;
    float fogStart = kDefaultFogStart;          ///< metres from the camera where fog begins
    float fogEnd = kDefaultFogEnd;              ///< metres from the camera where fog hides everything
    Color backgroundColor = kDefaultBackground; ///< the screen's colour when no camera is drawing

    static void Reflect(TypeBuilder<RenderSettings>& t);
};

} // namespace engine
