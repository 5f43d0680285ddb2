/*
 * Fires shots for a set-piece prop: Start schedules Shoot by name when isPolice is set, the scene
 * can call the same Shoot as an operation, and a shot may spawn an effect, lower the opponent
 * slider and play a sound.
 */
#include "game/level/EnemyShoot.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/ui/Slider.h"

namespace game
{

void EnemyShoot::Start()
{
    if (isPolice)
    {
        // The interval is drawn here and then kept: with 1.4 drawn, shots come at 1.5, 2.9 and 4.3
        // seconds.
        InvokeRepeating("Shoot", FirstShotDelay, engine::Random::Range(MinShotInterval, MaxShotInterval));
    }
}

void EnemyShoot::Shoot()
{
    // Each piece is skipped on its own when the scene leaves it unset.
    if (ShootFX.valid())
    {
        if (MuzzlePoint)
        {
            if (engine::GameObject* fx = engine::Instantiate(ShootFX, MuzzlePoint->position(), engine::Quat::identity))
            {
                // Without this timed removal, effect copies would pile up as the shooter keeps
                // firing.
                engine::Destroy(fx, ShootFXLifetime);
            }
        }
        if (opponent)
        {
            opponent->SetValue(opponent->value() - damageToPolice);
        }
    }
    if (Audio && SoundShoot != nullptr)
    {
        Audio->PlayOneShot(SoundShoot);
    }
}

void EnemyShoot::Reflect(engine::TypeBuilder<EnemyShoot>& t)
{
    t.Field("MuzzlePoint", &EnemyShoot::MuzzlePoint)
        .Field("ShootFX", &EnemyShoot::ShootFX)
        .Field("SoundShoot", &EnemyShoot::SoundShoot)
        .Field("Audio", &EnemyShoot::Audio)
        .Field("isPolice", &EnemyShoot::isPolice)
        .Field("opponent", &EnemyShoot::opponent)
        .Field("damageToPolice", &EnemyShoot::damageToPolice)
        .Operation("Shoot", &EnemyShoot::Shoot);
}

INK_REGISTER_COMPONENT(EnemyShoot)

} // namespace game
