/*
 * Solves a group of touching bodies by sequential impulses on copies of the bodies, or hands the
 * group to the general solver when it holds something the rows here do not model. solveGroup
 * copies the bodies into `pool`, turns contact points into rows that refer to bodies by pool
 * index, iterates over the rows, and then writes the results back; each stage relies on the one
 * before. While rows are solved, only the pool copies change, and the rigid bodies get their new
 * velocities in Finish. The pool and row lists are members reused from group to group, so one
 * instance can solve only one group at a time.
 */
#include "engine/physics/PhysicsIslandSolver.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

namespace engine
{
namespace
{
// The solver modes handled here: warm starting or not; the SIMD and cache-friendly flags only name how
// Bullet's own solver runs.
constexpr int kCoveredModes = SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_CACHE_FRIENDLY;
// Contact point settings of the general solver only (per-point softness, friction anchors).
constexpr int kGeneralPointFlags = BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
                                   BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING | BT_CONTACT_FLAG_FRICTION_ANCHOR;

// An exact comparison with no tolerance: it asks whether a term drops out entirely, not whether it
// is small.
bool IsZero(const btVector3& v)
{
    return v.x() == 0.0f && v.y() == 0.0f && v.z() == 0.0f;
}

// Zero restitution below the resting threshold, so a body at rest does not bounce on its own weight.
btScalar Restitution(btScalar relativeVelocity, btScalar restitution, btScalar threshold)
{
    // With restitution 0.5 and threshold 0.5, a closing speed of -3 gives 1.5 and one of -0.3
    // gives 0. A separating pair gives a negative value, which SetUpContact raises to zero.
    return std::abs(relativeVelocity) < threshold ? 0.0f : restitution * -relativeVelocity;
}
} // namespace

// Takes ownership of the general solver, which must not be null: the forwarding methods use it
// unchecked.
PhysicsIslandSolver::PhysicsIslandSolver(std::unique_ptr<btConstraintSolver> generalSolver)
    : general(std::move(generalSolver))
{
}

void PhysicsIslandSolver::prepareSolve(int bodyCount, int manifoldCount)
{
    // Passed on because any group of the coming step may still end up in the general solver.
    general->prepareSolve(bodyCount, manifoldCount);
}

void PhysicsIslandSolver::allSolved(const btContactSolverInfo& info, btIDebugDraw* debugDrawer)
{
    general->allSolved(info, debugDrawer);
}

void PhysicsIslandSolver::reset()
{
    general->reset();
}

btConstraintSolverType PhysicsIslandSolver::getSolverType() const
{
    return general->getSolverType();
}

// Scans for the first thing the rows cannot express. One such contact point sends the whole group
// to the general solver, since a group is never split between the two.
bool PhysicsIslandSolver::Covers(btPersistentManifold** manifolds, int manifoldCount, int constraintCount,
                                 const btContactSolverInfo& info) const
{
    // Cheap tests come first, before any manifold is read. 249 manifolds are still solved here and
    // 250 are not; a mode bit outside the covered ones is enough to refuse.
    if (constraintCount > 0 || manifoldCount >= kManifoldsForGeneral || (info.m_solverMode & ~kCoveredModes) != 0)
    {
        return false;
    }
    for (int m = 0; m < manifoldCount; ++m)
    {
        const btPersistentManifold& manifold = *manifolds[m];
        // A friction row here has one coefficient whatever its direction, so friction that differs
        // by axis cannot be held in it.
        if (manifold.getBody0()->hasAnisotropicFriction() || manifold.getBody1()->hasAnisotropicFriction())
        {
            return false;
        }
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            if (point.m_combinedRollingFriction > 0.0f || point.m_combinedSpinningFriction > 0.0f ||
                (point.m_contactPointFlags & kGeneralPointFlags) != 0)
            {
                return false;
            }
        }
    }
    return true;
}

