#pragma once
// Private to engine/physics: the contact solver of a step's small islands (a brawl's fighters, the props
// they knock over). It is Bullet's sequential impulse method (warm started contacts with one friction
// direction each, the deep ones pushed apart by split impulses) on compact rows made afresh each step, with
// none of the general solver's per-call work for joints, rolling friction and solver modes a game never
// sets. A contact between two bodies that cannot turn (every fighter, the floor) is solved without the
// angular terms, which are zero for it. Groups it does not cover (joints, rolling or anisotropic friction,
// other solver modes, a crowd large enough for the general solver's own batching) go to the general solver.

#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <LinearMath/btTransform.h>

#include <memory>
#include <utility>
#include <vector>

class btManifoldPoint;
class btRigidBody;

namespace engine
{

class PhysicsIslandSolver : public btConstraintSolver
{
public:
    /// Groups of this many manifolds or more go to `general`: where a crowd solver starts to batch.
    static constexpr int kManifoldsForGeneral = 250;

    explicit PhysicsIslandSolver(std::unique_ptr<btConstraintSolver> general);

    void prepareSolve(int bodyCount, int manifoldCount) override;
    btScalar solveGroup(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
                        btTypedConstraint** constraints, int constraintCount, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;
    void allSolved(const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    void reset() override;
    [[nodiscard]] btConstraintSolverType getSolverType() const override;

    /// Groups solved here and handed to the general solver since construction (for tests).
    [[nodiscard]] long long OwnSolves() const { return ownSolves; }
    [[nodiscard]] long long GeneralSolves() const { return generalSolves; }

private:
    struct Body
    {
        btVector3 deltaLinear;
        btVector3 deltaAngular;
        btVector3 push;
        btVector3 turn;
        btVector3 invMass; ///< per axis, the linear factor applied
        btVector3 linearFactor;
        btVector3 angularFactor;
        btVector3 linearVelocity;
        btVector3 angularVelocity;
        btVector3 forceImpulse;  ///< this step's applied forces (gravity included) as a velocity change
        btVector3 torqueImpulse; ///< the same for torques, the gyroscopic term included
        btTransform frame;
        btRigidBody* original = nullptr; ///< null for the one body standing for every static one
        btScalar scalarInvMass = 0.0f;
        bool canTurn = false;
    };
    /// One row: a contact's push along its normal, or one friction direction of it. Every field is
    /// written when a row is set up, so rows are not cleared first.
    struct Row
    {
        Row() {} // NOLINT: left unset on purpose
        // What every solve of a row between bodies that cannot turn reads, on one cache line.
        btVector3 normal; ///< on A; B's is its negative
        btScalar jacobianInv;
        btScalar perImpulse; ///< its inverse: the velocity change along the row of a unit impulse
        btScalar rhs;
        btScalar cfm;
        btScalar lower;
        btScalar upper;
        btScalar applied;
        int bodyA;
        int bodyB;
        bool isLinear; ///< neither body can turn
        // The rest.
        btVector3 crossA; ///< A's lever arm across the normal
        btVector3 crossB; ///< B's, of the negated normal
        btVector3 angularA;
        btVector3 angularB;
        btScalar rhsPush;
        btScalar appliedPush;
        btScalar friction;
        btManifoldPoint* point;
    };

    [[nodiscard]] bool Covers(btPersistentManifold** manifolds, int manifoldCount, int constraintCount,
                              const btContactSolverInfo& info) const;
    void ConvertBodies(btCollisionObject** bodies, int bodyCount, const btContactSolverInfo& info);
    /// The solver body of a manifold's body: 0 for a static body, one added on first sight for a
    /// kinematic body (or a moving one missing from the group).
    int BodyOf(const btCollisionObject& object, const btContactSolverInfo& info);
    int AddBody(btRigidBody& rb, const btContactSolverInfo& info);
    /// A body that does not move, standing for the static ones.
    int AddStatic();
    void ConvertContacts(btPersistentManifold** manifolds, int manifoldCount, const btContactSolverInfo& info);
    void SetUpContact(Row& row, const btManifoldPoint& point, const btVector3& relA, const btVector3& relB,
                      btScalar relativeVelocity, const btContactSolverInfo& info);
    void SetUpFriction(Row& row, const btVector3& direction, const btManifoldPoint& point, const btVector3& relA,
                       const btVector3& relB, const btContactSolverInfo& info);
    void WarmStart(const Row& row, btScalar impulse);
    void Iterate(const btContactSolverInfo& info);
    /// Solves one row against its limits; returns the velocity change along it.
    btScalar SolveRow(Row& row);
    btScalar SolvePush(Row& row);
    void Finish(const btContactSolverInfo& info);

    std::unique_ptr<btConstraintSolver> general;
    std::vector<Body> pool; ///< pool[0] stands for the static bodies until a manifold gets one of its own
    std::vector<std::pair<const btCollisionObject*, int>> kinematics;
    std::vector<Row> contacts;
    std::vector<Row> frictions; ///< frictions[i] is the friction of contacts[i]
    /// The contacts with a friction row, in order: a fighter's have none, and a round need not look at them.
    std::vector<std::size_t> frictional;
    std::size_t rowCount = 0; ///< the rows of this group; the lists keep their room
    btScalar invTimeStep = 0.0f;
    long long ownSolves = 0;
    long long generalSolves = 0;
};

} // namespace engine
