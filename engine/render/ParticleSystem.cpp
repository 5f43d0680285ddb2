/*
 * Runs a small CPU particle simulation whose live particles sit in one vector. Play, or the loop
 * part of Simulate, goes through Emit, which appends particles at the object's current position.
 * Update then ages, moves and compacts them once a frame, and Draw turns the survivors into a
 * scratch list handed to the renderer as one batch. Position, velocity and age are stored per
 * particle, while colour, size, gravity and lifetime are read from the fields each time, so
 * changing those also affects particles already in flight.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// Each system draws from its own generator so effects never shift the game's random sequence; seeds
// follow creation order, which keeps seeded headless runs repeatable.
std::uint32_t nextSeed = 0x9E3779B9u;
// At most this many particles are emitted in one frame by the loop, so a long hitch does not dump a cloud.
constexpr int kMaxLoopEmissionPerFrame = 64;

Vector4 Mix(const Color& a, const Color& b, float t)
{
    return glm::mix(Vector4(a.r, a.g, a.b, a.a), Vector4(b.r, b.g, b.b, b.a), t);
}
} // namespace

ParticleSystem::ParticleSystem()
{
    // Advancing the shared seed gives each new system a different start. The low bit is forced on
    // because an xorshift state of zero would stay zero for good.
    nextSeed = nextSeed * 1664525u + 1013904223u;
    randomState = nextSeed | 1u;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t)
{
    t.Field("burstCount", &ParticleSystem::burstCount)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("spread", &ParticleSystem::spread)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("additive", &ParticleSystem::additive)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loopRate", &ParticleSystem::loopRate)
        .Field("maxParticles", &ParticleSystem::maxParticles);
    t.Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Emit", &ParticleSystem::Emit)
        .Operation("Clear", &ParticleSystem::Clear);
}

float ParticleSystem::NextUnit()
{
    // xorshift32: tiny, fast and good enough for where a speck goes.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    // The top 24 bits fit a float exactly, so the result lies in 0 up to but not including 1.
    return static_cast<float>(randomState >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::OnEnable()
{
    if (playOnAwake)
    {
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    Clear();
}

void ParticleSystem::Play()
{
    // The debt is reset so a replay does not inherit a fraction from the previous run. Live
    // particles are kept and count against the room for the new burst.
    emitting = loopRate > 0.0f;
    emissionDebt = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop()
{
    emitting = false;
    emissionDebt = 0.0f;
}

void ParticleSystem::Clear()
{
    Stop();
    particles.clear();
}

void ParticleSystem::Emit(int n)
{
    // With maxParticles 256 and 250 alive, a request for 12 emits 6. The outer max covers a limit
    // lowered below the live count.
    const int room = std::max(0, maxParticles - static_cast<int>(particles.size()));
    n = std::min(n, room);
    if (n <= 0)
    {
        return;
    }
    const Transform& t = *transform();
    const Vector3 origin = t.position();
    const Quaternion rotation = t.rotation();
    // Directions are uniform over the spherical cap of the cone: cos(angle) uniform between cos(spread) and 1.
    const float cosSpread = std::cos(std::clamp(spread, 0.0f, 180.0f) * Mathf::Deg2Rad);
    const float speedLow = std::min(startSpeedMin, startSpeedMax);
    const float speedHigh = std::max(startSpeedMin, startSpeedMax);
    for (int i = 0; i < n; ++i)
    {
        // Spread 0 gives cosAngle 1, straight along local up; 90 covers the upper half and 180
        // reaches down to -1. The max below keeps rounding from putting a negative number under
        // the root.
        const float cosAngle = 1.0f - NextUnit() * (1.0f - cosSpread);
        const float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        const float turn = NextUnit() * 2.0f * Mathf::PI;
        const Vector3 local(sinAngle * std::cos(turn), cosAngle, sinAngle * std::sin(turn));
        const float speed = speedLow + (speedHigh - speedLow) * NextUnit();
        particles.push_back({origin, rotation * local * speed, 0.0f});
    }
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0.0f)
    {
        return;
    }
    // A negative lifetime counts as zero, which removes every particle at its first step.
    const float lifeSeconds = std::max(lifetime, 0.0f);
    std::size_t kept = 0;
    for (Live& p : particles)
    {
        p.age += dt;
        if (p.age >= lifeSeconds)
        {
            continue;
        }
        // Velocity changes before position, so this step's gravity already shows in this step's
        // move.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        // Survivors slide down in place and keep their order; kept never passes the particle being
        // read, so nothing unread is overwritten.
        particles[kept++] = p;
    }
    particles.resize(kept);

    if (emitting)
    {
        // At loopRate 25 and dt 0.1 the debt reaches 2.5: two are emitted and 0.5 carries over, so
        // the next step emits three. The whole due count is paid off even when the cap or a full
        // system drops some, so no backlog builds up. Emitting after the move loop leaves new
        // particles at age 0 until the next step.
        emissionDebt += loopRate * dt;
        const int due = static_cast<int>(emissionDebt);
        emissionDebt -= static_cast<float>(due);
        Emit(std::min(due, kMaxLoopEmissionPerFrame));
    }
}

void ParticleSystem::Update()
{
    Simulate(Time::deltaTime());
}

void ParticleSystem::Draw(DrawContext& context)
{
    if (particles.empty())
    {
        return;
    }
    // The small floor keeps the division below defined when lifetime is zero.
    const float lifeSeconds = std::max(lifetime, 1e-4f);
    drawScratch.clear();
    for (const Live& p : particles)
    {
        const float t = std::clamp(p.age / lifeSeconds, 0.0f, 1.0f);
        const Vector4 colour = Mix(startColor, endColor, t);
        const float size = startSize + (endSize - startSize) * t;
        if (colour.w <= 0.0f || size <= 0.0f)
        {
            continue;
        }
        drawScratch.push_back({p.position, size, colour});
    }
    context.renderer.DrawParticles(drawScratch, additive ? ParticleBlend::Additive : ParticleBlend::Alpha);
}

INK_REGISTER_COMPONENT(ParticleSystem)

} // namespace engine
