#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cstdint>

namespace engine
{
namespace
{
// Manifolds per chunk when looking for each one's deepest point.
constexpr int kManifoldsPerChunk = 256;
// Below this many events one thread sorts them faster than four can share the work.
constexpr int kMinEventsToSplitSort = 1024;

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
    // Each manifold's event (its deepest touching point) reads every contact of the step: in a crowd over the
    // workers, into a place per manifold, then gathered in the manifolds' order. One thread adds them as it
    // goes, in the same order.
    const int manifoldCount = dispatcher->getNumManifolds();
    const bool isSplit = workers && isCrowdStep;
    manifoldEvents.resize(isSplit ? static_cast<std::size_t>(manifoldCount) : 1);
    const auto findDeepest = [&](int begin, int end, int /*worker*/)
    {
        for (int i = begin; i < end; ++i)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
            // The points first: a manifold none of whose points touches needs its bodies not read at all.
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
            const PhysicsBody* body0 = nullptr;
            const PhysicsBody* body1 = nullptr;
            if (best >= 0)
            {
                body0 = static_cast<const PhysicsBody*>(manifold->getBody0()->getUserPointer());
                body1 = static_cast<const PhysicsBody*>(manifold->getBody1()->getUserPointer());
                if (body0 == nullptr || body1 == nullptr || body0->isTrigger || body1->isTrigger)
                {
                    best = -1;
                }
            }
            ManifoldEvent& out = manifoldEvents[isSplit ? static_cast<std::size_t>(i) : 0];
            out.isTouching = best >= 0;
            if (!out.isTouching)
            {
                continue;
            }
            const btManifoldPoint& point = manifold->getContactPoint(best);
            ContactEvent& e = out.event;
            e = Pair(*body0, *body1, false);
            // Bullet's normal sits on body1 and points towards body0; ours points from b towards a.
            const float sign = e.a == body0->id ? 1.0f : -1.0f;
            // Halfway between the two surfaces: on the first step of a landing the bodies may overlap by a few
            // centimetres, and neither surface alone is where they meet.
            e.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            e.normal = ToGlm(point.m_normalWorldOnB) * sign;
            if (!isSplit)
            {
                scratch.push_back(e);
            }
        }
    };
    if (!isSplit)
    {
        findDeepest(0, manifoldCount, 0);
        return;
    }
    workers->ParallelFor(manifoldCount, kManifoldsPerChunk, findDeepest);
    for (const ManifoldEvent& m : manifoldEvents)
    {
        if (m.isTouching)
        {
            scratch.push_back(m.event);
        }
    }
}

