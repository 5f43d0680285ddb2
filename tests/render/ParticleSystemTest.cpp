// Particle systems: bursts, loop emission, motion under gravity, scaled time, and what a frame draws.

#include "RenderTestScene.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::test
{
namespace
{

class ParticleSystemTest : public RenderScene
{
protected:
    // The object is inactive while the component is added, so playOnAwake is already set when
    // activation reads it. With the default of false nothing plays yet, and a test can set its
    // fields before it calls Play.
    ParticleSystem* AddSystem(bool playOnAwake = false)
    {
        GameObject* go = engine.CreateGameObject("Effect");
        go->SetActive(false);
        auto* system = go->AddComponent<ParticleSystem>();
        system->playOnAwake = playOnAwake;
        go->SetActive(true);
        return system;
    }
};

TEST_F(ParticleSystemTest, BurstLivesForItsLifetime)
{
    ParticleSystem* sparks = AddSystem();
    sparks->burstCount = 10;
    sparks->lifetime = 0.5f;
    sparks->Play();
    EXPECT_EQ(sparks->particleCount(), 10);
    EXPECT_FALSE(sparks->isEmitting()) << "a burst without a loop rate does not keep emitting";
    sparks->Simulate(0.45f);
    EXPECT_EQ(sparks->particleCount(), 10);
    // The two steps add up to 0.55 s, just past the 0.5 s lifetime, while the first one stopped
    // short of it at 0.45 s.
    sparks->Simulate(0.1f);
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleSystemTest, LoopRateEmitsUntilStopped)
{
    ParticleSystem* glint = AddSystem();
    glint->burstCount = 0;
    glint->loopRate = 20.0f;
    // Ten seconds is far longer than the two seconds simulated below, so no particle dies and the
    // counts measure emission alone.
    glint->lifetime = 10.0f;
    glint->Play();
    // Twenty steps of 0.05 s make one second, and at 20 per second each step owes one particle.
    // The tolerance of one leaves room for rounding in the summed steps.
    for (int i = 0; i < 20; ++i)
    {
        glint->Simulate(0.05f);
    }
    EXPECT_NEAR(glint->particleCount(), 20, 1) << "20 per second for one second";
    glint->Stop();
    // The count is read after Stop and reused below, so the later checks hold whether the loop
    // gave 19, 20 or 21.
    const int stopped = glint->particleCount();
    glint->Simulate(1.0f);
    EXPECT_EQ(glint->particleCount(), stopped) << "live particles stay, no new ones come";

    // The cap is set relative to the live count, which leaves room for exactly 3 of the 50
    // requested.
    glint->maxParticles = stopped + 3;
    glint->Emit(50);
    EXPECT_EQ(glint->particleCount(), stopped + 3) << "emission beyond the cap is dropped";
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheConeAndFall)
{
    ParticleSystem* dust = AddSystem();
    dust->transform()->localPosition = {1.0f, 2.0f, 3.0f};
    // Tipped a quarter turn about Z, the system's up points along -X.
    dust->transform()->localRotation = Quat::Euler(0.0f, 0.0f, 90.0f);
    // Without spread each particle leaves exactly along the system's up axis, so its normalised
    // velocity can be compared with up().
    dust->spread = 0.0f;
    dust->startSpeedMin = 2.0f;
    dust->startSpeedMax = 3.0f;
    dust->gravity = 10.0f;
    dust->burstCount = 16;
    dust->Play();
    // Nothing has been simulated yet, so these are launch velocities that gravity has not changed.
    for (const ParticleSystem::Live& p : dust->Particles())
    {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        EXPECT_LT(glm::distance(p.velocity / speed, dust->transform()->up()), 1e-4f);
    }
    // This is a copy, because Simulate moves the live particles and a reference would show the new
    // state on both sides of the comparison.
    const ParticleSystem::Live before = dust->Particles().front();
    dust->Simulate(0.1f);
    const ParticleSystem::Live& after = dust->Particles().front();
    EXPECT_NEAR(after.velocity.y, before.velocity.y - 1.0f, 1e-4f) << "gravity pulls down at 10 m/s2";
    EXPECT_LT(after.position.x, before.position.x) << "it moves along the emission direction";

    // A wide spread scatters in every direction.
    dust->spread = 180.0f;
    // The first burst goes away here, so the check below sees only particles launched with the
    // wide spread.
    dust->Clear();
    // Speeds are 2 to 3, so a velocity of 0.5 along X is a low bar, and 200 particles make it all
    // but certain that both sides have one that passes.
    dust->burstCount = 200;
    dust->Play();
    const auto& all = dust->Particles();
    const bool goesBothWays = std::any_of(all.begin(), all.end(), [](const auto& p) { return p.velocity.x > 0.5f; }) &&
                              std::any_of(all.begin(), all.end(), [](const auto& p) { return p.velocity.x < -0.5f; });
    EXPECT_TRUE(goesBothWays);
}

TEST_F(ParticleSystemTest, SimulationFollowsScaledTime)
{
    ParticleSystem* sparks = AddSystem();
    sparks->burstCount = 4;
    sparks->lifetime = 0.2f;
    sparks->Play();
    const Vector3 start = sparks->Particles().front().position;
    Time::SetTimeScale(0.0f);
    // The engine steps the system here, instead of a direct Simulate call, so the time scale takes
    // effect on the way.
    engine.StepFrames(30);
    EXPECT_EQ(sparks->particleCount(), 4) << "a paused game freezes its particles";
    EXPECT_EQ(sparks->Particles().front().position, start);
    Time::SetTimeScale(1.0f);
    // The particles did not age while paused, so this step has to cover the whole 0.2 s lifetime
    // by itself.
    engine.StepSeconds(0.25f);
    EXPECT_EQ(sparks->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlaysOnActivationAndAnswersNamedMessages)
{
    ParticleSystem* hit = AddSystem(true);
    EXPECT_EQ(hit->particleCount(), hit->burstCount) << "playOnAwake bursts when the object becomes active";
    hit->gameObject()->SetActive(false);
    EXPECT_EQ(hit->particleCount(), 0) << "deactivation clears";
    hit->gameObject()->SetActive(true);
    EXPECT_EQ(hit->particleCount(), hit->burstCount) << "a pooled effect plays again when reused";

    // The burst from reactivation is removed first, so the count after the message is the 5
    // emitted ones alone.
    hit->Clear();
    hit->gameObject()->SendMessage("Emit", MessageArg(5));
    EXPECT_EQ(hit->particleCount(), 5);
    // Stop leaves the five particles alive and Play adds a burst on top of them, which gives the
    // sum checked below.
    hit->gameObject()->SendMessage("Stop");
    hit->gameObject()->SendMessage("Play");
    EXPECT_EQ(hit->particleCount(), 5 + hit->burstCount);
}

TEST_F(ParticleSystemTest, FrameDrawsParticlesFadingFromStartToEnd)
{
    engine.CreateGameObject("Camera")->AddComponent<Camera>();
    ParticleSystem* glint = AddSystem();
    glint->burstCount = 3;
    glint->lifetime = 1.0f;
    glint->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    glint->endColor = {1.0f, 0.0f, 0.0f, 0.0f};
    glint->startSize = 0.4f;
    glint->endSize = 0.0f;
    glint->additive = false;
    glint->Play();
    // Half of the one second lifetime gives the midpoints checked below: size 0.4 to 0 becomes
    // 0.2, and green and alpha, each 1 to 0, become 0.5.
    glint->Simulate(0.5f);
    // Rendering is called directly and no engine step runs in between, so the particles keep their
    // age of exactly 0.5 s.
    Render().OnRender();
    const FrameDrawList& frame = Frame();
    ASSERT_EQ(frame.particles.size(), 3u);
    ASSERT_EQ(frame.particleBatches.size(), 1u);
    EXPECT_EQ(frame.particleBatches[0].blend, ParticleBlend::Alpha);
    EXPECT_NEAR(frame.particles[0].positionSize.w, 0.2f, 1e-4f) << "half way from start to end size";
    EXPECT_NEAR(frame.particles[0].colour.y, 0.5f, 1e-4f);
    EXPECT_NEAR(frame.particles[0].colour.w, 0.5f, 1e-4f);
}

} // namespace
} // namespace engine::test
