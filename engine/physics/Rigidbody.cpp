/*
 * Connects a game object's mass, velocity and movement requests to its body in the physics world.
 * Enabling registers the component with the physics system; disabling, destruction and the
 * destructor ask for its removal. Velocity calls go to the world while a body exists and otherwise
 * use stored values, whereas requested moves are only recorded here for the system to pick up.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"

#include <cmath>

namespace engine
{

INK_REGISTER_COMPONENT(Rigidbody)

namespace
{
bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Rigidbody::~Rigidbody()
{
    // Colliders keep a pointer to the rigidbody they were attached to; it must not outlive this one.
    if (isRegistered)
    {
        if (PhysicsSystem* system = System())
        {
            system->RemoveRigidbody(*this);
        }
    }
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t)
{
    t.Field("mass", &Rigidbody::mass);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
}

// Null when there is no engine or no physics system, so each caller checks the result before using
// it.
PhysicsSystem* Rigidbody::System() const
{
    return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr;
}

// Zero, negative, NaN and infinite masses all become kMinimumMass, so AddForce can divide by the
// result.
float Rigidbody::SimulatedMass() const
{
    return std::isfinite(mass) && mass > kMinimumMass ? mass : kMinimumMass;
}

Vector3 Rigidbody::velocity() const
{
    PhysicsSystem* system = System();
    return system != nullptr && body != kNoBody ? system->World().Velocity(body) : storedVelocity;
}

void Rigidbody::SetVelocity(const Vector3& value)
{
    if (!IsFinite(value))
    {
        return;
    }
    // Stored even when a body exists, so the value is there to read if the body is gone later.
    storedVelocity = value;
    if (PhysicsSystem* system = System(); system != nullptr && body != kNoBody)
    {
        system->World().SetVelocity(body, value);
    }
}

Vector3 Rigidbody::angularVelocity() const
{
    PhysicsSystem* system = System();
    return system != nullptr && body != kNoBody ? system->World().AngularVelocity(body) : storedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value)
{
    if (!IsFinite(value))
    {
        return;
    }
    storedAngularVelocity = freezeRotation ? Vector3(0.0f) : value;
    if (PhysicsSystem* system = System(); system != nullptr && body != kNoBody)
    {
        system->World().SetAngularVelocity(body, value);
    }
}

Vector3 Rigidbody::position() const
{
    return transform()->position();
}

Quaternion Rigidbody::rotation() const
{
    return transform()->rotation();
}

// Only records the target: position() keeps returning the transform's pose until the move is
// carried out, and a second request before then replaces the first.
void Rigidbody::MovePosition(const Vector3& value)
{
    if (IsFinite(value))
    {
        pendingPosition = value;
    }
}

void Rigidbody::MoveRotation(const Quaternion& value)
{
    if (std::isfinite(value.w) && glm::length(value) > 0.0f)
    {
        pendingRotation = glm::normalize(value);
    }
}

// Works by reading the velocity and writing it back, so repeated calls add up, with or without a
// body. On 2 kg, an Impulse of 10 adds 5 m/s at once, while a Force of 10 adds 5 times the fixed
// step.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (isKinematic || !IsFinite(force))
    {
        return;
    }
    const float step = Time::kFixedDeltaTime;
    Vector3 change{0.0f};
    switch (mode)
    {
    case ForceMode::Force:
        change = force / SimulatedMass() * step;
        break;
    case ForceMode::Acceleration:
        change = force * step;
        break;
    case ForceMode::Impulse:
        change = force / SimulatedMass();
        break;
    case ForceMode::VelocityChange:
        change = force;
        break;
    }
    SetVelocity(velocity() + change);
}

void Rigidbody::OnEnable()
{
    if (PhysicsSystem* system = System())
    {
        system->AddRigidbody(*this);
    }
}

void Rigidbody::OnDisable()
{
    if (PhysicsSystem* system = System())
    {
        system->RemoveRigidbody(*this);
    }
}

void Rigidbody::OnDestroy()
{
    if (PhysicsSystem* system = System())
    {
        system->RemoveRigidbody(*this);
    }
}

} // namespace engine
