#pragma once
// Private to engine/physics: solves one large island (a crowd pressed together is a single island) over the
// physics workers. Bullet's own multithreaded solver is in Debian's library but runs its loops serially,
// so its setup pieces are reused and the loops are ours.
//
// The island's moving bodies are cut into strips of about equal work (bodies and contacts) along its wider
// horizontal axis. A strip's task holds the contacts inside it and those between it and the next strip, so
// tasks two apart share no moving body: the even tasks run at once, then the odd ones, in each iteration.
// Contacts that skip a strip are solved on the stepping thread after both. The strip count does not depend on
// the thread count, and each task keeps its contacts in Bullet's order, so results depend on the inputs only.

#include "engine/physics/PhysicsWorkers.h"

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolverMt.h>

#include <cstdint>
#include <vector>

namespace engine
{

class PhysicsCrowdSolver : public btSequentialImpulseConstraintSolverMt
{
public:
    explicit PhysicsCrowdSolver(PhysicsWorkers& workers);

protected:
    void convertBodies(btCollisionObject** bodies, int bodyCount, const btContactSolverInfo& info) override;
    void convertContacts(btPersistentManifold** manifolds, int manifoldCount, const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int bodyCount,
                                               btPersistentManifold** manifolds, int manifoldCount,
                                               btTypedConstraint** constraints, int constraintCount,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int bodyCount,
                                           const btContactSolverInfo& info) override;

private:
    /// Counts the rows of the manifolds in `sortedManifolds` (`firstRow`) and sizes the pools for them; false
    /// when a contact has rolling friction.
    bool CountRows(const btContactSolverInfo& info);
    /// Places the rows of the sorted manifolds [begin, end).
    void PlaceRows(int begin, int end, const btContactSolverInfo& info);
    /// Cuts the moving bodies into strips and puts the manifolds the solver needs in task order
    /// (`sortedManifolds`); false when the island has too few moving bodies to split.
    bool PlanTasks(btPersistentManifold** manifolds, int manifoldCount);
    /// The task of a contact between two solver bodies (-1: a static one, -2: a kinematic one); `stripCount`
    /// is the leftovers'.
    [[nodiscard]] int TaskOf(int bodyA, int bodyB) const;
    /// Finds each task's rows once they are placed and makes each task its own static body.
    void FindTaskRows(const btContactSolverInfo& info);
    /// Solves the contacts [begin, end) once (their push impulses too while `isPushing`), returning the largest
    /// squared change of the velocity and of the push impulses.
    void SolveRows(int begin, int end, bool isPushing, btScalar& velocityResidual, btScalar& pushResidual);
    /// Calls body(task, begin, end) for the even tasks at once, then the odd ones, then for the leftovers on
    /// this thread.
    template <typename Body> void ForEachTask(const Body& body)
    {
        for (int phase = 0; phase < 2; ++phase)
        {
            workers.ParallelFor((stripCount - phase + 1) / 2, 1,
                                [&](int begin, int end, int /*worker*/)
                                {
                                    for (int k = begin; k < end; ++k)
                                    {
                                        const auto t = static_cast<std::size_t>(phase + 2 * k);
                                        body(static_cast<int>(t), taskStart[t], taskStart[t + 1]);
                                    }
                                });
        }
        const auto leftovers = static_cast<std::size_t>(stripCount);
        body(stripCount, taskStart[leftovers], taskStart[leftovers + 1]);
    }

    struct ManifoldBodies
    {
        int bodyA = -1; ///< solver body, or -1 for a static one, -2 for a kinematic one
        int bodyB = -1;
        std::uint8_t contacts = 0; ///< its points: at most four
        bool hasKinematic = false;
        bool hasStill = false; ///< a body that is neither moving, static nor kinematic
    };

    PhysicsWorkers& workers;
    bool isSplit = false;      ///< this island's contacts are set up and solved by the strips
    bool hasKinematic = false; ///< a kinematic body touches the island
    int stripCount = 0;
    int firstCopy = 0;             ///< the solver body standing for the static ones in the first task; one per task
    std::vector<int> weightOfBody; ///< per solver body: 1 plus its contacts if it moves, else 0
    std::vector<long long> stripOfSlice;        ///< first each slice's weight, then its strip
    std::vector<int> stripOfBody;               ///< per solver body: its strip, or -1 for one that does not move
    std::vector<ManifoldBodies> manifoldBodies; ///< per manifold in the island's order
    std::vector<std::uint8_t> taskOfManifold;   ///< per manifold in the island's order
    std::vector<btPersistentManifold*> sortedManifolds; ///< those the solver needs, in task order
    std::vector<int> firstRow; ///< per sorted manifold (its rows while they are counted); one more ends the last
    std::vector<int> fill;
    std::vector<int> taskManifolds; ///< per task and the leftovers: first sorted manifold; one more ends the last
    std::vector<int> taskStart; ///< per task and the leftovers: first manifold, then first row; one more ends the last
    std::vector<btScalar> residuals; ///< per task and the leftovers: velocity then push residual
};

} // namespace engine
