/*
 * Turns an attack's hit into a sound, a one-time break and an optional removal. Hit works in a
 * fixed order: the sound, the isBroken gate, the broken version, the drop roll, the removal. Later
 * hits on a prop that stays therefore get no further than the sound.
 */
#include "game/enemies/BreakableObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/GlobalAudioPlayer.h"

namespace game
{

void BreakableObject::Reflect(engine::TypeBuilder<BreakableObject>& t)
{
    t.Field("hitSFX", &BreakableObject::hitSFX)
        .Field("destroyedGO", &BreakableObject::destroyedGO)
        .Field("orientToImpactDir", &BreakableObject::orientToImpactDir)
        .Field("spawnItem", &BreakableObject::spawnItem)
        .Field("spawnChance", &BreakableObject::spawnChance)
        .Field("destroyOnHit", &BreakableObject::destroyOnHit);
}

INK_REGISTER_COMPONENT(BreakableObject)

void BreakableObject::Start()
{
    // Attacks search for props on this layer.
    gameObject()->SetLayer(engine::LayerMask::NameToLayer("DestroyableObject"));
}

void BreakableObject::Hit(const DamageObject& d)
{
    const engine::Vector3 here = transform()->position();
    if (!hitSFX.empty())
    {
        GlobalAudioPlayer::PlaySFXAtPosition(hitSFX, here);
    }
    if (isBroken)
    {
        return;
    }
    // Set before anything is created, so a hit that arrives during the spawns already counts as a
    // repeat.
    isBroken = true;
    if (destroyedGO)
    {
        engine::Quaternion rotation = engine::Quat::identity;
        // Without an inflictor there is no direction to take, so the identity rotation stays.
        if (orientToImpactDir && d.inflictor)
        {
            const float away = engine::Mathf::Sign(d.inflictor->transform().position().x - here.x);
            rotation = engine::Quat::LookRotation({0.0f, 0.0f, away});
        }
        engine::Instantiate(destroyedGO, here, rotation);
    }
    if (spawnItem)
    {
        const int draw = engine::Random::Range(0, 100);
        // With a chance of 25 the draws 0 to 24 drop, 25 in 100; 100 always drops and 0 never
        // does.
        if (static_cast<float>(draw) < spawnChance)
        {
            if (engine::GameObject* item = engine::Instantiate(spawnItem, here, engine::Quat::identity))
            {
                if (auto* body = item->GetComponent<engine::Rigidbody>())
                {
                    body->SetVelocity({0.0f, DropUpSpeed, 0.0f});
                }
            }
        }
    }
    if (destroyOnHit)
    {
        engine::Destroy(gameObject());
    }
}

} // namespace game
