#include "engine/physics/PhysicsCrowdSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace engine
{
namespace
{
// Sixteen strips give each of the two phases eight tasks, enough to keep four workers busy when one of them
// is late; fewer moving bodies than this per strip leave too few contacts inside a strip to be worth it.
constexpr int kMaxStrips = 16;
constexpr int kMinBodiesPerStrip = 8;
// Measured on the crowd benchmark: a task of fewer contacts (counted once per moving body) than this costs
// more to hand out than it saves, and a crowd of 200 solves as fast on one thread.
constexpr int kMinContactsPerStrip = 128;
constexpr int kMinStrips = 4;
// Contacts per chunk when setting them up and writing them back: each takes well under a microsecond.
constexpr int kRowsPerChunk = 128;
constexpr int kBodiesPerChunk = 64;
// Slices of the island's extent that the strips are made of: fine enough to cut a crowd evenly.
constexpr int kSlices = 512;
// In place of a solver body: one that does not move but several tasks may write to (a kinematic body).
constexpr int kSharedBody = -2;
// In place of a manifold's task: the solver needs nothing from it.
constexpr std::uint8_t kUnsolved = 0xff;
static_assert(kMaxStrips < kUnsolved, "a task is kept in a byte");
// Room a step-to-step buffer gets beyond what it needs now, so a crowd that packs tighter every step does not
// reallocate it every step.
constexpr int kHeadroomDivisor = 16;

// Sizes a buffer whose contents are rewritten before they are read. One that must grow lets go of its old
// storage first: copying it over would hold both at once, and a growing crowd's peak memory was one of those
// moments.
template <typename T> void Refit(btAlignedObjectArray<T>& pool, int count)
{
    if (pool.capacity() < count)
    {
        pool.clear();
        pool.reserve(count + count / kHeadroomDivisor);
    }
    pool.resizeNoInitialize(count);
}

template <typename T> void Refit(std::vector<T>& list, std::size_t count)
{
    if (list.capacity() < count)
    {
        std::vector<T>().swap(list);
        list.reserve(count + count / kHeadroomDivisor);
    }
    list.resize(count);
}

} // namespace

PhysicsCrowdSolver::PhysicsCrowdSolver(PhysicsWorkers& pool) : workers(pool) {}

void PhysicsCrowdSolver::convertBodies(btCollisionObject** bodies, int bodyCount, const btContactSolverInfo& info)
{
    // As Bullet's, whose loop over the bodies runs serially here: each body is converted on its own.
    m_kinematicBodyUniqueIdToSolverBodyTable.resize(0);
    // Room for the static body's copies too, and for a growing island, so the pool is not copied each step.
    Refit(m_tmpSolverBodyPool, bodyCount + 1 + kMaxStrips + 1);
    m_tmpSolverBodyPool.resizeNoInitialize(bodyCount + 1);
    m_fixedBodyId = bodyCount;
    initSolverBody(&m_tmpSolverBodyPool[m_fixedBodyId], nullptr, info.m_timeStep);
    workers.ParallelFor(bodyCount, kBodiesPerChunk,
                        [&](int begin, int end, int /*worker*/) { internalConvertBodies(bodies, begin, end, info); });
}

void PhysicsCrowdSolver::convertContacts(btPersistentManifold** manifolds, int manifoldCount,
                                         const btContactSolverInfo& info)
{
    isSplit = false;
    // Bullet turns batching on for an island with enough manifolds; below that the serial setup is the cheaper.
    if (!m_useBatching || manifoldCount == 0)
    {
        m_useBatching = false;
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, manifoldCount, info);
        return;
    }
    if (m_fixedBodyId < 0)
    {
        m_fixedBodyId = m_tmpSolverBodyPool.size();
        btSolverBody& fixedBody = m_tmpSolverBodyPool.expandNonInitializing();
        initSolverBody(&fixedBody, nullptr, info.m_timeStep);
    }
    // Joints keep Bullet's own order, as does an island that does not split.
    hasKinematic = true; // until the plan has looked at every manifold
    isSplit = m_tmpSolverNonContactConstraintPool.size() == 0 && PlanTasks(manifolds, manifoldCount);
    if (!isSplit)
    {
        m_useBatching = false;
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, manifoldCount, info);
        return;
    }
    // Counts each manifold's rows and places them in the task order: each task's rows lie together, and no
    // two workers write to one cache line.
    isSplit = CountRows(info);
    if (!isSplit)
    {
        m_useBatching = false;
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, manifoldCount, info);
        return;
    }
    // Finding a kinematic body's solver body may add one, which only the stepping thread may do; otherwise
    // each task places its own rows just before it fills them, from its own cache.
    if (hasKinematic)
    {
        PlaceRows(0, static_cast<int>(sortedManifolds.size()), info);
    }
    FindTaskRows(info);
    m_useBatching = true;
    // Filling a row in warm-starts its bodies with last step's impulse, so the rows are filled task by task
    // like the solve.
    ForEachTask(
        [&](int task, int begin, int end)
        {
            const auto t = static_cast<std::size_t>(task);
            if (!hasKinematic)
            {
                PlaceRows(taskManifolds[t], taskManifolds[t + 1], info);
            }
            const int copy = firstCopy + task;
            for (int i = begin; i < end; ++i)
            {
                btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
                row.m_solverBodyIdA = row.m_solverBodyIdA == m_fixedBodyId ? copy : row.m_solverBodyIdA;
                row.m_solverBodyIdB = row.m_solverBodyIdB == m_fixedBodyId ? copy : row.m_solverBodyIdB;
                internalSetupContactConstraints(i, info);
            }
        });
}