// `constraints` and `dispatcher` matter only to the general solver, as Covers refuses a group with
// joints. The result for a group solved here is always 0, not a residual.
btScalar PhysicsIslandSolver::solveGroup(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                                         int manifoldCount, btTypedConstraint** constraints, int constraintCount,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                         btDispatcher* dispatcher)
{
    if (!Covers(manifolds, manifoldCount, constraintCount, info))
    {
        ++generalSolves;
        return general->solveGroup(bodies, bodyCount, manifolds, manifoldCount, constraints, constraintCount, info,
                                   debugDrawer, dispatcher);
    }
    ++ownSolves;
    // An empty group still counts as one of our own solves, but leaves before the pool is touched.
    if (bodyCount + manifoldCount == 0)
    {
        return 0.0f;
    }
    // Bodies go first because the contact rows store pool indices; Finish goes last because it
    // also releases the companion ids that BodyOf relies on.
    ConvertBodies(bodies, bodyCount, info);
    ConvertContacts(manifolds, manifoldCount, info);
    Iterate(info);
    Finish(info);
    return 0.0f;
}

void PhysicsIslandSolver::ConvertBodies(btCollisionObject** bodies, int bodyCount, const btContactSolverInfo& info)
{
    pool.clear();
    kinematics.clear();
    // Added before any other body so that index 0 means static: BodyOf returns 0 for static bodies
    // and accepts only companion ids above 0.
    AddStatic();
    // A body's solver index lives in its companion id while the group is solved; one left over from
    // another solver must not be taken for ours.
    for (int i = 0; i < bodyCount; ++i)
    {
        bodies[i]->setCompanionId(-1);
    }
    for (int i = 0; i < bodyCount; ++i)
    {
        btRigidBody* rb = btRigidBody::upcast(bodies[i]);
        // Objects that are not rigid bodies and those without inverse mass keep the id -1. BodyOf
        // decides what stands for them if a contact names them.
        if (rb != nullptr && rb->getInvMass() != 0.0f)
        {
            rb->setCompanionId(AddBody(*rb, info));
        }
    }
}

int PhysicsIslandSolver::AddStatic()
{
    // Only what the rows read of a body without `original`: its changes (which stay zero), its mass and factors.
    Body& body = pool.emplace_back();
    // `original` stays null and `canTurn` false by their defaults. The velocities, force impulses
    // and frame are left unset, so code that reads them has to test `original` first.
    body.deltaLinear.setZero();
    body.deltaAngular.setZero();
    body.push.setZero();
    body.turn.setZero();
    body.invMass.setZero();
    body.linearFactor.setZero();
    body.angularFactor.setZero();
    return static_cast<int>(pool.size()) - 1;
}

// Copies what the rows need from the rigid body and returns the copy's index. It does not record
// that index on the body: the caller stores it, as a companion id or in `kinematics`. Adding can
// move the pool's elements, so no reference to a Body may be held across a call.
int PhysicsIslandSolver::AddBody(btRigidBody& rb, const btContactSolverInfo& info)
{
    const btScalar dt = info.m_timeStep;
    Body& body = pool.emplace_back();
    body.deltaLinear.setZero();
    body.deltaAngular.setZero();
    body.push.setZero();
    body.turn.setZero();
    body.original = &rb;
    body.frame = rb.getWorldTransform();
    body.scalarInvMass = rb.getInvMass();
    body.linearFactor = rb.getLinearFactor();
    body.angularFactor = rb.getAngularFactor();
    // With mass 2 and linear factor (1, 0, 1) this is (0.5, 0, 0.5), so impulses cannot move the
    // body along Y.
    body.invMass = btVector3(body.scalarInvMass, body.scalarInvMass, body.scalarInvMass) * body.linearFactor;
    body.linearVelocity = rb.getLinearVelocity();
    body.angularVelocity = rb.getAngularVelocity();
    // Force 20 on mass 2 for a step of 0.1 is a velocity change of 20 * 0.5 * 0.1 = 1. It is kept
    // apart from `linearVelocity` because bounce and sliding direction are judged without it;
    // Finish adds it in.
    body.forceImpulse = rb.getTotalForce() * rb.getInvMass() * dt;
    body.torqueImpulse = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
    if (rb.getInvMass() != 0.0f)
    {
        const int flags = rb.getFlags();
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) != 0)
        {
            // The explicit form yields a torque, so it needs the inverse inertia and the time step
            // to become a velocity change. The implicit forms below take the time step themselves
            // and are added as they come.
            body.torqueImpulse -=
                rb.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * rb.getInvInertiaTensorWorld() * dt;
        }
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) != 0)
        {
            body.torqueImpulse += rb.computeGyroscopicImpulseImplicit_World(dt);
        }
        if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != 0)
        {
            body.torqueImpulse += rb.computeGyroscopicImpulseImplicit_Body(dt);
        }
    }
    // A body turns in the solver only if some axis may turn and it has inertia about it; otherwise every
    // angular term of its rows is zero.
    const btMatrix3x3& inertia = rb.getInvInertiaTensorWorld();
    const bool hasInertia = !IsZero(inertia[0]) || !IsZero(inertia[1]) || !IsZero(inertia[2]);
    // Rows between two bodies with this false skip the angular terms in SolveRow.
    body.canTurn = hasInertia && !IsZero(body.angularFactor);
    return static_cast<int>(pool.size()) - 1;
}

