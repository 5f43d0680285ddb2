/*
 * Builds the scenes for the physics tests and records what happens in them. The builders create an
 * object, set its layer and position, add its components and then sync transforms, so a query can
 * find it before the first step. Steps advances the engine, during which the probe's hooks fill
 * its log for the test to read afterwards.
 */
#include "PhysicsFixture.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_COMPONENT(ContactProbe)

void ContactProbe::OnTriggerEnter(Collider* other)
{
    // The entry is written before the handler runs, because the handler may destroy the other
    // object and its name could not be read any more.
    log.push_back("TriggerEnter:" + other->gameObject()->name);
    if (onTriggerEnter)
    {
        onTriggerEnter(other);
    }
}

void ContactProbe::OnTriggerExit(Collider* other)
{
    log.push_back("TriggerExit:" + other->gameObject()->name);
}

void ContactProbe::OnCollisionEnter(const Collision& collision)
{
    log.push_back("CollisionEnter:" + collision.gameObject->name);
    // Only an enter stores the collision, so after an exit lastCollision still describes the last
    // contact that began.
    lastCollision = collision;
}

void ContactProbe::OnCollisionExit(const Collision& collision)
{
    log.push_back("CollisionExit:" + collision.gameObject->name);
}

int ContactProbe::Count(const std::string& entry) const
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

PhysicsFixture::PhysicsFixture() : engine({.contentRoot = INK_CONTENT_DIR, .seed = 1}) {}

PhysicsFixture::~PhysicsFixture()
{
    // The layer table is shared state outside the engine object, so names or ignored pairs changed
    // by one test would otherwise reach the next.
    Layers::ResetDefaults();
}

void PhysicsFixture::Steps(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine.Frame(Time::kFixedDeltaTime);
    }
}

GameObject* PhysicsFixture::Block(const std::string& name, const Vector3& position, const Vector3& size, int layer)
{
    GameObject* go = engine.CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    go->AddComponent<BoxCollider>()->size = size;
    Physics::SyncTransforms();
    return go;
}

GameObject* PhysicsFixture::TriggerBox(const std::string& name, const Vector3& position, const Vector3& size, int layer)
{
    GameObject* go = engine.CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    go->AddComponent<ContactProbe>();
    Physics::SyncTransforms();
    return go;
}

GameObject* PhysicsFixture::Fighter(const std::string& name, const Vector3& feet, int layer)
{
    GameObject* go = engine.CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(feet);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 70.0f;
    rb->freezeRotation = true;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Half the height, so the capsule's lowest point lies at the object's origin, the feet.
    capsule->center = {0.0f, 0.9f, 0.0f};
    // Without friction, contact with a floor or another body doesn't drag on a velocity set by a
    // test.
    capsule->material.friction = 0.0f;
    go->AddComponent<ContactProbe>();
    Physics::SyncTransforms();
    return go;
}

GameObject* PhysicsFixture::Floor()
{
    // A slab 1 m thick centred at -0.5 has its top at 0.
    return Block("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
}

} // namespace engine
