#include "engine/physics/PhysicsDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine
{
namespace
{
// Bodies per chunk: moving one takes a few tens of nanoseconds.
constexpr int kBodiesPerChunk = 128;
// Manifolds per chunk when picking those to solve: each is a few reads.
constexpr int kManifoldsPerChunk = 256;
// Moved bodies per chunk when looking up their new pairs: each walks two trees, a microsecond or so.
constexpr int kMovedPerChunk = 16;

// Our own capsule reach is the same sum as Bullet's only where neither build fuses its multiply-adds: the x86
// builds do not, while on ARM the compiler fuses them its own way in each build, and a turned capsule's bounds
// could come out a bit apart. There the shape's own call is used.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool kOwnCapsuleBounds = true;
#else
constexpr bool kOwnCapsuleBounds = false;
#endif

// As btCapsuleShape::getAabb: the capsule's reach from its centre along each world axis, which depends on
// its rotation only.
btVector3 CapsuleExtent(const btCapsuleShape& capsule, const btMatrix3x3& basis)
{
    const btScalar radius = capsule.getRadius();
    btVector3 half(radius, radius, radius);
    half[capsule.getUpAxis()] = radius + capsule.getHalfHeight();
    const btMatrix3x3 absolute = basis.absolute();
    return half.dot3(absolute[0], absolute[1], absolute[2]);
}

// Where the body will be after `timeStep` at its present velocities. One that is not turning (every fighter)
// keeps its rotation as it is: Bullet's integration would turn it by a zero angle through a quaternion and
// back, which takes most of the time of moving it and changes nothing but the last bits of its rotation.
void Predict(btRigidBody& body, btScalar timeStep, btTransform& predicted)
{
    if (body.getAngularVelocity().isZero())
    {
        const btTransform& frame = body.getWorldTransform();
        predicted.setBasis(frame.getBasis());
        predicted.setOrigin(frame.getOrigin() + body.getLinearVelocity() * timeStep);
        return;
    }
    body.predictIntegratedTransform(timeStep, predicted);
}
} // namespace

void PhysicsDynamicsWorld::ShapeBounds(const btCollisionObject& object, bool isSwept, const btVector3& threshold,
                                       btVector3& min, btVector3& max)
{
    // A fighter's capsule keeps its rotation over the step, so its reach is worked out once for both places
    // (and without a call through the shape).
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& now = object.getWorldTransform();
    const btTransform& next = object.getInterpolationWorldTransform();
    if (kOwnCapsuleBounds && shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE &&
        (!isSwept || now.getBasis() == next.getBasis()))
    {
        const btVector3 extent = CapsuleExtent(static_cast<const btCapsuleShape&>(shape), now.getBasis());
        min = now.getOrigin() - extent - threshold;
        max = now.getOrigin() + extent + threshold;
        if (isSwept)
        {
            min.setMin(next.getOrigin() - extent - threshold);
            max.setMax(next.getOrigin() + extent + threshold);
        }
        return;
    }
    shape.getAabb(now, min, max);
    min -= threshold;
    max += threshold;
    if (isSwept)
    {
        btVector3 min2;
        btVector3 max2;
        shape.getAabb(next, min2, max2);
        min.setMin(min2 - threshold);
        max.setMax(max2 + threshold);
    }
}

PhysicsDynamicsWorld::PhysicsDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase& broadphase,
                                           PhysicsPairCache& pairCache, btConstraintSolver* solver,
                                           btCollisionConfiguration* configuration, PhysicsWorkers& pool)
    : btDiscreteDynamicsWorld(dispatcher, &broadphase, solver, configuration), workers(pool), dbvt(broadphase),
      pairs(pairCache)
{
    // The islands' manifolds are gathered by solveConstraints; Bullet's island pass only wakes and sleeps.
    m_islandManager->setSplitIslands(false);
}

void PhysicsDynamicsWorld::predictUnconstraintMotion(btScalar timeStep)
{
    // As Bullet's: damping, then where the body would be with no contacts (the velocities are the solver's).
    workers.ParallelFor(m_nonStaticRigidBodies.size(), kBodiesPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int i = begin; i < end; ++i)
                            {
                                btRigidBody* body = m_nonStaticRigidBodies[i];
                                if (!body->isStaticOrKinematicObject())
                                {
                                    body->applyDamping(timeStep);
                                    Predict(*body, timeStep, body->getInterpolationWorldTransform());
                                }
                            }
                        });
}

