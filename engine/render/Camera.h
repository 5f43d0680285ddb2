#pragma once
// A view into the scene: where the 3D pass is seen from (the object's position, looking along its forward
// with its right on the right of the screen) and how (field of view or orthographic size, clip planes,
// background). Of the enabled cameras the RenderSystem draws through the one with the highest depth.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <optional>

namespace engine
{

/// A ray in world space; direction has unit length.
struct Ray
{
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Behaviour
{
    INK_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;                        ///< vertical, degrees
    float nearClipPlane = 0.1f;                       ///< metres
    float farClipPlane = 200.0f;                      ///< metres
    Color backgroundColor{0.62f, 0.78f, 0.92f, 1.0f}; ///< clears the screen before the scene is drawn
    float depth = 0.0f;                               ///< the enabled camera with the highest depth is the one drawn
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< half the view's height in metres when orthographic

    static void Reflect(TypeBuilder<Camera>& t);

    /// The first active, enabled camera tagged "MainCamera" in the loaded scenes; nullptr when there is none.
    [[nodiscard]] static Camera* main();

    [[nodiscard]] Matrix4 ViewMatrix() const;
    /// `aspect` is the screen's width over its height.
    [[nodiscard]] Matrix4 ProjectionMatrix(float aspect) const;

    /// Screen pixel (x from the left, y from the top) of a world point on a screen of `screenSize` pixels, and
    /// in z its distance in front of the camera along the view direction; empty when the point is behind it.
    [[nodiscard]] std::optional<Vector3> WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const;
    /// The ray from the camera through a screen pixel (x from the left, y from the top).
    [[nodiscard]] Ray ScreenPointToRay(const Vector2& pixel, const Vector2& screenSize) const;
};

} // namespace engine
