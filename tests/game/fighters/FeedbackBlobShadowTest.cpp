// The ground shadow under a bone: laid on the ground found below, growing with the bone's height, tilted
// with the ground, hidden when there is no ground within reach.

#include "FightersTestKit.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"
#include "game/fighters/SimpleBlobShadow.h"

#include <glm/gtc/epsilon.hpp>

namespace game
{
namespace
{

// The bone and its shadow are separate, unparented objects, so the shadow reaches the bone only
// through FollowBone. There is no ground until a test calls Ground, and each test places the bone
// before stepping.
struct FeedbackBlobShadow : fighterstest::FightersFixture
{
    engine::GameObject* bone = nullptr;
    engine::GameObject* shadowObject = nullptr;
    SimpleBlobShadow* shadow = nullptr;
    engine::BlobShadow* blob = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        bone = Create("Bone");
        shadowObject = Create("Shadow");
        blob = shadowObject->AddComponent<engine::BlobShadow>();
        shadow = shadowObject->AddComponent<SimpleBlobShadow>();
        shadow->FollowBone = &bone->transform();
        shadow->GroundLayerMask = engine::LayerMask::GetMask("Environment");
    }

    /// A 20 m wide slab whose top is at height y, tilted about z by degrees.
    engine::GameObject* Ground(float y, float tiltDegrees = 0.0f, const char* layer = "Environment")
    {
        engine::GameObject* g = Create("Ground");
        g->SetLayer(engine::LayerMask::NameToLayer(layer));
        // The box is 1 m thick and centred on its object, so half a metre down puts its top at y.
        // The tilt turns it about that centre: at 20 degrees the surface above the origin rises to
        // 0.5 / cos 20, about 0.53, or 3 cm above y.
        g->transform().SetPosition({0.0f, y - 0.5f, 0.0f});
        g->transform().SetRotation(engine::Quat::Euler(0.0f, 0.0f, tiltDegrees));
        g->AddComponent<engine::BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
        // Physics gets the new pose at once, so a ray cast before the next physics step already
        // meets the slab.
        engine::Physics::SyncTransforms();
        return g;
    }
};

TEST_F(FeedbackBlobShadow, GrowsWithTheBoneHeightAboveTheGround)
{
    Ground(0.0f);
    struct Case
    {
        float boneHeight;
        float yOffset;
        float scale;
    };
    // The expected scale is 1 plus half the bone's height: 0.2 gives 1.1, 4 gives 3 and 1 gives
    // 1.5. The last row shows that the offset lifts the blob without changing its size.
    for (const Case c : {Case{0.2f, 0.0f, 1.1f}, Case{4.0f, 0.0f, 3.0f}, Case{1.0f, 0.02f, 1.5f}})
    {
        SCOPED_TRACE(testing::Message() << "bone at " << c.boneHeight);
        bone->transform().SetPosition({1.5f, c.boneHeight, -0.5f});
        shadow->Yoffset = c.yOffset;
        engine->Step();
        EXPECT_TRUE(blob->enabled());
        EXPECT_TRUE(glm::all(
            glm::epsilonEqual(shadowObject->transform().position(), engine::Vector3(1.5f, c.yOffset, -0.5f), 1e-3f)));
        EXPECT_NEAR(shadowObject->transform().localScale.x, c.scale, 1e-3f);
        EXPECT_NEAR(shadowObject->transform().localScale.y, c.scale, 1e-3f);
    }
}

TEST_F(FeedbackBlobShadow, HidesWithoutGroundWithinReachAndShowsAgain)
{
    Ground(0.0f);
    // This slab's top is only 5.5 m below the bone, nearer than the real ground, so it would keep
    // the blob visible if the layer mask were ignored.
    Ground(5.0f, 0.0f, "Enemy");
    bone->transform().SetPosition({0.0f, 10.5f, 0.0f});
    engine->Step();
    EXPECT_FALSE(blob->enabled()) << "ground 10.5 m down is out of reach, and other layers do not count";
    bone->transform().SetPosition({0.0f, 2.0f, 0.0f});
    engine->Step();
    EXPECT_TRUE(blob->enabled());
}

TEST_F(FeedbackBlobShadow, GroundTakenAwayBetweenStepsIsMissedAtOnce)
{
    engine::GameObject* ground = Ground(0.0f);
    bone->transform().SetPosition({0.0f, 2.0f, 0.0f});
    engine->Step();
    ASSERT_TRUE(blob->enabled());
    auto* lateBlob = shadowObject->AddComponent<engine::BlobShadow>(); // after the shadow looked for renderers
    ground->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    const std::uint64_t steps = engine->SystemStepCount();
    // The collider is switched off without a physics step, so a ground hit remembered per step
    // would still look current here. The zero-length frame runs the shadow again and exposes that.
    engine->Frame(0.0f);
    ASSERT_EQ(engine->SystemStepCount(), steps) << "a frame of no time steps nothing";
    EXPECT_FALSE(blob->enabled()) << "the ray of a frame without a step meets the world as it is now";
    EXPECT_FALSE(lateBlob->enabled()) << "a renderer added later is hidden with the others";
}

TEST_F(FeedbackBlobShadow, TiltsWithTheGroundOnlyWhenAsked)
{
    Ground(0.0f, 20.0f);
    bone->transform().SetPosition({0.0f, 3.0f, 0.0f});
    engine->Step();
    const engine::Vector3 up = shadowObject->transform().up();
    EXPECT_NEAR(engine::Vec3::Angle(up, engine::Vec3::up), 20.0f, 0.5f) << "the blob lies on the slope";

    shadow->followTerrainRotation = false;
    // The tilt from the first step would otherwise stay on the object. Set upright by hand, it
    // must still be upright after a step over the same slope.
    shadowObject->transform().SetRotation(engine::Quat::identity);
    engine->Step();
    EXPECT_NEAR(engine::Vec3::Angle(shadowObject->transform().up(), engine::Vec3::up), 0.0f, 1e-3f);
}

} // namespace
} // namespace game