bool PhysicsCrowdSolver::CountRows(const btContactSolverInfo& info)
{
    // Bullet's allocAllContactConstraints is split in two: counting each manifold's rows and placing them.
    // Its list of every manifold's contacts is only ever read for the manifold it was just made for, so each
    // chunk makes its own on the stack (a crowd has thousands of manifolds, and the list took 56 bytes each).
    const int manifoldCount = static_cast<int>(sortedManifolds.size());
    std::atomic<bool> hasRolling{false};
    const auto count = [&](int begin, int end, int /*worker*/)
    {
        btContactManifoldCachedInfo chunk[kRowsPerChunk];
        for (int from = begin; from < end; from += kRowsPerChunk)
        {
            const int n = std::min(kRowsPerChunk, end - from);
            internalCollectContactManifoldCachedInfo(chunk, sortedManifolds.data() + from, n, info);
            for (int i = 0; i < n; ++i)
            {
                firstRow[static_cast<std::size_t>(from + i)] = chunk[i].numTouchingContacts;
                for (int p = 0; p < chunk[i].numTouchingContacts; ++p)
                {
                    if (chunk[i].contactHasRollingFriction[p])
                    {
                        hasRolling.store(true, std::memory_order_relaxed);
                    }
                }
            }
        }
    };
    // Finding a kinematic body's solver body may add one, which only the stepping thread may do.
    if (hasKinematic)
    {
        count(0, manifoldCount, 0);
    }
    else
    {
        workers.ParallelFor(manifoldCount, kRowsPerChunk, count);
    }
    if (hasRolling.load())
    {
        return false; // no body here rolls; one that does is left to Bullet's order
    }
    int rows = 0;
    for (int m = 0; m < manifoldCount; ++m)
    {
        const int n = firstRow[static_cast<std::size_t>(m)];
        firstRow[static_cast<std::size_t>(m)] = rows;
        rows += n;
    }
    firstRow[static_cast<std::size_t>(manifoldCount)] = rows;
    Refit(m_tmpSolverContactConstraintPool, rows);
    Refit(m_rollingFrictionIndexTable, rows);
    Refit(m_tmpSolverContactFrictionConstraintPool, rows * m_numFrictionDirections);
    m_tmpSolverContactRollingFrictionConstraintPool.resizeNoInitialize(0);
    return true;
}

void PhysicsCrowdSolver::PlaceRows(int begin, int end, const btContactSolverInfo& info)
{
    btContactManifoldCachedInfo chunk[kRowsPerChunk];
    for (int from = begin; from < end; from += kRowsPerChunk)
    {
        const int n = std::min(kRowsPerChunk, end - from);
        internalCollectContactManifoldCachedInfo(chunk, sortedManifolds.data() + from, n, info);
        for (int i = 0; i < n; ++i)
        {
            chunk[i].contactIndex = firstRow[static_cast<std::size_t>(from + i)];
            chunk[i].rollingFrictionIndex = 0;
        }
        internalAllocContactConstraints(chunk, n);
    }
}

