#include "engine/physics/PhysicsDynamicsWorld.h"

namespace engine
{
namespace
{
// Bodies per chunk: moving one takes a few tens of nanoseconds.
constexpr int kBodiesPerChunk = 128;
} // namespace

PhysicsDynamicsWorld::PhysicsDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                           btConstraintSolver* solver, btCollisionConfiguration* configuration,
                                           PhysicsWorkers& pool)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), workers(pool)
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
    // this step. Computing them reads every moving body; telling the broadphase stays on this thread.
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
                                b.isUpdated = m_forceUpdateAllAabbs || object->isActive();
                                if (!b.isUpdated)
                                {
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
                            }
                        });
    for (int i = 0; i < count; ++i)
    {
        const Bounds& b = bounds[static_cast<std::size_t>(i)];
        if (!b.isUpdated)
        {
            continue;
        }
        btCollisionObject* object = m_collisionObjects[i];
        // A moving body this large has gone wrong (Bullet's own check): it leaves the simulation.
        if (object->isStaticObject() || (b.max - b.min).length2() < btScalar(1e12f))
        {
            m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), b.min, b.max, m_dispatcher1);
        }
        else
        {
            object->setActivationState(DISABLE_SIMULATION);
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