// Finds or makes the pool entry for a contact's body. Since it may add one and so move the pool's
// elements, it returns an index rather than a reference.
int PhysicsIslandSolver::BodyOf(const btCollisionObject& object, const btContactSolverInfo& info)
{
    btRigidBody* rb = const_cast<btRigidBody*>(btRigidBody::upcast(&object));
    // An object can be flagged both static and kinematic, so the static test lets kinematic ones
    // through to the branch below.
    if (rb == nullptr || (object.isStaticObject() && !object.isKinematicObject()))
    {
        return 0;
    }
    if (object.isKinematicObject())
    {
        // A kinematic body needs an entry of its own, because its velocity has to reach the rows.
        // It is found by this list and not by companion id, so several manifolds on one moving
        // platform share one entry.
        for (const auto& [known, index] : kinematics)
        {
            if (known == &object)
            {
                return index;
            }
        }
        const int index = AddBody(*rb, info);
        kinematics.emplace_back(&object, index);
        return index;
    }
    const int id = object.getCompanionId();
    // The id is believed only if it lies in the pool and the entry there was made from this very
    // body; an id left by other code fails one of these tests.
    if (id > 0 && id < static_cast<int>(pool.size()) && pool[static_cast<std::size_t>(id)].original == rb)
    {
        return id;
    }
    if (rb->getInvMass() == 0.0f)
    {
        return 0;
    }
    // A moving body outside the group (Bullet's islands never make one): solved with it all the same.
    const int index = AddBody(*rb, info);
    // Recorded so the body's next manifold finds this entry. A second copy would gather its own
    // velocity changes, and Finish would write one result over the other.
    rb->setCompanionId(index);
    return index;
}

