#pragma once
// A headless engine with the physics system, plus builders for the few objects the physics tests need
// (floors and walls, fighters, triggers) and a component that records every contact and trigger hook.

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine
{

/// Logs hook calls as "TriggerEnter:Other", "CollisionExit:Other" and keeps the last collision seen;
/// onTriggerEnter lets a test act from inside a hook.
class ContactProbe : public Behaviour
{
    INK_COMPONENT(ContactProbe)
public:
    std::vector<std::string> log;
    Collision lastCollision;
    std::function<void(Collider*)> onTriggerEnter;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    /// How many entries of the log are exactly `entry`.
    [[nodiscard]] int Count(const std::string& entry) const;
};

class PhysicsFixture : public ::testing::Test
{
protected:
    PhysicsFixture();
    ~PhysicsFixture() override;

    /// Runs whole frames of exactly one physics step each.
    void Steps(int count);
    /// A static box; `size` is its full edge lengths.
    GameObject* Block(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0);
    /// A static box trigger with a ContactProbe.
    GameObject* TriggerBox(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0);
    /// A fighter: root at the feet with a frozen-rotation Rigidbody and a 1.8 m capsule of radius 0.3.
    GameObject* Fighter(const std::string& name, const Vector3& feet, int layer = 0);
    /// The floor of every test: a 40 m wide slab whose top face is y = 0.
    GameObject* Floor();

    Engine engine;
};

} // namespace engine
