#pragma once
// Short-lived camera-facing specks for hit sparks, landing dust and pickup glints. Play emits a burst and,
// with a loop rate, keeps emitting until Stop. Particles leave the object's position inside a cone around
// its up axis, then fly on in world space under gravity, fading from the start to the end colour and size
// over their lifetime. Simulated in Update with scaled time, so slow motion slows them and a pause freezes
// them.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace engine
{

class ParticleSystem : public Drawable
{
    INK_COMPONENT(ParticleSystem)
public:
    int burstCount = 12;        ///< particles emitted at once by Play
    float lifetime = 0.5f;      ///< seconds each particle lives
    float startSpeedMin = 2.0f; ///< metres per second, picked uniformly per particle
    float startSpeedMax = 4.0f;
    float spread = 180.0f; ///< half-angle in degrees of the emission cone around the object's up (180: all ways)
    float gravity = 0.0f;  ///< downward acceleration in metres per second squared
    Color startColor{1.0f, 0.85f, 0.4f, 1.0f};
    Color endColor{1.0f, 0.4f, 0.1f, 0.0f};
    float startSize = 0.15f; ///< edge length in metres
    float endSize = 0.05f;
    bool additive = true;    ///< glowing sparks; off blends normally (dust)
    bool playOnAwake = true; ///< plays each time the object becomes active
    float loopRate = 0.0f;   ///< particles per second emitted while playing; 0 for a single burst
    int maxParticles = 256;  ///< emission beyond this many live particles is dropped

    struct Live
    {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;
    };

    ParticleSystem();
    static void Reflect(TypeBuilder<ParticleSystem>& t);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(DrawContext& context) override;

    /// Emits a burst of burstCount and starts the loop emission when loopRate is above 0.
    void Play();
    /// Ends the loop emission; live particles finish their lives.
    void Stop();
    /// Emits n particles now (up to maxParticles alive).
    void Emit(int n);
    /// Removes every live particle and stops.
    void Clear();
    /// Advances the simulation by dt seconds of game time (Update does this with the frame's delta).
    void Simulate(float dt);

    [[nodiscard]] bool isEmitting() const { return emitting; }
    /// Emitting, or particles still alive.
    [[nodiscard]] bool isPlaying() const { return emitting || !particles.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles.size()); }
    [[nodiscard]] const std::vector<Live>& Particles() const { return particles; }

private:
    [[nodiscard]] float NextUnit();

    std::vector<Live> particles;
    std::vector<Particle> drawScratch;
    float emissionDebt = 0.0f; ///< fraction of a particle owed by the loop emission
    bool emitting = false;
    std::uint32_t randomState;
};

} // namespace engine