// Makes one contact row for each point within the processing threshold, with a friction row at the
// same index in `frictions`. Warm starting already changes the pool's velocity deltas here, before
// the first iteration.
void PhysicsIslandSolver::ConvertContacts(btPersistentManifold** manifolds, int manifoldCount,
                                          const btContactSolverInfo& info)
{
    // The time step must not be zero; this inverse turns gaps and overlaps into speeds.
    invTimeStep = 1.0f / info.m_timeStep;
    // Room for every point, so filling a row writes it once; the lists are cut to what was used.
    std::size_t room = 0;
    for (int m = 0; m < manifoldCount; ++m)
    {
        room += static_cast<std::size_t>(manifolds[m]->getNumContacts());
    }
    // The lists only grow, so entries past `rowCount` hold rows of earlier groups and must not be
    // read.
    if (contacts.size() < room)
    {
        contacts.resize(room);
        frictions.resize(room);
    }
    std::size_t used = 0;
    // Filled by appending, unlike the rows, which are overwritten in place, so it has to be
    // emptied for each group.
    frictional.clear();
    for (int m = 0; m < manifoldCount; ++m)
    {
        btPersistentManifold& manifold = *manifolds[m];
        if (manifold.getNumContacts() == 0)
        {
            continue; // a pair near enough to be tested but not touching: no rows, and no bodies to add
        }
        const btCollisionObject& objectA = *manifold.getBody0();
        const btCollisionObject& objectB = *manifold.getBody1();
        int a = BodyOf(objectA, info);
        int b = BodyOf(objectB, info);
        // Two bodies that do not move get no response.
        if (pool[static_cast<std::size_t>(a)].invMass.fuzzyZero() &&
            pool[static_cast<std::size_t>(b)].invMass.fuzzyZero())
        {
            continue;
        }
        // Each manifold gets a static body of its own: the solver writes its (zero) velocity change with every
        // row, and one shared by all the floor's contacts would make each of them wait for the one before.
        a = a == 0 ? AddStatic() : a;
        b = b == 0 ? AddStatic() : b;
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold.getContactPoint(i);
            // A point too far apart takes no index, so the rows stay dense and its stored impulses
            // are left alone by Finish.
            if (point.getDistance() > manifold.getContactProcessingThreshold())
            {
                continue;
            }
            // Taken only now, because BodyOf and AddStatic can move the pool's elements. Nothing
            // below adds a body while these references are in use.
            const Body& bodyA = pool[static_cast<std::size_t>(a)];
            const Body& bodyB = pool[static_cast<std::size_t>(b)];
            const btVector3 relA = point.getPositionWorldOnA() - objectA.getWorldTransform().getOrigin();
            const btVector3 relB = point.getPositionWorldOnB() - objectB.getWorldTransform().getOrigin();
            // The bodies' speeds as the step began, before this step's forces: what decides a bounce and the
            // sliding direction (a body resting on the floor is not bounced by the pull of one step's gravity).
            const auto velocityAt = [](const Body& body, const btVector3& rel)
            {
                return body.original == nullptr ? btVector3(0.0f, 0.0f, 0.0f)
                                                : body.linearVelocity + body.angularVelocity.cross(rel);
            };
            const btVector3 velocity = velocityAt(bodyA, relA) - velocityAt(bodyB, relB);
            // Negative when the bodies close in: A falling at 3 onto a floor whose normal points
            // up gives -3.
            const btScalar normalVelocity = point.m_normalWorldOnB.dot(velocity);

            const std::size_t index = used++;
            Row& contact = contacts[index];
            // SetUpContact looks up both bodies through these indices, so they are set before the
            // call.
            contact.bodyA = a;
            contact.bodyB = b;
            contact.point = &point;
            contact.isLinear = !bodyA.canTurn && !bodyB.canTurn;
            SetUpContact(contact, point, relA, relB, normalVelocity, info);

            Row& friction = frictions[index];
            if (point.m_combinedFriction == 0.0f && point.m_appliedImpulseLateral1 == 0.0f)
            {
                // Frictionless (a fighter's body): its row could only ever hold a zero impulse.
                friction.friction = 0.0f;
                // Finish reads this for every row, so it must be set even though the rest of the
                // row keeps old contents. Those are never read, as the index is not put in
                // `frictional`.
                friction.applied = 0.0f;
                continue;
            }
            // Friction against the sliding direction, or any direction across the normal when not sliding.
            btVector3 direction = velocity - point.m_normalWorldOnB * normalVelocity;
            // For velocity (3, -2, 0) and normal (0, 1, 0) the normal part is -2, leaving (3, 0,
            // 0). Its squared length of 9 then scales the direction to (1, 0, 0); the epsilon test
            // keeps a nearly zero length out of the division.
            const btScalar sliding = direction.length2();
            if (sliding > SIMD_EPSILON)
            {
                direction *= 1.0f / btSqrt(sliding);
            }
            else
            {
                btVector3 second;
                btPlaneSpace1(point.m_normalWorldOnB, direction, second);
            }
            point.m_lateralFrictionDir1 = direction;
            frictional.push_back(index);
            friction.bodyA = a;
            friction.bodyB = b;
            friction.isLinear = contact.isLinear;
            friction.point = &point;
            SetUpFriction(friction, direction, point, relA, relB, info);
            if ((info.m_solverMode & SOLVER_USE_WARMSTARTING) != 0)
            {
                // Has to follow SetUpFriction, which resets `applied` to zero and fills the
                // angular terms WarmStart uses. The old impulse is applied along this step's
                // direction, even if the sliding has turned since.
                friction.applied = point.m_appliedImpulseLateral1 * info.m_warmstartingFactor;
                WarmStart(friction, friction.applied);
            }
        }
    }
    rowCount = used;
}

