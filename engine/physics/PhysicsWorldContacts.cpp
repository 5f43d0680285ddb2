#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <tuple>

namespace engine
{
namespace
{
// A pair is its two ids and its kind: a body turned trigger while touching ends a collision and begins a
// trigger overlap with the same partner.
std::tuple<BodyId, BodyId, bool> Key(const ContactEvent& e)
{
    return {e.a, e.b, e.isTrigger};
}

ContactEvent Pair(const PhysicsBody& first, const PhysicsBody& second, bool isTrigger)
{
    const bool isOrdered = first.id < second.id;
    const PhysicsBody& a = isOrdered ? first : second;
    const PhysicsBody& b = isOrdered ? second : first;
    ContactEvent e;
    e.a = a.id;
    e.b = b.id;
    e.userA = a.user;
    e.userB = b.user;
    e.isTrigger = isTrigger;
    return e;
}

bool ByKey(const ContactEvent& x, const ContactEvent& y)
{
    return Key(x) < Key(y);
}
} // namespace

bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const bool isLayerPair = (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
                             (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    if (!isLayerPair)
    {
        return false;
    }
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* body0 = static_cast<const PhysicsBody*>(object0->getUserPointer());
    const auto* body1 = static_cast<const PhysicsBody*>(object1->getUserPointer());
    if (body0 == nullptr || body1 == nullptr)
    {
        return true;
    }
    return !body0->isTrigger && !body1->isTrigger && (body0->IsDynamic() || body1->IsDynamic()) &&
           !body0->SharesGroupWith(*body1);
}

void PhysicsWorld::Impl::CollectCollisions()
{
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const auto* body0 = static_cast<const PhysicsBody*>(manifold->getBody0()->getUserPointer());
        const auto* body1 = static_cast<const PhysicsBody*>(manifold->getBody1()->getUserPointer());
        if (body0 == nullptr || body1 == nullptr || body0->isTrigger || body1->isTrigger)
        {
            continue;
        }
        const int deepest = [manifold]
        {
            int best = -1;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const float distance = manifold->getContactPoint(p).getDistance();
                if (distance <= kTouchDistance &&
                    (best < 0 || distance < manifold->getContactPoint(best).getDistance()))
                {
                    best = p;
                }
            }
            return best;
        }();
        if (deepest < 0)
        {
            continue;
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        ContactEvent e = Pair(*body0, *body1, false);
        // Bullet's normal sits on body1 and points towards body0; ours points from b towards a.
        const float sign = e.a == body0->id ? 1.0f : -1.0f;
        // Halfway between the two surfaces: on the first step of a landing the bodies may overlap by a few
        // centimetres, and neither surface alone is where they meet.
        e.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        e.normal = ToGlm(point.m_normalWorldOnB) * sign;
        scratch.push_back(e);
    }
}

void PhysicsWorld::Impl::CollectTriggers()
{
    // Triggers are kept out of Bullet's pair cache (see PhysicsPairFilter), and static-static pairs never
    // enter it, so every trigger is tested here against whatever its bounds meet, static bodies included.
    for (PhysicsBody* trigger : triggers)
    {
        if (!trigger->isInWorld)
        {
            continue;
        }
        btRigidBody& rb = *trigger->rigidBody;
        btVector3 lo;
        btVector3 hi;
        trigger->shape->getAabb(rb.getWorldTransform(), lo, hi);
        candidates.clear();
        struct Collector : btBroadphaseAabbCallback
        {
            std::vector<btCollisionObject*>* out = nullptr;
            const btCollisionObject* self = nullptr;
            bool process(const btBroadphaseProxy* proxy) override
            {
                auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (object != self)
                {
                    out->push_back(object);
                }
                return true;
            }
        } collector;
        collector.out = &candidates;
        collector.self = &rb;
        broadphase->aabbTest(lo, hi, collector);
        for (btCollisionObject* candidate : candidates)
        {
            const auto* other = static_cast<const PhysicsBody*>(candidate->getUserPointer());
            if (other == nullptr || !matrix.Collides(trigger->layer, other->layer) || trigger->SharesGroupWith(*other))
            {
                continue;
            }
            // Two triggers meet each other twice in this loop; test the pair only from its lower id.
            if (other->isTrigger && other->id < trigger->id)
            {
                continue;
            }
            if (ShapesTouch(rb, *candidate))
            {
                scratch.push_back(Pair(*trigger, *other, true));
            }
        }
    }
}

void PhysicsWorld::Impl::UpdateContacts()
{
    scratch.clear();
    CollectCollisions();
    CollectTriggers();
    // A compound body gives one manifold per pair of touching parts; the first one found stands for the pair.
    std::stable_sort(scratch.begin(), scratch.end(), ByKey);
    scratch.erase(std::unique(scratch.begin(), scratch.end(),
                              [](const ContactEvent& x, const ContactEvent& y) { return Key(x) == Key(y); }),
                  scratch.end());

    enters.clear();
    exits.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < touching.size() || j < scratch.size())
    {
        if (j == scratch.size() || (i < touching.size() && Key(touching[i]) < Key(scratch[j])))
        {
            exits.push_back(touching[i++]);
        }
        else if (i == touching.size() || Key(scratch[j]) < Key(touching[i]))
        {
            enters.push_back(scratch[j++]);
        }
        else
        {
            ++i;
            ++j;
        }
    }
    touching.swap(scratch);
}

} // namespace engine