bool PhysicsCrowdSolver::PlanTasks(btPersistentManifold** manifolds, int manifoldCount)
{
    const int bodyCount = m_tmpSolverBodyPool.size();
    // Each moving body's weight: itself and its contacts, which are what the solver spends its time on.
    weightOfBody.assign(static_cast<std::size_t>(bodyCount), 0);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi = -lo;
    int moving = 0;
    for (int i = 0; i < bodyCount; ++i)
    {
        const btSolverBody& body = m_tmpSolverBodyPool[i];
        if (body.m_originalBody != nullptr && !body.internalGetInvMass().fuzzyZero())
        {
            const btVector3& at = body.getWorldTransform().getOrigin();
            lo.setMin(at);
            hi.setMax(at);
            weightOfBody[static_cast<std::size_t>(i)] = 1;
            ++moving;
        }
    }
    stripCount = std::min(kMaxStrips, moving / kMinBodiesPerStrip);
    if (stripCount < kMinStrips)
    {
        return false;
    }
    // A moving body's solver body is the one converted for it; anything else does not move.
    const auto movingBodyOf = [&](const btCollisionObject* object)
    {
        if (object->isKinematicObject())
        {
            return kSharedBody;
        }
        const int id = object->getCompanionId();
        const bool isMoving = id >= 0 && id < bodyCount &&
                              static_cast<const btCollisionObject*>(m_tmpSolverBodyPool[id].m_originalBody) == object &&
                              weightOfBody[static_cast<std::size_t>(id)] > 0;
        return isMoving ? id : -1;
    };
    // Reading the manifolds is most of the planning's time: over the workers, into a compact list.
    Refit(manifoldBodies, static_cast<std::size_t>(manifoldCount));
    workers.ParallelFor(manifoldCount, kRowsPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int m = begin; m < end; ++m)
                            {
                                const btPersistentManifold& manifold = *manifolds[m];
                                const btCollisionObject* a = manifold.getBody0();
                                const btCollisionObject* b = manifold.getBody1();
                                const int bodyA = movingBodyOf(a);
                                const int bodyB = movingBodyOf(b);
                                ManifoldBodies& out = manifoldBodies[static_cast<std::size_t>(m)];
                                out.bodyA = bodyA;
                                out.bodyB = bodyB;
                                out.contacts = static_cast<std::uint8_t>(manifold.getNumContacts());
                                out.hasKinematic = a->isKinematicObject() || b->isKinematicObject();
                                out.hasStill =
                                    (bodyA == -1 && !a->isStaticObject()) || (bodyB == -1 && !b->isStaticObject());
                            }
                        });
    long long total = moving;
    hasKinematic = false;
    for (const ManifoldBodies& m : manifoldBodies)
    {
        if (m.hasStill)
        {
            return false; // a body that does not move but has a solver body of its own: Bullet's order
        }
        hasKinematic = hasKinematic || m.hasKinematic;
        for (const int id : {m.bodyA, m.bodyB})
        {
            if (id >= 0)
            {
                weightOfBody[static_cast<std::size_t>(id)] += m.contacts;
                total += m.contacts;
            }
        }
    }
    // Each strip's task must hold enough contacts to pay for handing it to a worker.
    stripCount = static_cast<int>(std::min<long long>(stripCount, (total - moving) / kMinContactsPerStrip));
    if (stripCount < kMinStrips)
    {
        return false;
    }
    // The island's extent along its wider axis is cut into fine slices, and runs of slices of about equal
    // weight make the strips.
    const int axis = hi.x() - lo.x() >= hi.z() - lo.z() ? 0 : 2;
    const btScalar start = lo[axis];
    const btScalar scale = static_cast<btScalar>(kSlices) / std::max(hi[axis] - lo[axis], btScalar(1e-3f));
    const auto sliceOf = [&](int id)
    {
        const int slice =
            static_cast<int>((m_tmpSolverBodyPool[id].getWorldTransform().getOrigin()[axis] - start) * scale);
        return static_cast<std::size_t>(std::clamp(slice, 0, kSlices - 1));
    };
    stripOfSlice.assign(static_cast<std::size_t>(kSlices), 0);
    for (int i = 0; i < bodyCount; ++i)
    {
        stripOfSlice[sliceOf(i)] += weightOfBody[static_cast<std::size_t>(i)];
    }
    long long before = 0;
    for (long long& slice : stripOfSlice)
    {
        const long long weight = slice;
        slice = std::min<long long>(stripCount - 1, before * stripCount / total);
        before += weight;
    }
    stripOfBody.assign(static_cast<std::size_t>(bodyCount), -1);
    for (int i = 0; i < bodyCount; ++i)
    {
        if (weightOfBody[static_cast<std::size_t>(i)] > 0)
        {
            stripOfBody[static_cast<std::size_t>(i)] = static_cast<int>(stripOfSlice[sliceOf(i)]);
        }
    }
    // The manifolds in task order, each task's in Bullet's order; the leftovers come last. A manifold
    // without points gives the solver nothing and is left out, unless it has a kinematic body, whose solver
    // body is made as its manifolds are read. Each manifold's task is found over the workers; only the
    // counting and placing, a byte and a pointer each, are left to this thread.
    Refit(taskOfManifold, static_cast<std::size_t>(manifoldCount));
    workers.ParallelFor(manifoldCount, kRowsPerChunk,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int m = begin; m < end; ++m)
                            {
                                const ManifoldBodies& bodies = manifoldBodies[static_cast<std::size_t>(m)];
                                const bool isSolved = bodies.contacts > 0 || bodies.hasKinematic;
                                taskOfManifold[static_cast<std::size_t>(m)] =
                                    isSolved ? static_cast<std::uint8_t>(TaskOf(bodies.bodyA, bodies.bodyB))
                                             : kUnsolved;
                            }
                        });
    taskStart.assign(static_cast<std::size_t>(stripCount) + 2, 0);
    for (const std::uint8_t task : taskOfManifold)
    {
        if (task != kUnsolved)
        {
            ++taskStart[static_cast<std::size_t>(task) + 1];
        }
    }
    for (std::size_t t = 1; t < taskStart.size(); ++t)
    {
        taskStart[t] += taskStart[t - 1];
    }
    const auto solved = static_cast<std::size_t>(taskStart.back());
    Refit(sortedManifolds, solved);
    Refit(firstRow, solved + 1);
    fill.assign(taskStart.begin(), taskStart.end() - 1);
    for (int m = 0; m < manifoldCount; ++m)
    {
        const std::uint8_t task = taskOfManifold[static_cast<std::size_t>(m)];
        if (task != kUnsolved)
        {
            sortedManifolds[static_cast<std::size_t>(fill[task]++)] = manifolds[m];
        }
    }
    return true;
}