// Works out the impulse that would bring the pair to its wanted normal velocity, with the position
// correction either mixed in or kept apart in `rhsPush`. `relativeVelocity` is the speed without
// this step's forces and serves only the bounce; the velocity to be corrected is computed below
// with the forces included.
void PhysicsIslandSolver::SetUpContact(Row& row, const btManifoldPoint& point, const btVector3& relA,
                                       const btVector3& relB, btScalar relativeVelocity,
                                       const btContactSolverInfo& info)
{
    Body& bodyA = pool[static_cast<std::size_t>(row.bodyA)];
    Body& bodyB = pool[static_cast<std::size_t>(row.bodyB)];
    const btRigidBody* rbA = bodyA.original;
    const btRigidBody* rbB = bodyB.original;
    const btVector3& normal = point.m_normalWorldOnB;
    const btScalar invDt = invTimeStep;
    // Positive means apart, negative means overlapping. A distance of -0.03 with a slop of 0.01
    // counts as -0.02, so a small overlap is tolerated.
    const btScalar penetration = point.getDistance() + info.m_linearSlop;
    // With a threshold of -0.04, an overlap of -0.05 is split off and one of -0.02 is corrected
    // through the velocity.
    const bool isSplit = info.m_splitImpulse != 0 && penetration <= info.m_splitImpulsePenetrationThreshold;
    const btScalar erp = isSplit ? info.m_erp2 : info.m_erp;
    const btScalar cfm = info.m_globalCfm * invDt;

    const btVector3 zero(0.0f, 0.0f, 0.0f);
    row.normal = normal;
    row.crossA = rbA != nullptr ? relA.cross(normal) : zero;
    row.crossB = rbB != nullptr ? -relB.cross(normal) : zero;
    // The angular velocity A gains from a unit impulse along the row; SolveRow only scales it by
    // the impulse.
    row.angularA = bodyA.canTurn ? rbA->getInvInertiaTensorWorld() * row.crossA * rbA->getAngularFactor() : zero;
    row.angularB = bodyB.canTurn ? rbB->getInvInertiaTensorWorld() * row.crossB * rbB->getAngularFactor() : zero;
    btScalar denominator = 0.0f;
    if (rbA != nullptr)
    {
        denominator += rbA->getInvMass() + (bodyA.canTurn ? normal.dot(row.angularA.cross(relA)) : 0.0f);
    }
    if (rbB != nullptr)
    {
        denominator += rbB->getInvMass() + (bodyB.canTurn ? normal.dot((-row.angularB).cross(relB)) : 0.0f);
    }
    // The denominator is the change in normal velocity per unit impulse. A body of mass 2 that
    // cannot turn, against the floor, gives 0.5, so with a relaxation of 1 and no cfm
    // `jacobianInv` is 2. It is not zero, since ConvertContacts skips pairs in which neither body
    // moves.
    row.jacobianInv = info.m_sor / (denominator + cfm);
    row.perImpulse = (denominator + cfm) / info.m_sor;

    const btScalar restitution =
        std::max(0.0f, Restitution(relativeVelocity, point.m_combinedRestitution, info.m_restitutionVelocityThreshold));
    if ((info.m_solverMode & SOLVER_USE_WARMSTARTING) != 0)
    {
        row.applied = point.m_appliedImpulse * info.m_warmstartingFactor;
        WarmStart(row, row.applied);
    }
    else
    {
        row.applied = 0.0f;
    }
    // The push is not carried over from the last step; each solve starts it from nothing.
    row.appliedPush = 0.0f;

    // A static side has nothing that moves.
    const btScalar velocityA = rbA != nullptr ? normal.dot(bodyA.linearVelocity + bodyA.forceImpulse) +
                                                    row.crossA.dot(bodyA.angularVelocity + bodyA.torqueImpulse)
                                              : 0.0f;
    const btScalar velocityB = rbB != nullptr ? -normal.dot(bodyB.linearVelocity + bodyB.forceImpulse) +
                                                    row.crossB.dot(bodyB.angularVelocity + bodyB.torqueImpulse)
                                              : 0.0f;
    const btScalar approach = velocityA + velocityB;
    btScalar positionalError = 0.0f;
    // With a restitution of 1.5 and an approach of -3, the row has to add 4.5 along the normal.
    btScalar velocityError = restitution - approach;
    if (penetration > 0.0f)
    {
        // Still apart: it may close the gap this step, not more (a speculative contact).
        velocityError -= penetration * invDt;
    }
    else
    {
        // An overlap of 0.02 with an erp of 0.2 and a step of 0.01 asks for a separating speed of
        // 0.4, closing a fifth of the overlap in this step.
        positionalError = -penetration * erp * invDt;
    }
    const btScalar penetrationImpulse = positionalError * row.jacobianInv;
    const btScalar velocityImpulse = velocityError * row.jacobianInv;
    if (isSplit)
    {
        // Deep: pushed apart by a velocity of its own that moves the body but leaves it no speed.
        row.rhs = velocityImpulse;
        row.rhsPush = penetrationImpulse;
    }
    else
    {
        row.rhs = penetrationImpulse + velocityImpulse;
        // Zero makes SolvePush pass over the row.
        row.rhsPush = 0.0f;
    }
    // Scaled in advance so that SolveRow can multiply it straight by the applied impulse.
    row.cfm = cfm * row.jacobianInv;
    // A contact can push but never pull, hence the zero; the upper limit is in effect none.
    row.lower = 0.0f;
    row.upper = 1e10f;
}

