#include "engine/render/JointAttachment.h"

#include "engine/anim/Joint.h"
#include "engine/anim/Pose.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/StickFigureRenderer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace
{
using engine::Vector3;

struct JointAttachmentTest : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine =
        std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});

    engine::StickFigureRenderer* figure = nullptr;
    engine::JointAttachment* hat = nullptr;

    void Build(const Vector3& figureScale, float headRadius, const char* joint = "head")
    {
        engine::GameObject* body = engine->CreateGameObject("Fighter");
        body->transform().localScale = figureScale;
        figure = body->AddComponent<engine::StickFigureRenderer>();
        figure->headRadius = headRadius;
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
    const float radius = 0.15f * 2.0f;
    EXPECT_NEAR(glm::length(t.position() - (head + neckUp * radius)), 0.0f, 1e-4f)
        << "an offset of one unit is one drawn head radius up the neck";
    EXPECT_NEAR(glm::dot(t.up(), neckUp), 1.0f, 1e-4f);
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
    engine::LogCapture log;
    Build({1.0f, 1.0f, 1.0f}, 0.13f, "tail");
    hat->transform()->SetPosition({9.0f, 9.0f, 9.0f});
    engine->StepFrames(3);
    EXPECT_EQ(hat->transform()->position(), Vector3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(log.Count("names no joint \"tail\""), 1);
}
} // namespace