int PhysicsCrowdSolver::TaskOf(int bodyA, int bodyB) const
{
    // A kinematic body may touch every strip, and the solver writes to it: its contacts stay on this thread.
    if (bodyA == kSharedBody || bodyB == kSharedBody)
    {
        return stripCount;
    }
    const int a = bodyA < 0 ? -1 : stripOfBody[static_cast<std::size_t>(bodyA)];
    const int b = bodyB < 0 ? -1 : stripOfBody[static_cast<std::size_t>(bodyB)];
    if (a < 0 || b < 0)
    {
        return a < 0 && b < 0 ? stripCount : std::max(a, b);
    }
    // Neighbouring strips: the lower one's task; farther apart: the leftovers.
    return std::abs(a - b) <= 1 ? std::min(a, b) : stripCount;
}

void PhysicsCrowdSolver::FindTaskRows(const btContactSolverInfo& info)
{
    // Each manifold's rows follow the rows of the manifolds before it, so a task's first row is its first
    // manifold's.
    taskManifolds.assign(taskStart.begin(), taskStart.end());
    for (int& start : taskStart)
    {
        start = firstRow[static_cast<std::size_t>(start)];
    }
    // Every contact with the floor names the one solver body that stands for all static bodies; the solver
    // writes its (zero) velocity change each time, so a shared one would bounce between the workers' caches.
    // Each task gets its own copy instead, put in its rows as they are filled.
    firstCopy = m_tmpSolverBodyPool.size();
    for (int t = 0; t <= stripCount; ++t)
    {
        initSolverBody(&m_tmpSolverBodyPool.expandNonInitializing(), nullptr, info.m_timeStep);
    }
    residuals.assign((static_cast<std::size_t>(stripCount) + 1) * 2, 0.0f);
}