// Like SetUpContact, but the wanted velocity along the row is simply zero: there is no bounce,
// position error or softness.
void PhysicsIslandSolver::SetUpFriction(Row& row, const btVector3& direction, const btManifoldPoint& point,
                                        const btVector3& relA, const btVector3& relB, const btContactSolverInfo& info)
{
    const Body& bodyA = pool[static_cast<std::size_t>(row.bodyA)];
    const Body& bodyB = pool[static_cast<std::size_t>(row.bodyB)];
    const btRigidBody* rbA = bodyA.original;
    const btRigidBody* rbB = bodyB.original;
    row.friction = point.m_combinedFriction;
    row.normal = direction;
    row.crossA.setZero();
    row.crossB.setZero();
    row.angularA.setZero();
    row.angularB.setZero();
    btScalar denominator = 0.0f;
    btScalar velocity = 0.0f;
    if (rbA != nullptr)
    {
        row.crossA = relA.cross(direction);
        denominator += rbA->getInvMass();
        if (bodyA.canTurn)
        {
            row.angularA = rbA->getInvInertiaTensorWorld() * row.crossA * rbA->getAngularFactor();
            denominator += direction.dot(row.angularA.cross(relA));
        }
        velocity += direction.dot(bodyA.linearVelocity + bodyA.forceImpulse) +
                    row.crossA.dot(bodyA.angularVelocity + bodyA.torqueImpulse);
    }
    if (rbB != nullptr)
    {
        row.crossB = relB.cross(-direction);
        denominator += rbB->getInvMass();
        if (bodyB.canTurn)
        {
            row.angularB = rbB->getInvInertiaTensorWorld() * row.crossB * rbB->getAngularFactor();
            denominator += direction.dot((-row.angularB).cross(relB));
        }
        velocity += (-direction).dot(bodyB.linearVelocity + bodyB.forceImpulse) +
                    row.crossB.dot(bodyB.angularVelocity + bodyB.torqueImpulse);
    }
    row.jacobianInv = info.m_sor / denominator;
    row.perImpulse = denominator / info.m_sor;
    // Aims to stop all sliding, this step's forces included: a speed of 3 with a `jacobianInv` of
    // 2 asks for -6. How much of that is granted depends on the limits.
    row.rhs = -velocity * row.jacobianInv;
    row.rhsPush = 0.0f;
    row.cfm = 0.0f;
    // Placeholders only: Iterate sets the real limits from the contact's impulse before each solve
    // of the row.
    row.lower = -row.friction;
    row.upper = row.friction;
    row.applied = 0.0f;
    row.appliedPush = 0.0f;
}

