// Camera conventions: looking along local +Z with +X on the right, so a camera turned half a turn about Y
// shows world -X on the right; projection helpers that agree with what the renderer draws.

#include "RenderTestScene.h"

#include "engine/render/Camera.h"

namespace engine::test
{
namespace
{
// Both tests that need numbers lean on this size: its middle is (640, 360), and its 16:9 shape
// sets how wide the orthographic view is.
const Vector2 kScreen{1280.0f, 720.0f};

class CameraTest : public RenderScene
{
protected:
    // No parent is given, so the local position and rotation set here are also the world ones. The
    // euler angles are in degrees, and the tag is left alone, so a test has to set it before the
    // camera can count as main.
    Camera* AddCamera(const Vector3& position, const Vector3& euler)
    {
        GameObject* go = engine.CreateGameObject("Camera");
        go->transform().localPosition = position;
        go->transform().localRotation = Quat::Euler(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, HalfTurnCameraShowsWorldMinusXOnTheRight)
{
    // Half a turn about Y points the camera from z = 10 down world -Z, so (0, 1, 0) lies 10 units
    // straight ahead of it.
    Camera* camera = AddCamera({0.0f, 1.0f, 10.0f}, {0.0f, 180.0f, 0.0f});
    const auto centre = camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f}, kScreen);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 640.0f, 0.01f);
    EXPECT_NEAR(centre->y, 360.0f, 0.01f);
    EXPECT_NEAR(centre->z, 10.0f, 1e-4f) << "distance in front of the camera";

    const auto minusX = camera->WorldToScreenPoint({-2.0f, 2.0f, 0.0f}, kScreen);
    ASSERT_TRUE(minusX.has_value());
    EXPECT_GT(minusX->x, 640.0f) << "world -X is on the right";
    EXPECT_LT(minusX->y, 360.0f) << "higher points are nearer the top (y counts down)";
    EXPECT_FALSE(camera->WorldToScreenPoint({0.0f, 1.0f, 20.0f}, kScreen).has_value()) << "behind the camera";
}

TEST_F(CameraTest, ScreenRayPassesThroughTheProjectedPoint)
{
    for (const bool orthographic : {false, true})
    {
        Camera* camera = AddCamera({2.0f, 3.0f, -4.0f}, {20.0f, 30.0f, 0.0f});
        camera->orthographic = orthographic;
        // Built from the camera's own axes: 6 ahead, 1.5 right and 0.5 up. Being off centre both
        // ways, it exposes a swapped axis or a flipped sign that the middle of the screen would
        // hide.
        const Vector3 target = camera->transform()->position() + camera->transform()->forward() * 6.0f +
                               camera->transform()->right() * 1.5f + camera->transform()->up() * 0.5f;
        const auto pixel = camera->WorldToScreenPoint(target, kScreen);
        ASSERT_TRUE(pixel.has_value());
        const Ray ray = camera->ScreenPointToRay(Vector2(*pixel), kScreen);
        const Vector3 toTarget = target - ray.origin;
        // Taking away the part of toTarget that runs along the ray leaves the sideways gap, zero
        // when the ray meets the target. This holds only for a unit-length direction.
        const Vector3 miss = toTarget - ray.direction * glm::dot(toTarget, ray.direction);
        EXPECT_LT(glm::length(miss), 1e-3f) << (orthographic ? "orthographic" : "perspective");
        EXPECT_GT(pixel->x, 640.0f) << "a point to the camera's right is right of centre";
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight)
{
    Camera* camera = AddCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    camera->orthographic = true;
    camera->orthographicSize = 4.0f;
    const auto top = camera->WorldToScreenPoint({0.0f, 4.0f, 5.0f}, kScreen);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->y, 0.0f, 0.01f);
    // Half the width is the half height times the aspect: 4 * 1280 / 720 = 7.11 units, which lands
    // on x = 1280.
    const auto right = camera->WorldToScreenPoint({4.0f * kScreen.x / kScreen.y, 0.0f, 5.0f}, kScreen);
    EXPECT_NEAR(right->x, kScreen.x, 0.05f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera)
{
    Camera* untagged = AddCamera({}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* disabled = AddCamera({}, {});
    disabled->gameObject()->tag = "MainCamera";
    // This one is tagged and comes before the camera expected below, so it would be picked if the
    // enabled state were ignored.
    disabled->SetEnabled(false);
    Camera* main = AddCamera({}, {});
    main->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), main);
    EXPECT_NE(Camera::main(), untagged);
    untagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), untagged) << "tagged later, yet earlier in the scene";
    untagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), main) << "an inactive one does not count";
    main->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
} // namespace engine::test