void PhysicsDynamicsWorld::updateAabbs()
{
    // As Bullet's: the shape's bounds, grown by the contact threshold and, for a moving body, over its motion
    // this step. Computing them, and whether they still fit the body's box in the tree, reads every moving
    // body and changes nothing: over the workers.
    const int count = m_collisionObjects.size();
    bounds.resize(static_cast<std::size_t>(count));
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    workers.ParallelFor(count, kBodiesPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int i = begin; i < end; ++i)
                            {
                                const btCollisionObject* object = m_collisionObjects[i];
                                Bounds& b = bounds[static_cast<std::size_t>(i)];
                                if (!m_forceUpdateAllAabbs && !object->isActive())
                                {
                                    b.change = Change::None;
                                    continue;
                                }
                                const bool isSwept = getDispatchInfo().m_useContinuous &&
                                                     object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                                                     !object->isStaticOrKinematicObject();
                                ShapeBounds(*object, isSwept, threshold, b.min, b.max);
                                const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
                                const bool isSane =
                                    object->isStaticObject() || (b.max - b.min).length2() < btScalar(1e12f);
                                if (!isSane || proxy == nullptr || proxy->stage == btDbvtBroadphase::STAGECOUNT)
                                {
                                    b.change = Change::Bullets;
                                    continue;
                                }
                                b.change = proxy->leaf->volume.Contain(btDbvtVolume::FromMM(b.min, b.max))
                                               ? Change::InBox
                                               : Change::Moved;
                            }
                        });
    // The tree is changed here, in the bodies' order.
    moved.clear();
    for (int i = 0; i < count; ++i)
    {
        const Bounds& b = bounds[static_cast<std::size_t>(i)];
        btCollisionObject* object = m_collisionObjects[i];
        auto* proxy = static_cast<btDbvtProxy*>(object->getBroadphaseHandle());
        switch (b.change)
        {
        case Change::None:
            break;
        case Change::InBox:
            ++dbvt.m_updates_call;
            Relist(*proxy, b);
            break;
        case Change::Moved:
            MoveInTree(*proxy, b);
            moved.push_back(proxy);
            break;
        case Change::Bullets:
            // A moving body this large has gone wrong (Bullet's own check): it leaves the simulation.
            if (object->isStaticObject() || (b.max - b.min).length2() < btScalar(1e12f))
            {
                dbvt.setAabb(proxy, b.min, b.max, m_dispatcher1);
            }
            else
            {
                object->setActivationState(DISABLE_SIMULATION);
            }
            break;
        }
    }
    // Each moved body's new pairs against the final tree: over the workers, each into its own list; then
    // added to the cache in the bodies' order, whichever worker found them.
    const int workerCount = workers.ThreadCount();
    scratch.resize(static_cast<std::size_t>(workerCount));
    for (Scratch& own : scratch)
    {
        own.newPairs.clear();
    }
    found.resize(moved.size());
    workers.ParallelFor(static_cast<int>(moved.size()), kMovedPerChunk,
                        [&](int begin, int end, int worker)
                        {
                            auto& list = scratch[static_cast<std::size_t>(worker)].newPairs;
                            for (int k = begin; k < end; ++k)
                            {
                                Found& f = found[static_cast<std::size_t>(k)];
                                f.worker = worker;
                                f.begin = static_cast<int>(list.size());
                                f.overlaps = 0;
                                btDbvtProxy& proxy = *moved[static_cast<std::size_t>(k)];
                                FindNewPairs(dbvt.m_sets[btDbvtBroadphase::FIXED_SET], proxy, worker, f.overlaps);
                                FindNewPairs(dbvt.m_sets[btDbvtBroadphase::DYNAMIC_SET], proxy, worker, f.overlaps);
                                f.end = static_cast<int>(list.size());
                            }
                        });
    for (const Found& f : found)
    {
        const auto& list = scratch[static_cast<std::size_t>(f.worker)].newPairs;
        for (int p = f.begin; p < f.end; ++p)
        {
            const auto& [a, b] = list[static_cast<std::size_t>(p)];
            pairs.addOverlappingPair(a, b);
        }
        dbvt.m_newpairs += f.overlaps;
    }
}

