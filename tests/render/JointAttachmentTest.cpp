/*
 * Checks that an attachment keeps its object on a named joint of the stick figure above it, in
 * position, direction and size. Each test puts an attachment on a child of the figure's object,
 * steps the engine and compares the child's world transform with the figure's world joints.
 * Attachments move only when a frame is built, so most tests turn on headless draw lists before
 * stepping, while one leaves them off to watch the catch-up. The last test works out the joint's
 * frame on its own for an animated figure and compares it frame by frame.
 */
#include "engine/render/JointAttachment.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Joint.h"
#include "engine/anim/Pose.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StickFigureRenderer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace
{
using engine::Vector3;

struct JointAttachmentTest : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine =
        std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});

    // Both pointers are null until Build runs. They point at components of objects created in the
    // engine above, so they are of use only while it lives.
    engine::StickFigureRenderer* figure = nullptr;
    engine::JointAttachment* hat = nullptr;

    // Worn things follow in drawn frames: these tests draw every (headless) frame.
    JointAttachmentTest() { engine->GetSystem<engine::RenderSystem>()->SetHeadlessDrawLists(true); }

    // Call this before Joint(), which reads the figure. The step at the end means the hat has
    // already been placed, or its bad joint name already reported, when this returns.
    void Build(const Vector3& figureScale, float headRadius, const char* joint = "head")
    {
        engine::GameObject* body = engine->CreateGameObject("Fighter");
        body->transform().localScale = figureScale;
        figure = body->AddComponent<engine::StickFigureRenderer>();
        figure->headRadius = headRadius;
        // The attachment is never handed the figure: sitting under the figure's object is the only
        // link between them.
        engine::GameObject* looks = engine->CreateGameObject("Looks", &body->transform());
        hat = looks->AddComponent<engine::JointAttachment>();
        hat->joint = joint;
        hat->sizeByHead = true;
        hat->offset = {0.0f, 1.0f, 0.0f};
        engine->Step();
    }

    [[nodiscard]] Vector3 Joint(engine::Joint j) const
    {
        return figure->JointWorldPositions()[static_cast<std::size_t>(engine::JointIndex(j))];
    }
};

TEST_F(JointAttachmentTest, SitsOnTheHeadTurnedAlongTheNeckAndSizedByTheHead)
{
    Build({2.0f, 2.0f, 2.0f}, 0.15f);
    const Vector3 head = Joint(engine::Joint::Head);
    const Vector3 neckUp = glm::normalize(head - Joint(engine::Joint::Neck));
    const engine::Transform& t = *hat->transform();
    // The drawn radius includes the figure's scale: 0.15 * 2 = 0.3. The offset of one unit
    // therefore ends 0.3 above the head joint.
    const float radius = 0.15f * 2.0f;
    EXPECT_NEAR(glm::length(t.position() - (head + neckUp * radius)), 0.0f, 1e-4f)
        << "an offset of one unit is one drawn head radius up the neck";
    EXPECT_NEAR(glm::dot(t.up(), neckUp), 1.0f, 1e-4f);
    // World scale is compared because the parent is already scaled by 2; a world 0.3 means a local
    // scale of 0.15.
    EXPECT_NEAR(t.lossyScale().y, radius, 1e-4f);
}

TEST_F(JointAttachmentTest, FollowsTheFigureWhenItMoves)
{
    Build({1.0f, 1.0f, 1.0f}, 0.13f);
    const Vector3 before = hat->transform()->position();
    figure->transform()->SetPosition({3.0f, 0.0f, -1.0f});
    engine->Step();
    EXPECT_NEAR(glm::length(hat->transform()->position() - (before + Vector3(3.0f, 0.0f, -1.0f))), 0.0f, 1e-4f);
}

