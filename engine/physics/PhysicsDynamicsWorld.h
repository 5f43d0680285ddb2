#pragma once
// Private to engine/physics: Bullet's world with the per-body loops of a step (moving each body ahead
// before the contacts are found, its bounds, and moving it to its solved place after) spread over the physics
// workers. Each body is handled on its own, so those results are those of the serial loops. The broadphase
// tree is changed on the stepping thread in the bodies' order, but the new pairs of the bodies that left
// their boxes are looked up over the workers once the tree is final, and added in the bodies' order.

#include "engine/physics/PhysicsPairCache.h"
#include "engine/physics/PhysicsWorkers.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine
{

class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    PhysicsDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase& broadphase, PhysicsPairCache& pairCache,
                         btConstraintSolver* solver, btCollisionConfiguration* configuration, PhysicsWorkers& workers);

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    /// As Bullet's, which moves every body ahead once more to find those that need contacts made before
    /// they arrive: only bodies with a motion threshold for that can, and no body here has one by default.
    void createPredictiveContacts(btScalar timeStep) override;

public:
    void updateAabbs() override;
    /// A body's bounds grown by `threshold` and, if `isSwept`, over where it will be this step: what Bullet's
    /// world makes of its shape's bounds, to the bit.
    static void ShapeBounds(const btCollisionObject& object, bool isSwept, const btVector3& threshold, btVector3& min,
                            btVector3& max);
    /// As Bullet's, with the manifolds put in island order by counting rather than sorting (one pass,
    /// keeping the dispatcher's order within an island) once they are picked over the workers.
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    /// What the stepping thread does with a body's new bounds.
    enum class Change : std::uint8_t
    {
        None,    ///< asleep: left as it is
        InBox,   ///< still inside its box in the tree: only the bounds are stored
        Moved,   ///< its box in the tree moves; its new pairs are looked up afterwards
        Bullets, ///< Bullet's own update (a body leaving the tree of resting ones, or one gone wrong)
    };
    struct Bounds
    {
        btVector3 min;
        btVector3 max;
        Change change = Change::None;
    };
    /// A moved body's candidate pairs, found by one worker into its own list.
    struct Found
    {
        int worker = 0;
        int begin = 0;
        int end = 0;
        int overlaps = 0; ///< every overlap found, cached pairs included, as Bullet counts them
    };
    /// Stores a body's new bounds and puts it on the broadphase's list of bodies updated this step.
    void Relist(btDbvtProxy& proxy, const Bounds& b);
    /// Moves the box in the tree of a body whose bounds left it, as Bullet's broadphase would.
    void MoveInTree(btDbvtProxy& proxy, const Bounds& b);
    /// Appends the pairs the body `moved` makes with the leaves of `tree` that are not cached yet.
    void FindNewPairs(const btDbvt& tree, btDbvtProxy& moved, int worker, int& overlaps);

    /// Hands an island to the solver, gathering small ones into one batch as Bullet does.
    void SolveIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
                     const btContactSolverInfo& info);
    void SolveBatch(const btContactSolverInfo& info);

    PhysicsWorkers& workers;
    btDbvtBroadphase& dbvt;
    PhysicsPairCache& pairs;
    std::vector<Bounds> bounds; ///< per collision object: this step's, computed over the workers
    std::vector<btDbvtProxy*> moved;
    std::vector<Found> found; ///< per moved body
    /// A worker's own lists, each on cache lines of its own: the lists' ends change with every node visited.
    struct alignas(64) Scratch
    {
        std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> newPairs;
        std::vector<const btDbvtNode*> stack;
    };
    std::vector<Scratch> scratch;      ///< per worker
    std::vector<int> islandOfManifold; ///< per manifold: its island, or -1 if it is not solved
    std::vector<int> islandStart;      ///< per island id: its first manifold in `islandManifolds`
    std::vector<btPersistentManifold*> islandManifolds;
    std::vector<btCollisionObject*> islandBodies;
    std::vector<btCollisionObject*> batchBodies;
    std::vector<btPersistentManifold*> batchManifolds;
};

} // namespace engine
