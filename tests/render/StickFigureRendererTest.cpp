// Stick figures: the pose is drawn in the object's space, facing its forward, standing on its feet.

#include "RenderTestScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/StickFigureRenderer.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::test
{
namespace
{

// Checks the figure in a headless engine from two sides: the joint positions it reports and the
// meshes and outlines it puts into the frame's draw list. Joint positions can be read right after
// a transform or pose changes, but the draw list holds the last frame, so a test calls
// engine.Step() before looking at it. A pose comes from rest, from SetPose or from a driving
// Animator on the figure or a child, and in the last case the joints follow the animator's
// transform.
class StickFigureRendererTest : public RenderScene
{
protected:
    void SetUp() override { engine.CreateGameObject("Camera")->AddComponent<Camera>(); }
    StickFigureRenderer* AddFigure() { return engine.CreateGameObject("Fighter")->AddComponent<StickFigureRenderer>(); }
    // The parameter is spelled engine::Joint because this method hides the enum's plain name
    // inside the class; Joint::Head still works in the tests, since lookup before :: skips
    // functions. The result refers into the caller's array and must not outlive it.
    const Vector3& Joint(const std::array<Vector3, JointCount>& joints, engine::Joint j)
    {
        return joints[static_cast<std::size_t>(j)];
    }
};

TEST_F(StickFigureRendererTest, RestPoseStandsOnTheGroundFacingTheObjectsForward)
{
    StickFigureRenderer* figure = AddFigure();
    Transform& t = *figure->transform();
    // The offset makes world and local positions differ, so the checks below compare against x = 3
    // and z = 1 rather than zero.
    t.localPosition = {3.0f, 0.0f, 1.0f};
    auto joints = figure->JointWorldPositions();
    EXPECT_NEAR(Joint(joints, Joint::FootL).y, 0.04f, 1e-4f) << "ankles just above the ground";
    EXPECT_NEAR(Joint(joints, Joint::Head).y + figure->headRadius, 1.8f, 0.05f) << "a 1.8 m figure";
    EXPECT_GT(Joint(joints, Joint::HandR).x, 3.0f) << "its right is +X while it faces +Z";

    // A quarter turn about Y faces it along +X, so its right hand swings to -Z.
    t.localRotation = Quat::Euler(0.0f, 90.0f, 0.0f);
    // The array is a snapshot, so it has to be fetched again after each change to the transform.
    joints = figure->JointWorldPositions();
    EXPECT_LT(Joint(joints, Joint::HandR).z, 1.0f - 0.1f);
    EXPECT_NEAR(Joint(joints, Joint::HandR).x, 3.0f, 0.05f);

    // The object stands at y = 0, so doubling the scale doubles heights: the head joint goes from
    // 1.68 to 3.36.
    t.localScale = Vector3(2.0f);
    engine.Step();
    joints = figure->JointWorldPositions();
    EXPECT_NEAR(Joint(joints, Joint::Head).y, 2.0f * 1.68f, 0.01f) << "the figure scales with its object";
    const auto& meshes = Frame().meshes;
    // shape.x is compared with twice the limb radius, so a limb that grew longer but not thicker
    // would fail.
    const bool hasThickLimb = std::any_of(meshes.begin(), meshes.end(),
                                          [&](const MeshDraw& d)
                                          { return std::abs(d.instance.shape.x - 2.0f * figure->limbRadius) < 1e-5f; });
    EXPECT_TRUE(hasThickLimb) << "limbs keep their proportions when scaled";
}

TEST_F(StickFigureRendererTest, SetPoseMovesTheDrawnLimbs)
{
    StickFigureRenderer* figure = AddFigure();
    // Joints that are not set keep their rest rotation, which is why the left arm is expected to
    // hang.
    Pose raised;
    // Half a turn at the right shoulder swings the hanging arm straight up.
    raised.Rotation(Joint::ShoulderR) = glm::angleAxis(glm::pi<float>(), Vector3(0.0f, 0.0f, 1.0f));
    figure->SetPose(raised);
    const auto joints = figure->JointWorldPositions();
    EXPECT_GT(Joint(joints, Joint::HandR).y, Joint(joints, Joint::Head).y) << "hand above the head";
    EXPECT_LT(Joint(joints, Joint::HandL).y, Joint(joints, Joint::ShoulderL).y) << "the other arm still hangs";

    engine.Step();
    // The capsule of the forearm is centred between elbow and hand.
    const Vector3 forearm = (Joint(joints, Joint::ElbowR) + Joint(joints, Joint::HandR)) * 0.5f;
    const auto& meshes = Frame().meshes;
    // Column 3 of the model matrix is its translation, so this looks for a mesh centred on the
    // midpoint computed from the reported joints.
    const bool isDrawn =
        std::any_of(meshes.begin(), meshes.end(),
                    [&](const MeshDraw& d) { return glm::distance(Vector3(d.instance.model[3]), forearm) < 1e-4f; });
    EXPECT_TRUE(isDrawn);
}

TEST_F(StickFigureRendererTest, AnimatorOnAChildDrivesThePose)
{
    StickFigureRenderer* figure = AddFigure();
    figure->transform()->localPosition = {-2.0f, 0.0f, 0.0f};
    GameObject* model = engine.CreateGameObject("Model", figure->transform());
    // With the figure at x = -2 this puts the model at (-2, 0.5, 0) in the world. The height
    // offset tells the two spaces apart: the foot is at 0.54 in the animator's space but 0.04 in
    // the figure's own.
    model->transform().localPosition = {0.0f, 0.5f, 0.0f};
    auto* animator = model->AddComponent<Animator>();
    const AnimatorControllerLoad load = AnimatorController::Parse(
        R"({"parameters": [],
            "clips": [{"name": "Cheer", "length": 1.0, "loop": true, "joints": {"shoulder_r": [[0, 0, 0, 180]]}}],
            "states": [{"name": "Cheer", "clip": "Cheer"}]})",
        "cheer.json");
    ASSERT_TRUE(load) << load.error;
    animator->SetController(load.controller);
    // Runs the animator, so the clip's pose is in place before the joints are read, and fills the
    // draw list checked at the end.
    engine.Step();

    ASSERT_EQ(figure->DrivingAnimator(), animator);
    const auto joints = figure->JointWorldPositions();
    EXPECT_GT(Joint(joints, Joint::HandR).y, Joint(joints, Joint::Head).y) << "the clip's raised arm";
    EXPECT_NEAR(Joint(joints, Joint::FootL).y, 0.5f + 0.04f, 1e-3f) << "drawn in the animator's space";
    EXPECT_NEAR(Joint(joints, Joint::Pelvis).x, -2.0f, 1e-3f);
    const Vector3 forearm = (Joint(joints, Joint::ElbowR) + Joint(joints, Joint::HandR)) * 0.5f;
    const auto& meshes = Frame().meshes;
    EXPECT_TRUE(std::any_of(meshes.begin(), meshes.end(),
                            [&](const MeshDraw& d)
                            { return glm::distance(Vector3(d.instance.model[3]), forearm) < 1e-3f; }));
}

