#pragma once
// Base of the components that put something in the 3D scene (meshes, stick figures, blob shadows,
// particles). The RenderSystem calls Draw once per frame on every active and enabled one; switching a
// drawable off (SetEnabled(false)) hides it, which is how blinking and hidden props work.

#include "engine/core/Component.h"

#include <functional>
#include <optional>

#include <glm/vec3.hpp>

namespace engine
{

class Renderer;
class SpriteCache;

/// Height of the ground under a point, searching at most maxDistance metres down; empty when there is none.
using GroundProbe = std::function<std::optional<float>(const glm::vec3& from, float maxDistance)>;

/// What a drawable may use while it adds itself to a frame; valid only during the call.
struct DrawContext
{
    Renderer& renderer;
    SpriteCache& sprites;
    glm::vec3 cameraPosition{0.0f};
    /// Set when something (physics) can find the ground; otherwise shadows use their fixed heights.
    const GroundProbe* groundProbe = nullptr;
};

class Drawable : public Behaviour
{
public:
    /// Adds this component's draws to the frame being built.
    virtual void Draw(DrawContext& context) = 0;
};

} // namespace engine
