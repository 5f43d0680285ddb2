/*
 * Turns a hit into an animation trigger, a sound, particles and a shove. Hit only stores the shove
 * in addForce; FixedUpdate gives it to the rigid body and clears it, so each stored shove is
 * applied at most once.
 */
#include "game/enemies/TrainingDummy.h"

#include "engine/physics/Rigidbody.h"
#include "game/fighters/GlobalAudioPlayer.h"

namespace game
{

void TrainingDummy::Reflect(engine::TypeBuilder<TrainingDummy>& t)
{
    t.Field("HitSound", &TrainingDummy::HitSound)
        .Field("Particles", &TrainingDummy::Particles)
        .Field("animator", &TrainingDummy::animator)
        .Field("addForce", &TrainingDummy::addForce);
}

INK_REGISTER_COMPONENT(TrainingDummy)

void TrainingDummy::Start()
{
    animator = GetComponent<engine::Animator>();
}

void TrainingDummy::Hit(const DamageObject& d)
{
    if (!animator)
    {
        return;
    }
    animator->SetTrigger("Hit");
    const engine::Vector3 here = transform()->position();
    GlobalAudioPlayer::PlaySFXAtPosition(HitSound, here);
    // Pushed away from the attacker: toward +x when it stands on the -x side.
    const float side = d.inflictor && d.inflictor->transform().position().x < here.x ? -1.0f : 1.0f;
    // With the attacker at x = 2, the dummy at x = 5 and a knockBackForce of 3, side is -1 and the
    // shove is (3, 0, 0). Without an inflictor side is 1, which pushes toward -x.
    addForce = engine::Vec3::right * side * -d.knockBackForce;
    for (const engine::Ref<engine::ParticleSystem>& particles : Particles)
    {
        if (particles)
        {
            particles->Play();
        }
    }
}

void TrainingDummy::FixedUpdate()
{
    if (addForce == engine::Vec3::zero)
    {
        return;
    }
    if (auto* body = GetComponent<engine::Rigidbody>())
    {
        body->SetVelocity(addForce);
    }
    addForce = engine::Vec3::zero;
}

} // namespace game