TEST_F(StickFigureRendererTest, TheDrivingAnimatorFollowsAnimatorsComingAndGoing)
{
    StickFigureRenderer* figure = AddFigure();
    GameObject& body = *figure->gameObject();
    const AnimatorControllerLoad load = AnimatorController::Parse(
        R"({"parameters": [], "clips": [{"name": "Still", "length": 1.0}], "states": [{"name": "Still", "clip": "Still"}]})",
        "still.json");
    ASSERT_TRUE(load) << load.error;
    // All animators made here share one controller, so they differ just in their object and in the
    // order they were added.
    const auto animate = [&](GameObject& on)
    {
        auto* animator = on.AddComponent<Animator>();
        animator->SetController(load.controller);
        return animator;
    };
    EXPECT_EQ(figure->DrivingAnimator(), nullptr);
    GameObject* model = engine.CreateGameObject("Model", figure->transform());
    Animator* onChild = animate(*model);
    EXPECT_EQ(figure->DrivingAnimator(), onChild) << "a child's animator while the figure has none";
    Animator* own = animate(body);
    EXPECT_EQ(figure->DrivingAnimator(), own) << "its own comes first";
    engine.Destroy(own);
    // Checked before the next Step, so the lookup has to pass over an animator as soon as its
    // destruction is requested and fall back to the child's.
    EXPECT_EQ(figure->DrivingAnimator(), onChild) << "one being destroyed no longer drives";
    engine.Step();
    Animator* second = animate(body);
    EXPECT_EQ(figure->DrivingAnimator(), second) << "a new one added after the first went";
    // This one gets no controller; it sits on the same object as `second`, so the order of adding
    // decides between them.
    body.AddComponent<Animator>();
    EXPECT_EQ(figure->DrivingAnimator(), second) << "a later one stays behind the first";
    // The child's animator still exists, yet it must not take over for an inactive figure.
    body.SetActive(false);
    EXPECT_EQ(figure->DrivingAnimator(), nullptr) << "none while the figure is inactive";
}

TEST_F(StickFigureRendererTest, OutlineCanBeSwitchedOff)
{
    StickFigureRenderer* figure = AddFigure();
    // The same figure is drawn twice, so the second pass also shows that a changed flag takes
    // effect on the next Step.
    for (const bool outline : {true, false})
    {
        figure->outline = outline;
        engine.Step();
        // A tree of JointCount joints has JointCount - 1 bones, and the head adds one more mesh.
        // The equality is exact because the scene holds nothing but the camera and this figure.
        EXPECT_EQ(Frame().meshes.size(), static_cast<std::size_t>(JointCount)) << "every bone and the head";
        EXPECT_EQ(Frame().outlines.size(), outline ? Frame().meshes.size() : 0u) << "outline " << outline;
    }
}

} // namespace
} // namespace engine::test
