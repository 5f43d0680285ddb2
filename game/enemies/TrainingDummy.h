#pragma once
// A punching target for practice: it never fights back or loses health, it only reacts to every hit with
// its hit animation, a sound, a spray of particles and a shove away from the attacker.

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "game/fighters/DamageObject.h"
#include "game/fighters/IDamagable.h"

#include <string>
#include <vector>

namespace game
{

class TrainingDummy : public engine::Behaviour, public IDamagable<DamageObject>
{
    INK_COMPONENT(TrainingDummy)
public:
    /// Played at the dummy on every hit.
    std::string HitSound;
    /// All of them play on every hit.
    std::vector<engine::Ref<engine::ParticleSystem>> Particles;
    /// The animator of the dummy's own object, taken before the first frame; without it hits do nothing.
    engine::Ref<engine::Animator> animator;
    /// Velocity, m/s, the body is given at the next physics step; zero when none is waiting.
    engine::Vector3 addForce{0.0f};

    void Hit(const DamageObject& d) override;

    static void Reflect(engine::TypeBuilder<TrainingDummy>& t);

    void Start() override;
    void FixedUpdate() override;
};

} // namespace game
