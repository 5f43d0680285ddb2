#pragma once
// The scene's sun: a directional light shining along its object's forward axis. The RenderSystem lights
// the frame with the first active, enabled one it finds; a scene without one gets a soft default sun.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{

class Light : public Behaviour
{
    INK_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f; ///< multiplies the colour; 0 leaves only the ambient light

    static void Reflect(TypeBuilder<Light>& t);

    /// The way the light travels (unit length): the object's forward.
    [[nodiscard]] Vector3 Direction() const;
    /// colour x intensity, as the shader receives it.
    [[nodiscard]] Vector3 Radiance() const;
};

} // namespace engine
