#pragma once
// Private to engine/physics: the narrow phase spread over the physics workers. Debian's Bullet is built
// without its own threading support (its parallel loops run serially and its locks are empty), so the
// parallel dispatch is ours: every pair is processed on some worker, and the few calls that touch the
// dispatcher's shared pools (new manifolds and algorithms) take a lock. Afterwards the manifolds are put in
// one canonical order, by the creation order of their bodies, so the solver sees the same contacts in the
// same order whatever thread made them: results depend on the inputs and the thread count only.

#include "engine/physics/PhysicsWorkers.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace engine
{

class PhysicsDispatcher : public btCollisionDispatcher
{
public:
    PhysicsDispatcher(btCollisionConfiguration* configuration, PhysicsWorkers& workers);

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    /// Puts the manifolds from `from` on in the canonical order.
    void SortManifolds(int from);

    PhysicsWorkers& workers;
    bool isDispatching = false;
    bool hasReleasedWhileDispatching = false;
    std::vector<std::pair<std::tuple<int, int, int, int>, btPersistentManifold*>> keyed;

    /// Guards the shared pools. Held for a fraction of a microsecond, so a worker that finds it taken spins
    /// rather than sleeps; recursive, since making an algorithm may make its manifold or its children's
    /// algorithms.
    class PoolLock
    {
    public:
        void lock();
        void unlock();

    private:
        std::atomic<std::thread::id> owner{};
        int depth = 0; ///< touched by the owner only
    };
    PoolLock poolLock;
};

} // namespace engine