void PhysicsDynamicsWorld::Relist(btDbvtProxy& proxy, const Bounds& b)
{
    // The broadphase keeps the bodies updated in each of its last steps in a list of their own; one that
    // stays off them for long enough moves to the tree of resting bodies.
    btDbvtProxy*& from = dbvt.m_stageRoots[proxy.stage];
    if (proxy.links[0] != nullptr)
    {
        proxy.links[0]->links[1] = proxy.links[1];
    }
    else
    {
        from = proxy.links[1];
    }
    if (proxy.links[1] != nullptr)
    {
        proxy.links[1]->links[0] = proxy.links[0];
    }
    proxy.m_aabbMin = b.min;
    proxy.m_aabbMax = b.max;
    proxy.stage = dbvt.m_stageCurrent;
    btDbvtProxy*& to = dbvt.m_stageRoots[dbvt.m_stageCurrent];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to != nullptr)
    {
        to->links[0] = &proxy;
    }
    to = &proxy;
}

void PhysicsDynamicsWorld::MoveInTree(btDbvtProxy& proxy, const Bounds& b)
{
    // As Bullet's broadphase: a body still overlapping its old box gets a new one stretched along its motion,
    // so it need not move in the tree again next step; one that jumped gets its bounds as they are.
    ++dbvt.m_updates_call;
    ++dbvt.m_updates_done;
    btDbvtVolume volume = btDbvtVolume::FromMM(b.min, b.max);
    btDbvt& tree = dbvt.m_sets[btDbvtBroadphase::DYNAMIC_SET];
    if (Intersect(proxy.leaf->volume, volume))
    {
        const btVector3 delta = b.min - proxy.m_aabbMin;
        btVector3 stretch((proxy.m_aabbMax - proxy.m_aabbMin) / 2 * dbvt.m_prediction);
        for (int axis = 0; axis < 3; ++axis)
        {
            stretch[axis] = delta[axis] < 0 ? -stretch[axis] : stretch[axis];
        }
        tree.update(proxy.leaf, volume, stretch, gDbvtMargin);
    }
    else
    {
        tree.update(proxy.leaf, volume);
    }
    dbvt.m_needcleanup = true;
    Relist(proxy, b);
}

void PhysicsDynamicsWorld::FindNewPairs(const btDbvt& tree, btDbvtProxy& proxy, int worker, int& overlaps)
{
    if (tree.m_root == nullptr)
    {
        return;
    }
    auto& stack = scratch[static_cast<std::size_t>(worker)].stack;
    auto& list = scratch[static_cast<std::size_t>(worker)].newPairs;
    const btDbvtVolume& volume = proxy.leaf->volume;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty())
    {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, volume))
        {
            continue;
        }
        if (node->isinternal())
        {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
            continue;
        }
        if (node == proxy.leaf)
        {
            continue;
        }
        auto* other = static_cast<btDbvtProxy*>(node->data);
        ++overlaps;
        if (pairs.needsBroadphaseCollision(&proxy, other) && !pairs.Contains(&proxy, other))
        {
            list.emplace_back(&proxy, other);
        }
    }
}

void PhysicsDynamicsWorld::integrateTransforms(btScalar timeStep)
{
    // Bullet's restitution of speculative contacts walks the shared predictive manifolds: left to it.
    if (m_applySpeculativeContactRestitution)
    {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    // As Bullet's loop; a body with a motion threshold for continuous collision goes through Bullet's own.
    workers.ParallelFor(m_nonStaticRigidBodies.size(), kBodiesPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int i = begin; i < end; ++i)
                            {
                                btRigidBody* body = m_nonStaticRigidBodies[i];
                                if (body->getCcdSquareMotionThreshold() != 0.0f)
                                {
                                    integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
                                    continue;
                                }
                                body->setHitFraction(1.0f);
                                if (body->isActive() && !body->isStaticOrKinematicObject())
                                {
                                    btTransform predicted;
                                    Predict(*body, timeStep, predicted);
                                    body->proceedToTransform(predicted);
                                }
                            }
                        });
}

void PhysicsDynamicsWorld::createPredictiveContacts(btScalar timeStep)
{
    bool hasThreshold = m_predictiveManifolds.size() > 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !hasThreshold; ++i)
    {
        hasThreshold = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f;
    }
    if (hasThreshold)
    {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
}

} // namespace engine

namespace engine
{

void PhysicsDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    // Joints are ordered by Bullet's own island pass; this world makes none.
    if (getNumConstraints() > 0)
    {
        m_islandManager->setSplitIslands(true);
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        m_islandManager->setSplitIslands(false);
        return;
    }
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    // Puts islands to sleep and wakes them, and what a moving kinematic body touches, as Bullet's.
    m_islandManager->buildIslands(m_dispatcher1, this);