// Puts the carried-over impulse into the velocity deltas. It must match `row.applied`, because
// SolveRow applies only the difference from that total. The row's normal and angular terms have to
// be set first.
void PhysicsIslandSolver::WarmStart(const Row& row, btScalar impulse)
{
    Body& bodyA = pool[static_cast<std::size_t>(row.bodyA)];
    Body& bodyB = pool[static_cast<std::size_t>(row.bodyB)];
    if (bodyA.original != nullptr)
    {
        bodyA.deltaLinear += row.normal * bodyA.invMass * impulse * bodyA.linearFactor;
        bodyA.deltaAngular += row.angularA * (impulse * bodyA.angularFactor);
    }
    if (bodyB.original != nullptr)
    {
        bodyB.deltaLinear -= row.normal * bodyB.invMass * impulse * bodyB.linearFactor;
        bodyB.deltaAngular += row.angularB * (impulse * bodyB.angularFactor);
    }
}

// Compares the wanted impulse with what the bodies' deltas already achieve, so it sees the effect
// of the rows solved before it. With `rhs` 9, `jacobianInv` 2, no cfm and inverse mass 0.5 against
// the floor, the first solve applies 9 and adds 4.5 of velocity; the next finds 9 - 4.5 * 2 = 0
// left to do.
btScalar PhysicsIslandSolver::SolveRow(Row& row)
{
    Body& bodyA = pool[static_cast<std::size_t>(row.bodyA)];
    Body& bodyB = pool[static_cast<std::size_t>(row.bodyB)];
    btScalar delta = row.rhs - row.applied * row.cfm;
    btScalar along = row.normal.dot(bodyA.deltaLinear - bodyB.deltaLinear);
    if (!row.isLinear)
    {
        along += row.crossA.dot(bodyA.deltaAngular) + row.crossB.dot(bodyB.deltaAngular);
    }
    delta -= along * row.jacobianInv;
    // Clamped without branches: whether a contact holds or lets go changes from row to row.
    const btScalar applied = std::min(std::max(row.applied + delta, row.lower), row.upper);
    // The running total is clamped, not the single change, so a later round can take back impulse
    // given earlier: 5 applied and a change of -8 end at 0, and only -5 reaches the bodies.
    delta = applied - row.applied;
    row.applied = applied;
    // The static stand-in has no mass and no angular terms: what is added to it stays zero.
    bodyA.deltaLinear += row.normal * bodyA.invMass * delta;
    bodyB.deltaLinear -= row.normal * bodyB.invMass * delta;
    if (!row.isLinear)
    {
        bodyA.deltaAngular += row.angularA * (delta * bodyA.angularFactor);
        bodyB.deltaAngular += row.angularB * (delta * bodyB.angularFactor);
    }
    return delta * row.perImpulse;
}

// The same step as SolveRow, but on `push` and `turn`, so the separation never mixes with the real
// velocities. Only the lower limit is checked.
btScalar PhysicsIslandSolver::SolvePush(Row& row)
{
    if (row.rhsPush == 0.0f)
    {
        return 0.0f;
    }
    Body& bodyA = pool[static_cast<std::size_t>(row.bodyA)];
    Body& bodyB = pool[static_cast<std::size_t>(row.bodyB)];
    btScalar delta = row.rhsPush - row.appliedPush * row.cfm;
    const btScalar along =
        row.normal.dot(bodyA.push - bodyB.push) + row.crossA.dot(bodyA.turn) + row.crossB.dot(bodyB.turn);
    delta -= along * row.jacobianInv;
    const btScalar sum = row.appliedPush + delta;
    if (sum < row.lower)
    {
        delta = row.lower - row.appliedPush;
        row.appliedPush = row.lower;
    }
    else
    {
        row.appliedPush = sum;
    }
    bodyA.push += row.normal * bodyA.invMass * delta;
    bodyB.push -= row.normal * bodyB.invMass * delta;
    bodyA.turn += row.angularA * (delta * bodyA.angularFactor);
    bodyB.turn += row.angularB * (delta * bodyB.angularFactor);
    return delta * row.perImpulse;
}

