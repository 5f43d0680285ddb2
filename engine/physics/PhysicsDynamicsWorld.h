#pragma once
// Private to engine/physics: Bullet's world with the per-body loops of a step (moving each body ahead
// before the contacts are found, its bounds, and moving it to its solved place after) spread over the physics
// workers. Each body is handled on its own and the broadphase is updated in Bullet's order, so the results
// are those of the serial loops.

#include "engine/physics/PhysicsWorkers.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine
{

class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    PhysicsDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration, PhysicsWorkers& workers);

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

public:
    void updateAabbs() override;

private:
    struct Bounds
    {
        btVector3 min;
        btVector3 max;
        bool isUpdated = false;
    };

    PhysicsWorkers& workers;
    std::vector<Bounds> bounds; ///< per collision object: this step's, computed over the workers
};

} // namespace engine