bool PhysicsWorld::Impl::SortScratch()
{
    // Sorting small keys and moving each event once is several times cheaper than sorting the events. The
    // index in the key keeps events of one pair in the order they were found, and makes every key unique,
    // so the order does not depend on how the sort is split.
    // A key is the pair's two ids, its kind (a body turned trigger while touching ends a collision and begins
    // a trigger overlap with the same partner) and the event's place in `scratch`.
    const auto keyOf = [this](std::size_t i)
    {
        const ContactEvent& e = scratch[i];
        const std::uint64_t pair = (static_cast<std::uint64_t>(e.a) << 32) | e.b;
        return std::pair<std::uint64_t, std::uint64_t>(pair,
                                                       (static_cast<std::uint64_t>(e.isTrigger ? 1 : 0) << 32) | i);
    };
    sortKeys.clear();
    // From one step to the next the same pairs are mostly found in the same places, so the keys are first
    // laid out in the order that sorted the last step's. The keys are unique, so when that order is already
    // rising it is the sorted one, and no sort is needed.
    bool isSorted = lastOrder.size() == scratch.size();
    if (isSorted)
    {
        for (std::uint32_t from : lastOrder)
        {
            sortKeys.push_back(keyOf(from));
            isSorted = isSorted && (sortKeys.size() == 1 || sortKeys[sortKeys.size() - 2] < sortKeys.back());
        }
    }
    else
    {
        for (std::size_t i = 0; i < scratch.size(); ++i)
        {
            sortKeys.push_back(keyOf(i));
        }
    }
    const int count = static_cast<int>(sortKeys.size());
    if (!isSorted && (!workers || count < kMinEventsToSplitSort))
    {
        std::sort(sortKeys.begin(), sortKeys.end());
    }
    else if (!isSorted)
    {
        // Four quarters sorted at once, merged in pairs at once, then the two halves.
        const auto cut = [this, count](int part)
        { return sortKeys.begin() + static_cast<std::ptrdiff_t>(count) * part / 4; };
        workers->ParallelFor(4, 1,
                             [&](int begin, int end, int /*worker*/)
                             {
                                 for (int part = begin; part < end; ++part)
                                 {
                                     std::sort(cut(part), cut(part + 1));
                                 }
                             });
        sortSpare.resize(sortKeys.size());
        workers->ParallelFor(2, 1,
                             [&](int begin, int end, int /*worker*/)
                             {
                                 for (int half = begin; half < end; ++half)
                                 {
                                     std::merge(cut(2 * half), cut(2 * half + 1), cut(2 * half + 1), cut(2 * half + 2),
                                                sortSpare.begin() + (cut(2 * half) - sortKeys.begin()));
                                 }
                             });
        const auto middle = sortSpare.begin() + (cut(2) - sortKeys.begin());
        std::merge(sortSpare.begin(), middle, middle, sortSpare.end(), sortKeys.begin());
    }
    lastOrder.resize(sortKeys.size());
    for (std::size_t i = 0; i < sortKeys.size(); ++i)
    {
        lastOrder[i] = static_cast<std::uint32_t>(sortKeys[i].second & 0xffffffffull);
    }
    if (workers && count >= kMinEventsToSplitSort)
    {
        // Each event copied once into its sorted place over the workers, then the lists swapped.
        sorted.resize(scratch.size());
        workers->ParallelFor(count, kManifoldsPerChunk,
                             [&](int begin, int end, int /*worker*/)
                             {
                                 for (int i = begin; i < end; ++i)
                                 {
                                     sorted[static_cast<std::size_t>(i)] =
                                         scratch[sortKeys[static_cast<std::size_t>(i)].second & 0xffffffffull];
                                 }
                             });
        scratch.swap(sorted);
        return true;
    }
    return false;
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
        // Tested as the walk finds them, in the order Bullet's own box test would list them.
        ForEachLeaf(lo, hi,
                    [&](const btDbvtNode* leaf)
                    {
                        auto* candidate = static_cast<btCollisionObject*>(
                            static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
                        const auto* other = static_cast<const PhysicsBody*>(candidate->getUserPointer());
                        if (candidate == &rb || other == nullptr || !matrix.Collides(trigger->layer, other->layer) ||
                            trigger->SharesGroupWith(*other))
                        {
                            return true;
                        }
                        // Two triggers meet each other twice in this loop; test the pair only from its lower id.
                        if (other->isTrigger && other->id < trigger->id)
                        {
                            return true;
                        }
                        if (ShapesTouch(rb, *candidate))
                        {
                            scratch.push_back(Pair(*trigger, *other, true));
                        }
                        return true;
                    });
    }
}

void PhysicsWorld::Impl::UpdateContacts()
{
    scratch.clear();
    CollectCollisions();
    CollectTriggers();
    const bool isPlaced = SortScratch();
    const auto at = [&](std::size_t j) -> const ContactEvent&
    { return scratch[isPlaced ? j : static_cast<std::size_t>(sortKeys[j].second & 0xffffffffull)]; };
    const auto sortedKey = [&](std::size_t j) { return std::pair(sortKeys[j].first, sortKeys[j].second >> 32); };
    const auto touchingKey = [&](std::size_t i)
    {
        const ContactEvent& e = touching[i];
        return std::pair((static_cast<std::uint64_t>(e.a) << 32) | e.b,
                         static_cast<std::uint64_t>(e.isTrigger ? 1 : 0));
    };

    // One pass over the sorted events and the last step's touching pairs makes both lists and the new
    // touching one. A compound body gives one manifold per pair of touching parts; the first one found
    // stands for the pair (it sorts first among its equals).
    enters.clear();
    exits.clear();
    sorted.clear();
    const std::size_t count = sortKeys.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < touching.size() || j < count)
    {
        if (j < count && j > 0 && sortedKey(j) == sortedKey(j - 1))
        {
            ++j;
            continue;
        }
        if (j == count || (i < touching.size() && touchingKey(i) < sortedKey(j)))
        {
            exits.push_back(touching[i++]);
        }
        else if (i == touching.size() || sortedKey(j) < touchingKey(i))
        {
            enters.push_back(at(j));
            sorted.push_back(at(j++));
        }
        else
        {
            sorted.push_back(at(j++));
            ++i;
        }
    }
    touching.swap(sorted);
}

} // namespace engine
