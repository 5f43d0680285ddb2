#include "engine/physics/PhysicsDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace engine
{
namespace
{
// Pairs per chunk: small enough to balance a crowd over four workers, large enough that claiming a chunk
// costs nothing next to its contact tests.
constexpr int kPairsPerChunk = 32;
// Below this many pairs the contact tests take less time than waking the workers.
constexpr int kMinPairsForWorkers = 256;

// The two bodies' broadphase ids (handed out in creation order), then, for the several manifolds of one
// pair of compound bodies, which child shapes met. Manifolds without contacts give the solver nothing, so
// their place among equals does not matter.
std::tuple<int, int, int, int> ManifoldKey(const btPersistentManifold* manifold)
{
    const btBroadphaseProxy* p0 = manifold->getBody0()->getBroadphaseHandle();
    const btBroadphaseProxy* p1 = manifold->getBody1()->getBroadphaseHandle();
    const int a = p0 != nullptr ? p0->m_uniqueId : -1;
    const int b = p1 != nullptr ? p1->m_uniqueId : -1;
    int child0 = -1;
    int child1 = -1;
    if (manifold->getNumContacts() > 0)
    {
        const btManifoldPoint& point = manifold->getContactPoint(0);
        child0 = point.m_index0;
        child1 = point.m_index1;
    }
    return {std::min(a, b), std::max(a, b), child0, child1};
}
} // namespace

void PhysicsDispatcher::PoolLock::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (owner.load(std::memory_order_relaxed) == self)
    {
        ++depth;
        return;
    }
    for (;;)
    {
        std::thread::id none;
        if (owner.compare_exchange_weak(none, self, std::memory_order_acquire, std::memory_order_relaxed))
        {
            break;
        }
        PhysicsWorkers::Pause();
    }
    depth = 1;
}

void PhysicsDispatcher::PoolLock::unlock()
{
    if (--depth == 0)
    {
        owner.store(std::thread::id(), std::memory_order_release);
    }
}

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* configuration, PhysicsWorkers& pool)
    : btCollisionDispatcher(configuration), workers(pool)
{
}

btPersistentManifold* PhysicsDispatcher::getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1)
{
    std::lock_guard lock(poolLock);
    return btCollisionDispatcher::getNewManifold(body0, body1);
}

void PhysicsDispatcher::releaseManifold(btPersistentManifold* manifold)
{
    std::lock_guard lock(poolLock);
    // Removal moves the last manifold into the freed place, and during the parallel loop which one is
    // last depends on the threads' timing.
    hasReleasedWhileDispatching = hasReleasedWhileDispatching || isDispatching;
    btCollisionDispatcher::releaseManifold(manifold);
}

btCollisionAlgorithm* PhysicsDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType)
{
    std::lock_guard lock(poolLock);
    return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
}

void* PhysicsDispatcher::allocateCollisionAlgorithm(int size)
{
    std::lock_guard lock(poolLock);
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void PhysicsDispatcher::freeCollisionAlgorithm(void* ptr)
{
    std::lock_guard lock(poolLock);
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

void PhysicsDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                  btDispatcher* /*dispatcher*/)
{
    const int count = pairCache->getNumOverlappingPairs();
    btBroadphasePair* pairs = pairCache->getOverlappingPairArrayPtr();
    const btNearCallback nearCallback = getNearCallback();
    const int kept = m_manifoldsPtr.size();
    isDispatching = true;
    hasReleasedWhileDispatching = false;
    // The near callback never asks for a pair to be removed, so the array stays as it is during the loop.
    workers.ParallelFor(count, count < kMinPairsForWorkers ? count : kPairsPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int i = begin; i < end; ++i)
                            {
                                nearCallback(pairs[i], *this, info);
                            }
                        });
    isDispatching = false;
    // Manifolds from earlier steps keep their (already deterministic) places unless one was removed during
    // the loop; only those added by this step's threads need putting in order.
    SortManifolds(hasReleasedWhileDispatching ? 0 : kept);
}

void PhysicsDispatcher::SortManifolds(int from)
{
    const int count = m_manifoldsPtr.size();
    if (count - from < 2)
    {
        return;
    }
    keyed.clear();
    for (int i = from; i < count; ++i)
    {
        keyed.emplace_back(ManifoldKey(m_manifoldsPtr[i]), m_manifoldsPtr[i]);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (int i = from; i < count; ++i)
    {
        m_manifoldsPtr[i] = keyed[static_cast<std::size_t>(i - from)].second;
        m_manifoldsPtr[i]->m_index1a = i;
    }
}

} // namespace engine
