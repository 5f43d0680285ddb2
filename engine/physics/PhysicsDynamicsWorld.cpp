#include "engine/physics/PhysicsDynamicsWorld.h"

namespace engine
{
namespace
{
// Bodies per chunk: moving one takes a few tens of nanoseconds.
constexpr int kBodiesPerChunk = 128;
// Moved bodies per chunk when looking up their new pairs: each walks two trees, a microsecond or so.
constexpr int kMovedPerChunk = 16;
} // namespace

PhysicsDynamicsWorld::PhysicsDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase& broadphase,
                                           PhysicsPairCache& pairCache, btConstraintSolver* solver,
                                           btCollisionConfiguration* configuration, PhysicsWorkers& pool)
    : btDiscreteDynamicsWorld(dispatcher, &broadphase, solver, configuration), workers(pool), dbvt(broadphase),
      pairs(pairCache)
{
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
                                    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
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
                                object->getCollisionShape()->getAabb(object->getWorldTransform(), b.min, b.max);
                                b.min -= threshold;
                                b.max += threshold;
                                if (getDispatchInfo().m_useContinuous &&
                                    object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                                    !object->isStaticOrKinematicObject())
                                {
                                    btVector3 min2;
                                    btVector3 max2;
                                    object->getCollisionShape()->getAabb(object->getInterpolationWorldTransform(), min2,
                                                                         max2);
                                    b.min.setMin(min2 - threshold);
                                    b.max.setMax(max2 + threshold);
                                }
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
    newPairs.resize(static_cast<std::size_t>(workerCount));
    stacks.resize(static_cast<std::size_t>(workerCount));
    for (auto& list : newPairs)
    {
        list.clear();
    }
    found.resize(moved.size());
    workers.ParallelFor(static_cast<int>(moved.size()), kMovedPerChunk,
                        [&](int begin, int end, int worker)
                        {
                            auto& list = newPairs[static_cast<std::size_t>(worker)];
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
        const auto& list = newPairs[static_cast<std::size_t>(f.worker)];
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
    auto& stack = stacks[static_cast<std::size_t>(worker)];
    auto& list = newPairs[static_cast<std::size_t>(worker)];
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
    workers.ParallelFor(m_nonStaticRigidBodies.size(), kBodiesPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        { integrateTransformsInternal(&m_nonStaticRigidBodies[begin], end - begin, timeStep); });
}

} // namespace engine
