#pragma once
// A shooter prop of a set piece: a muzzle flash and a shot sound at its muzzle, and a health slider it wears
// down. A police shooter fires on its own at a steady interval drawn once; others fire when called.

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class AudioClip;
class AudioSource;
class Slider;
} // namespace engine

namespace game
{

class EnemyShoot : public engine::Behaviour
{
    INK_COMPONENT(EnemyShoot)
public:
    /// Seconds of game time before a police shooter's first shot.
    static constexpr float FirstShotDelay = 1.5f;
    /// A police shooter's interval is drawn once from this range (seconds of game time).
    static constexpr float MinShotInterval = 1.0f;
    static constexpr float MaxShotInterval = 2.0f;
    /// Seconds the muzzle effect's copy lives.
    static constexpr float ShootFXLifetime = 2.0f;

    /// Where the muzzle effect appears.
    engine::Ref<engine::Transform> MuzzlePoint;
    /// Template of the muzzle effect.
    engine::Prefab ShootFX;
    engine::AudioClip* SoundShoot = nullptr;
    engine::Ref<engine::AudioSource> Audio;
    /// Set: shoots on its own.
    bool isPolice = false;
    /// The health bar the shots wear down.
    engine::Ref<engine::Slider> opponent;
    /// Slider value each shot takes off.
    float damageToPolice = 0.2f;

    /// One shot.
    void Shoot();

    static void Reflect(engine::TypeBuilder<EnemyShoot>& t);

    void Start() override;
};

} // namespace game