    // A manifold is solved when either body is awake and the pair responds to contacts; it belongs to the
    // island of its first body that has one.
    const int manifoldCount = m_dispatcher1->getNumManifolds();
    const int islandCount = getNumCollisionObjects();
    islandOfManifold.resize(static_cast<std::size_t>(manifoldCount));
    workers.ParallelFor(manifoldCount, kManifoldsPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int i = begin; i < end; ++i)
                            {
                                const btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
                                const btCollisionObject* a = manifold->getBody0();
                                const btCollisionObject* b = manifold->getBody1();
                                const bool isAwake = a->getActivationState() != ISLAND_SLEEPING ||
                                                     b->getActivationState() != ISLAND_SLEEPING;
                                int island = a->getIslandTag() >= 0 ? a->getIslandTag() : b->getIslandTag();
                                if (!isAwake || island >= islandCount || !m_dispatcher1->needsResponse(a, b))
                                {
                                    island = -1;
                                }
                                islandOfManifold[static_cast<std::size_t>(i)] = island;
                            }
                        });
    islandStart.assign(static_cast<std::size_t>(islandCount) + 1, 0);
    for (const int island : islandOfManifold)
    {
        if (island >= 0)
        {
            ++islandStart[static_cast<std::size_t>(island) + 1];
        }
    }
    for (std::size_t i = 1; i < islandStart.size(); ++i)
    {
        islandStart[i] += islandStart[i - 1];
    }
    islandManifolds.resize(static_cast<std::size_t>(islandStart.back()));
    for (int i = 0; i < manifoldCount; ++i)
    {
        const int island = islandOfManifold[static_cast<std::size_t>(i)];
        if (island >= 0)
        {
            // islandStart[island] counts up to the next island's start, which it then holds.
            islandManifolds[static_cast<std::size_t>(islandStart[static_cast<std::size_t>(island)]++)] =
                m_dispatcher1->getManifoldByIndexInternal(i);
        }
    }
    // Bullet's island pass leaves the bodies sorted by island: each run is an island, solved unless all of
    // it sleeps.
    const btUnionFind& islands = m_islandManager->getUnionFind();
    const int elementCount = islands.getNumElements();
    for (int start = 0, end = 0; start < elementCount; start = end)
    {
        const int island = islands.getElement(start).m_id;
        bool isSleeping = true;
        islandBodies.clear();
        for (end = start; end < elementCount && islands.getElement(end).m_id == island; ++end)
        {
            btCollisionObject* body = m_collisionObjects[islands.getElement(end).m_sz];
            islandBodies.push_back(body);
            isSleeping = isSleeping && !body->isActive();
        }
        if (isSleeping || island < 0 || island >= islandCount)
        {
            continue;
        }
        // After the placing pass each island's entry holds its end; the one before holds its start.
        const int first = island == 0 ? 0 : islandStart[static_cast<std::size_t>(island) - 1];
        const int last = islandStart[static_cast<std::size_t>(island)];
        SolveIsland(islandBodies.data(), static_cast<int>(islandBodies.size()), islandManifolds.data() + first,
                    last - first, solverInfo);
    }
    SolveBatch(solverInfo);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void PhysicsDynamicsWorld::SolveIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                                       int manifoldCount, const btContactSolverInfo& info)
{
    // An island that fills a batch on its own is solved where it lies: a crowd's would be copied for nothing.
    const bool isAlone = batchBodies.empty() && batchManifolds.empty() && manifoldCount > info.m_minimumSolverBatchSize;
    if (info.m_minimumSolverBatchSize <= 1 || isAlone)
    {
        m_constraintSolver->solveGroup(bodies, bodyCount, manifolds, manifoldCount, nullptr, 0, info, m_debugDrawer,
                                       m_dispatcher1);
        return;
    }
    batchBodies.insert(batchBodies.end(), bodies, bodies + bodyCount);
    batchManifolds.insert(batchManifolds.end(), manifolds, manifolds + manifoldCount);
    if (static_cast<int>(batchManifolds.size()) > info.m_minimumSolverBatchSize)
    {
        SolveBatch(info);
    }
}

void PhysicsDynamicsWorld::SolveBatch(const btContactSolverInfo& info)
{
    if (batchBodies.empty() && batchManifolds.empty())
    {
        return;
    }
    m_constraintSolver->solveGroup(batchBodies.data(), static_cast<int>(batchBodies.size()), batchManifolds.data(),
                                   static_cast<int>(batchManifolds.size()), nullptr, 0, info, m_debugDrawer,
                                   m_dispatcher1);
    batchBodies.clear();
    batchManifolds.clear();
}

} // namespace engine