TEST_F(JointAttachmentTest, AnUnknownJointIsReportedOnceAndPinsNothing)
{
    // Capturing has to start before Build, whose own step already meets the unknown name. The
    // single report is thus counted over four steps.
    engine::LogCapture log;
    Build({1.0f, 1.0f, 1.0f}, 0.13f, "tail");
    // A spot away from the figure, so being pinned to some fallback joint in the next three frames
    // would show.
    hat->transform()->SetPosition({9.0f, 9.0f, 9.0f});
    engine->StepFrames(3);
    EXPECT_EQ(hat->transform()->position(), Vector3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(log.Count("names no joint \"tail\""), 1);
}

TEST_F(JointAttachmentTest, ANewJointNameTakesEffect)
{
    Build({1.0f, 1.0f, 1.0f}, 0.13f);
    // Without head sizing or an offset, the hat's position should be the joint's alone.
    hat->sizeByHead = false;
    hat->offset = {0.0f, 0.0f, 0.0f};
    hat->joint = "hand_r";
    engine->Step();
    EXPECT_NEAR(glm::length(hat->transform()->position() - Joint(engine::Joint::HandR)), 0.0f, 1e-4f)
        << "the joint resolved first is not kept once the name changes";
    engine::LogCapture log;
    // Going from a good name to a bad one must still be reported, and only once over the two
    // frames.
    hat->joint = "tail";
    engine->StepFrames(2);
    EXPECT_EQ(log.Count("names no joint \"tail\""), 1);
}

TEST(JointAttachmentUndrawn, WaitsThroughFramesNobodyDrawsAndIsCaughtUpWhenAFrameIsBuilt)
{
    // This test makes its own engine because the fixture's constructor turns on the headless draw
    // lists that must stay off here.
    engine::Engine engine(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
    engine::GameObject* body = engine.CreateGameObject("Fighter");
    auto* figure = body->AddComponent<engine::StickFigureRenderer>();
    engine::GameObject* looks = engine.CreateGameObject("Looks", &body->transform());
    auto* hat = looks->AddComponent<engine::JointAttachment>();
    const Vector3 untouched(0.0f, 0.0f, 0.0f);
    engine.StepFrames(3);
    EXPECT_EQ(hat->transform()->localPosition, untouched) << "a headless frame nobody reads moves no hat";
    auto* render = engine.GetSystem<engine::RenderSystem>();
    // If frames were already being built, the read below would prove nothing about catching up.
    ASSERT_FALSE(render->DrawsFrames());
    (void)render->LastFrame(); // reading a frame builds the skipped one, hats first
    const Vector3 head =
        figure->JointWorldPositions()[static_cast<std::size_t>(engine::JointIndex(engine::Joint::Head))];
    // The joint and offset were left at their defaults, so this also expects those to mean the
    // head with no offset.
    EXPECT_NEAR(glm::length(hat->transform()->position() - head), 0.0f, 1e-4f);
    EXPECT_TRUE(render->DrawsFrames()) << "and from then on every frame is built, so the hat follows in each";
    body->transform().SetPosition({2.0f, 0.0f, 0.0f});
    engine.Step();
    EXPECT_NEAR(glm::length(hat->transform()->position() - (head + Vector3(2.0f, 0.0f, 0.0f))), 0.0f, 1e-4f);
}

// A fighter as the templates build it: a body, a model with the animator and the figure, the looks under it.
// Every case is checked against the joint's world frame worked out from the figure's world joints.
struct AnimatedAttachmentCase
{
    const char* what;
    Vector3 bodyScale;
    Vector3 modelScale;
    bool sizeByHead;
    const char* joint;
};

TEST(JointAttachmentAnimated, SitsOnTheJointOfTheAnimatedFigureInEveryFrame)
{
    const AnimatedAttachmentCase cases[] = {
        {"unit scale", {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, false, "head"},
        {"scaled up, sized by the head", {1.5f, 1.5f, 1.5f}, {1.2f, 1.2f, 1.2f}, true, "head"},
        {"a hand", {0.8f, 0.8f, 0.8f}, {1.0f, 1.0f, 1.0f}, true, "hand_l"},
        {"squashed body: the general path", {1.0f, 0.7f, 1.3f}, {1.0f, 1.0f, 1.0f}, false, "head"},
        {"the pelvis, which has no parent", {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, false, "pelvis"},
    };
    for (const AnimatedAttachmentCase& c : cases)
    {
        // A new engine for each case keeps the animator state and objects of one from reaching the
        // next.
        engine::Engine engine(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        engine.GetSystem<engine::RenderSystem>()->SetHeadlessDrawLists(true);
        engine::GameObject* body = engine.CreateGameObject("Fighter");
        body->transform().localScale = c.bodyScale;
        // Together with the model's quarter turn this gives a yaw of 220 degrees, so mixing up
        // local and world axes cannot pass unnoticed.
        body->transform().localRotation = engine::Quat::Euler({0.0f, 130.0f, 0.0f});
        body->transform().localPosition = {2.0f, 0.5f, -1.0f};
        engine::GameObject* model = engine.CreateGameObject("Model", &body->transform());
        model->transform().localScale = c.modelScale;
        model->transform().localRotation = engine::Quat::Euler({0.0f, 90.0f, 0.0f});
        auto* animator = model->AddComponent<engine::Animator>();
        animator->controller = "Fighter";
        auto* figure = model->AddComponent<engine::StickFigureRenderer>();
        engine::GameObject* looks = engine.CreateGameObject("Looks", &model->transform());
        auto* hat = looks->AddComponent<engine::JointAttachment>();
        hat->joint = c.joint;
        hat->sizeByHead = c.sizeByHead;
        hat->offset = {0.1f, 0.5f, 0.2f};
        // Dereferenced without a check, so every row in the table has to name a real joint.
        const engine::Joint joint = *engine::FindJoint(c.joint);
        const int index = engine::JointIndex(joint);
        const int parentIndex = engine::JointParents[static_cast<std::size_t>(index)];
        // The punch moves the joints from frame to frame, so a hat placed from an earlier pose
        // would be caught.
        animator->SetTrigger("Punch1");
        for (int frame = 0; frame < 20; ++frame)
        {
            engine.Step();
            const auto joints = figure->JointWorldPositions();
            const Vector3 at = joints[static_cast<std::size_t>(index)];
            const engine::Quaternion bodyTurn = model->transform().rotation();
            // Up runs along the bone from the parent joint. A negative parent index means there is
            // no such bone, and the model's own up stands in.
            const Vector3 up = parentIndex >= 0 ? glm::normalize(at - joints[static_cast<std::size_t>(parentIndex)])
                                                : bodyTurn * engine::Vec3::up;
            // Up leans with the bone and need not be square to the model's forward, so the cross
            // product is normalised. Forward then needs no normalising, as right and up are
            // perpendicular unit vectors.
            const Vector3 right = glm::normalize(glm::cross(up, bodyTurn * engine::Vec3::forward));
            const Vector3 forward = glm::cross(right, up);
            // Without head sizing the offset is measured in the model's world Y scale: on the
            // squashed body that is 0.7, so an offset of 0.5 up becomes 0.35.
            const float unit = c.sizeByHead ? figure->DrawnHeadRadius() : std::abs(model->transform().lossyScale().y);
            const Vector3 expected = at + (right * hat->offset.x + up * hat->offset.y + forward * hat->offset.z) * unit;
            const engine::Transform& t = *hat->transform();
            const std::string where = std::string(c.what) + ", frame " + std::to_string(frame);
            EXPECT_NEAR(glm::length(t.position() - expected), 0.0f, 1e-4f) << where;
            EXPECT_NEAR(glm::dot(t.up(), up), 1.0f, 1e-5f) << where;
            EXPECT_NEAR(glm::dot(t.forward(), forward), 1.0f, 1e-5f) << where;
            if (c.sizeByHead)
            {
                EXPECT_NEAR(t.lossyScale().y, unit, 1e-5f) << where;
            }
        }
    }
}
} // namespace