void PhysicsIslandSolver::Iterate(const btContactSolverInfo& info)
{
    const int iterations = info.m_numIterations;
    const btScalar threshold = info.m_leastSquaresResidualThreshold;
    // First the deep contacts are pushed apart, until nothing changes; then the velocities, each round
    // the contacts and then their friction, bounded by what each contact pushes.
    if (info.m_splitImpulse != 0)
    {
        for (int iteration = 0; iteration < iterations; ++iteration)
        {
            btScalar residual = 0.0f;
            for (std::size_t i = 0; i < rowCount; ++i)
            {
                const btScalar r = SolvePush(contacts[i]);
                // The largest squared velocity change of the round decides whether to stop; with a
                // threshold of 0 the loop ends early only when a round changes nothing.
                residual = std::max(residual, r * r);
            }
            if (residual <= threshold)
            {
                break;
            }
        }
    }
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        btScalar residual = 0.0f;
        for (std::size_t i = 0; i < rowCount; ++i)
        {
            const btScalar r = SolveRow(contacts[i]);
            residual = std::max(residual, r * r);
        }
        // Runs after all contacts so that the friction limits rest on the impulses of this same
        // round.
        for (const std::size_t i : frictional)
        {
            Row& row = frictions[i];
            const btScalar pushed = contacts[i].applied;
            if (pushed > 0.0f && row.friction != 0.0f)
            {
                // With friction 0.5 and a contact impulse of 9, the friction impulse may lie
                // between -4.5 and 4.5.
                row.lower = -(row.friction * pushed);
                row.upper = row.friction * pushed;
                const btScalar r = SolveRow(row);
                residual = std::max(residual, r * r);
            }
        }
        if (residual <= threshold)
        {
            break;
        }
    }
}

// Stores the impulses for the next step's warm start and writes velocities, and with split
// impulses the transforms, back to the rigid bodies. The rows' point pointers lead into the
// manifolds, which must not have changed since ConvertContacts.
void PhysicsIslandSolver::Finish(const btContactSolverInfo& info)
{
    if ((info.m_solverMode & SOLVER_USE_WARMSTARTING) != 0)
    {
        for (std::size_t i = 0; i < rowCount; ++i)
        {
            contacts[i].point->m_appliedImpulse = contacts[i].applied;
            contacts[i].point->m_appliedImpulseLateral1 = frictions[i].applied;
        }
    }
    for (Body& body : pool)
    {
        if (body.original == nullptr)
        {
            continue;
        }
        btRigidBody& rb = *body.original;
        // Done before the mass test so that kinematic bodies are released too; the index means
        // nothing once the pool is refilled.
        rb.setCompanionId(-1);
        if (rb.getInvMass() == 0.0f)
        {
            continue; // a kinematic body keeps the velocity of its own motion
        }
        body.linearVelocity += body.deltaLinear;
        body.angularVelocity += body.deltaAngular;
        if (info.m_splitImpulse != 0)
        {
            // The push moves the body for one step without entering its velocity: a push of 0.5
            // over 0.01 shifts it by 0.005.
            if (!IsZero(body.push) || !IsZero(body.turn))
            {
                btTransform moved;
                btTransformUtil::integrateTransform(body.frame, body.push, body.turn * info.m_splitImpulseTurnErp,
                                                    info.m_timeStep, moved);
                body.frame = moved;
            }
            rb.setWorldTransform(body.frame);
        }
        // The forces are added only here, though the rows have allowed for them: for a body at
        // rest, gravity's -0.1 meets a delta of 0.1 from its contact, and the velocity stays 0.
        rb.setLinearVelocity(body.linearVelocity + body.forceImpulse);
        rb.setAngularVelocity(body.angularVelocity + body.torqueImpulse);
    }
}

} // namespace engine