void PhysicsCrowdSolver::SolveRows(int begin, int end, bool isPushing, btScalar& velocityResidual,
                                   btScalar& pushResidual)
{
    btScalar velocity = 0.0f;
    btScalar push = 0.0f;
    if (isPushing)
    {
        for (int i = begin; i < end; ++i)
        {
            const btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
            const btScalar r = resolveSplitPenetrationImpulse(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                                              m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
            push = std::max(push, r * r);
        }
    }
    for (int i = begin; i < end; ++i)
    {
        const btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
        const btScalar r = resolveSingleConstraintRowLowerLimit(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                                                m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        velocity = std::max(velocity, r * r);
    }
    // Friction is bounded by what its contact pushes, so it follows the contacts.
    for (int i = begin; i < end; ++i)
    {
        const btSolverConstraint& contact = m_tmpSolverContactConstraintPool[i];
        const btScalar pushed = contact.m_appliedImpulse;
        if (pushed <= 0.0f)
        {
            continue;
        }
        for (int f = contact.m_frictionIndex; f < contact.m_frictionIndex + m_numFrictionDirections; ++f)
        {
            btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[f];
            row.m_lowerLimit = -(row.m_friction * pushed);
            row.m_upperLimit = row.m_friction * pushed;
            const btScalar r = resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                                                 m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
            velocity = std::max(velocity, r * r);
        }
    }
    velocityResidual = velocity;
    pushResidual = push;
}

btScalar PhysicsCrowdSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int bodyCount,
                                                               btPersistentManifold** manifolds, int manifoldCount,
                                                               btTypedConstraint** constraints, int constraintCount,
                                                               const btContactSolverInfo& info,
                                                               btIDebugDraw* debugDrawer)
{
    if (!isSplit)
    {
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
            bodies, bodyCount, manifolds, manifoldCount, constraints, constraintCount, info, debugDrawer);
    }
    // As Bullet's: the push (split impulse) rounds stop once nothing is pushed apart any more, the velocity
    // rounds once nothing changes. The two work on separate velocities, so they share each round's passes.
    const int iterations = std::max(m_maxOverrideNumSolverIterations, info.m_numIterations);
    bool isPushing = info.m_splitImpulse;
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        isPushing = isPushing && iteration < info.m_numIterations;
        ForEachTask(
            [&](int task, int begin, int end)
            {
                const auto t = static_cast<std::size_t>(task);
                SolveRows(begin, end, isPushing, residuals[2 * t], residuals[2 * t + 1]);
            });
        btScalar velocity = 0.0f;
        btScalar push = 0.0f;
        for (std::size_t t = 0; t < residuals.size(); t += 2)
        {
            velocity = std::max(velocity, residuals[t]);
            push = std::max(push, residuals[t + 1]);
        }
        isPushing = isPushing && push > info.m_leastSquaresResidualThreshold;
        m_leastSquaresResidual = velocity;
        if (velocity <= info.m_leastSquaresResidualThreshold)
        {
            break;
        }
    }
    return 0.0f;
}

btScalar PhysicsCrowdSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int bodyCount,
                                                           const btContactSolverInfo& info)
{
    if (!isSplit)
    {
        return btSequentialImpulseConstraintSolverMt::solveGroupCacheFriendlyFinish(bodies, bodyCount, info);
    }
    // The contacts' impulses go back to their points and the velocities to their bodies: neither reads what
    // the other writes, so both are one loop of chunks, with one wait for the workers instead of two.
    const int rowCount =
        (info.m_solverMode & SOLVER_USE_WARMSTARTING) != 0 ? m_tmpSolverContactConstraintPool.size() : 0;
    const int rowChunks = (rowCount + kRowsPerChunk - 1) / kRowsPerChunk;
    const int solverBodyCount = m_tmpSolverBodyPool.size();
    const int bodyChunks = (solverBodyCount + kBodiesPerChunk - 1) / kBodiesPerChunk;
    workers.ParallelFor(rowChunks + bodyChunks, 1,
                        [&](int begin, int end, int /*worker*/)
                        {
                            for (int chunk = begin; chunk < end; ++chunk)
                            {
                                if (chunk < rowChunks)
                                {
                                    const int first = chunk * kRowsPerChunk;
                                    writeBackContacts(first, std::min(rowCount, first + kRowsPerChunk), info);
                                }
                                else
                                {
                                    const int first = (chunk - rowChunks) * kBodiesPerChunk;
                                    writeBackBodies(first, std::min(solverBodyCount, first + kBodiesPerChunk), info);
                                }
                            }
                        });
    m_tmpSolverContactConstraintPool.resizeNoInitialize(0);
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    m_tmpSolverContactFrictionConstraintPool.resizeNoInitialize(0);
    m_tmpSolverContactRollingFrictionConstraintPool.resizeNoInitialize(0);
    m_tmpSolverBodyPool.resizeNoInitialize(0);
    isSplit = false;
    return 0.0f;
}

} // namespace engine
