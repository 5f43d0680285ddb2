/*
 * Turns a camera's fields and its object's transform into view and projection matrices, and maps
 * between world points and screen pixels. WorldToScreenPoint and ScreenPointToRay both multiply
 * ProjectionMatrix by ViewMatrix, so clamping done there applies equally in the two directions. No
 * matrix is cached; a changed field or a moved object counts from the next call. main() finds its
 * camera by tag and ignores the depth field.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine
{
namespace
{
// Keeps degenerate content (zero or inverted planes, zero field of view) from producing NaN matrices.
constexpr float kMinimumNearPlane = 0.001f;   // metres
// Also the smallest half height of an orthographic view, so that its box never collapses to zero.
constexpr float kMinimumDepthRange = 0.01f;   // metres between the near and far planes
constexpr float kMinimumFieldOfView = 1.0f;   // degrees
constexpr float kMaximumFieldOfView = 179.0f; // degrees
} // namespace

void Camera::Reflect(TypeBuilder<Camera>& t)
{
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize);
}

Camera* Camera::main()
{
    // The scenes' tag index holds the tagged objects in scene order: the first enabled camera among them is the
    // one a walk over every object would find, without the walk (every hit shakes the main camera).
    Engine& engine = Engine::Get();
    // The active scene comes first, so its camera wins over one in the persistent scene.
    for (const Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    {
        for (GameObject* go : scene->ObjectsWithTag("MainCamera"))
        {
            if (go->IsDestroyPending() || !go->activeInHierarchy())
            {
                continue;
            }
            if (Camera* camera = go->GetComponent<Camera>(); camera != nullptr && camera->enabled())
            {
                return camera;
            }
        }
    }
    return nullptr;
}

Matrix4 Camera::ViewMatrix() const
{
    const Transform& t = *transform();
    return Renderer::CameraView(t.position(), t.rotation());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const
{
    const float nearPlane = std::max(nearClipPlane, kMinimumNearPlane);
    // Measured from the near plane after its own clamp: near 0.1 and far 0 give a far plane at
    // 0.11.
    const float farPlane = std::max(farClipPlane, nearPlane + kMinimumDepthRange);
    aspect = aspect > 0.0f ? aspect : 1.0f;
    if (orthographic)
    {
        const float halfHeight = std::max(orthographicSize, kMinimumDepthRange);
        const float halfWidth = halfHeight * aspect;
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    return Renderer::Perspective(std::clamp(fieldOfView, kMinimumFieldOfView, kMaximumFieldOfView), aspect, nearPlane,
                                 farPlane);
}

std::optional<Vector3> Camera::WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const
{
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const Vector4 clip = ProjectionMatrix(aspect) * ViewMatrix() * Vector4(world, 1.0f);
    // The divide below needs a positive w; with a perspective projection a point behind the camera
    // has a negative one and would land mirrored on the screen.
    if (clip.w <= 0.0f)
    {
        return std::nullopt;
    }
    const Vector2 ndc = Vector2(clip) / clip.w;
    const float distance = glm::dot(world - transform()->position(), transform()->forward());
    // NDC y points up and pixel y down, hence the opposite signs: on a 1920x1080 screen NDC (0, 0)
    // becomes (960, 540) and NDC y = 1 becomes row 0.
    return Vector3((ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, distance);
}

Ray Camera::ScreenPointToRay(const Vector2& pixel, const Vector2& screenSize) const
{
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const Matrix4 inverse = glm::inverse(ProjectionMatrix(aspect) * ViewMatrix());
    const Vector2 ndc(screenSize.x > 0.0f ? pixel.x / screenSize.x * 2.0f - 1.0f : 0.0f,
                      screenSize.y > 0.0f ? 1.0f - pixel.y / screenSize.y * 2.0f : 0.0f);
    // Unprojects the pixel at NDC depths -1 and 1, the near and far planes. The ray therefore
    // starts on the near plane, and the same steps serve perspective and orthographic views.
    const Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    const Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    const Vector3 from = Vector3(nearPoint) / nearPoint.w;
    const Vector3 to = Vector3(farPoint) / farPoint.w;
    return {from, glm::normalize(to - from)};
}

INK_REGISTER_COMPONENT(Camera)

} // namespace engine
