/*
 * Turns the exits and enters found by the world into trigger and collision hooks on the components
 * of both objects. The world's lists are first copied into events held by Ref, so that handlers
 * can destroy objects freely. Each event is then delivered twice, once from each side, with the
 * normal and relative velocity turned to suit the receiver. Before each hook the receiver and the
 * other collider are checked again, since any earlier hook may have removed them.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <exception>

namespace engine
{
namespace
{
// One event of the step, held by handles: a handler may destroy or deactivate either side before the
// later deliveries run.
struct PendingEvent
{
    Ref<Collider> a;
    Ref<Collider> b;
    bool isTrigger = false;
    bool isEnter = false;
    Vector3 point{0.0f};
    Vector3 normal{0.0f}; ///< from b towards a
};

// Calls fn on every enabled component of an active object. The component list is copied first: a
// handler may add or destroy components.
template <class Fn> void Notify(GameObject* object, Fn&& fn)
{
    if (object == nullptr || object->IsDestroyPending() || !object->activeInHierarchy())
    {
        return;
    }
    std::vector<Ref<Component>> receivers;
    receivers.reserve(object->Components().size());
    for (const auto& component : object->Components())
    {
        receivers.emplace_back(component.get());
    }
    for (const Ref<Component>& receiver : receivers)
    {
        Component* c = receiver.get();
        // Checked right before the call rather than while copying, because a previous receiver may
        // have disabled or destroyed this one.
        if (c == nullptr || c->IsDestroyPending() || !c->isActiveAndEnabled())
        {
            continue;
        }
        // An exception is logged and ends only this hook, so the remaining components and events
        // still get their turn.
        try
        {
            fn(*c);
        }
        catch (const std::exception& e)
        {
            Log::Error("physics", "a contact or trigger hook of " + c->Type().name + " failed: " + e.what());
        }
    }
}
} // namespace

void PhysicsSystem::DeliverEvents()
{
    const std::vector<ContactEvent>& exits = world->Exits();
    const std::vector<ContactEvent>& enters = world->Enters();
    if (exits.empty() && enters.empty())
    {
        return;
    }
    // Leaving comes before arriving: a collider that moved from one trigger into another in one step
    // leaves the first before it enters the second.
    std::vector<PendingEvent> events;
    events.reserve(exits.size() + enters.size());
    for (const auto* list : {&exits, &enters})
    {
        for (const ContactEvent& e : *list)
        {
            // Every raw user pointer becomes a Ref here, before the first handler runs.
            events.push_back({static_cast<Collider*>(e.userA), static_cast<Collider*>(e.userB), e.isTrigger,
                              list == &enters, e.point, e.normal});
        }
    }

    const auto velocityOf = [](const Collider& c)
    {
        // Uses the velocity saved before the simulation, as the solver has already changed the
        // current one by now. Colliders without a simulated, non-kinematic rigidbody count as
        // standing still.
        const Rigidbody* rb = c.attached;
        return rb != nullptr && rb->body != kNoBody && !rb->appliedKinematic ? rb->velocityBeforeStep : Vector3(0.0f);
    };
    const auto seenFrom =
        [&velocityOf](const Collider& self, Collider& other, const Vector3& point, const Vector3& normal)
    {
        Collision collision;
        collision.collider = &other;
        collision.gameObject = other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        collision.transform = other.transform();
        collision.point = point;
        collision.normal = normal;
        // A box falling at (0, -5, 0) onto a static floor sees (0, 5, 0), and the floor sees (0,
        // -5, 0).
        collision.relativeVelocity = velocityOf(other) - velocityOf(self);
        return collision;
    };

    for (const PendingEvent& e : events)
    {
        for (int side = 0; side < 2; ++side)
        {
            const Ref<Collider>& selfRef = side == 0 ? e.a : e.b;
            const Ref<Collider>& otherRef = side == 0 ? e.b : e.a;
            Collider* self = selfRef.get();
            Collider* other = otherRef.get();
            // Both sides are needed for either delivery, so if the first side's handlers destroyed
            // one collider, the second side is not told.
            if (self == nullptr || other == nullptr)
            {
                break;
            }
            if (e.isTrigger)
            {
                Notify(self->gameObject(),
                       [&](Component& c)
                       {
                           // Looked up again for every component, since the one before it may have
                           // destroyed the other collider.
                           if (Collider* o = otherRef.get())
                           {
                               e.isEnter ? c.OnTriggerEnter(o) : c.OnTriggerExit(o);
                           }
                       });
                continue;
            }
            // The stored normal points from b to a, so flipping it for b makes it point towards
            // the receiver on both sides.
            const Collision collision = seenFrom(*self, *other, e.point, side == 0 ? e.normal : -e.normal);
            Notify(self->gameObject(),
                   [&](Component& c)
                   {
                       if (otherRef.get() != nullptr)
                       {
                           e.isEnter ? c.OnCollisionEnter(collision) : c.OnCollisionExit(collision);
                       }
                   });
        }
    }
}

} // namespace engine
