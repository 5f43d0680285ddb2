// The island solver against Bullet's general one: the same small scenes (resting, sliding, pushing,
// bouncing, sunk in, carried by a kinematic body, a tumbling box) stepped in two worlds end where the
// general solver's end; groups with joints or rolling friction go to the general solver.

#include "engine/physics/PhysicsIslandSolver.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
namespace
{

// Bullet is stepped exactly this far each time, so a scene's step count is its length in time: 150
// steps are 3 seconds.
constexpr float kStep = 0.02f;

/// A Bullet world with either solver, set up as the game's (six rounds) and holding what it is given.
struct World
{
    // With the flag set, the general solver is wrapped by the island one, so both worlds have it
    // and differ only in what sits in front of it.
    explicit World(bool useIslandSolver) : dispatcher(&configuration)
    {
        auto general = std::make_unique<btSequentialImpulseConstraintSolver>();
        if (useIslandSolver)
        {
            // The wrapper takes the general solver over, and `solver` owns the wrapper. `island`
            // is only a second view of it for reading its counters, and stays null in a general
            // world.
            island = new PhysicsIslandSolver(std::move(general));
            solver.reset(island);
        }
        else
        {
            solver = std::move(general);
        }
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &configuration);
        world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world->getSolverInfo().m_numIterations = 6;
    }
    ~World()
    {
        // Removing shrinks the list, so walking from the last index down keeps the indices still
        // to come valid.
        for (int i = world->getNumConstraints() - 1; i >= 0; --i)
        {
            world->removeConstraint(world->getConstraint(i));
        }
        // Members are destroyed in reverse order, so the bodies would go before the world. Taking
        // them out first keeps the world's own destructor from reaching freed bodies.
        for (auto& body : bodies)
        {
            world->removeRigidBody(body.get());
        }
    }
    // The Bullet world points at the dispatcher, broadphase and configuration beside it, so a
    // copied or moved one would refer to another object's members.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Mass 0 leaves the inertia at zero, which Bullet takes as a static body. The body only points
    // at the shape, so the shape has to outlive it. The returned reference survives later calls,
    // because the vector holds pointers and growing it does not move the bodies.
    btRigidBody& Add(btCollisionShape& shape, float mass, const btTransform& frame, float friction = 0.5f,
                     float restitution = 0.0f)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
        {
            shape.calculateLocalInertia(mass, inertia);
        }
        // There is no motion state, so the start frame is passed through the info and the tests
        // read the transform from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = frame;
        info.m_friction = friction;
        info.m_restitution = restitution;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
        return *bodies.back();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    PhysicsIslandSolver* island = nullptr;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

btTransform At(const btVector3& position, const btQuaternion& rotation = btQuaternion::getIdentity())
{
    return btTransform(rotation, position);
}

// Boxes take half extents: the floor is 1 m thick, so centred at y = -0.5 its top is y = 0. The
// capsule's 1.2 is the distance between its cap centres, so it stands 1.2 + 2 * 0.3 = 1.8 m tall
// and rests with its centre at 0.9.
struct Shapes
{
    btBoxShape floor{btVector3(20.0f, 0.5f, 20.0f)};
    btBoxShape crate{btVector3(0.4f, 0.4f, 0.4f)};
    btCapsuleShape fighter{0.3f, 1.2f};
    btSphereShape ball{0.25f};
};

/// Fills a world; returns the body the scene is judged by. Fighters cannot turn, as in the game.
using Scene = std::function<btRigidBody&(World&, Shapes&)>;

btRigidBody& Fighter(World& w, Shapes& s, const btVector3& at, float friction = 0.5f)
{
    btRigidBody& body = w.Add(s.fighter, 70.0f, At(at), friction);
    // A zero angular factor makes contact impulses unable to turn the capsule, so it stays upright
    // when pushed.
    body.setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));
    return body;
}

// One scene with how long it runs and how closely the two solvers must agree on it.
struct Case
{
    std::string name;
    Scene scene;
    int steps;
    /// Metres the judged body may end from where the general solver puts it: the two add in other orders, so
    /// a tumbling body lands a little apart.
    float tolerance;
};

std::vector<Case> Cases()
{
    return {
        {"fighter resting on the floor",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
             return Fighter(w, s, btVector3(0.0f, 0.9f, 0.0f));
         },
         150, 1e-4f},
        {"fighter sliding to a stop",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
             btRigidBody& body = Fighter(w, s, btVector3(0.0f, 0.9f, 0.0f));
             // Bullet multiplies the two frictions, 0.5 * 0.5 = 0.25, so the fighter loses about
             // 2.45 m/s each second. From 4.1 m/s it stops after roughly 84 of the 120 steps.
             body.setLinearVelocity(btVector3(4.0f, 0.0f, 1.0f));
             return body;
         },
         120, 1e-3f},
        {"fighter pushing a standing one",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
             Fighter(w, s, btVector3(0.0f, 0.9f, 0.0f)).setLinearVelocity(btVector3(3.0f, 0.0f, 0.0f));
             // The radii add up to 0.6, so about 0.1 m is left between the two at the start. The
             // 0.05 sideways offset makes the push slightly oblique. The pushed fighter is the one
             // judged.
             return Fighter(w, s, btVector3(0.7f, 0.9f, 0.05f));
         },
         100, 2e-3f},
        {"frictionless fighters pushing on a frictionless floor",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)), 0.0f);
             Fighter(w, s, btVector3(0.0f, 0.9f, 0.0f), 0.0f).setLinearVelocity(btVector3(3.0f, 0.0f, 0.5f));
             return Fighter(w, s, btVector3(0.7f, 0.9f, 0.05f), 0.0f);
         },
         100, 2e-3f},
        {"ball bouncing",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             // Restitutions are multiplied too, so both bodies need one: 0.6 * 0.6 = 0.36. The
             // ball falls 1.75 m, lands at about 5.9 m/s and leaves at about 2.1.
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)), 0.5f, 0.6f);
             return w.Add(s.ball, 2.0f, At(btVector3(0.0f, 2.0f, 0.0f)), 0.5f, 0.6f);
         },
         150, 1e-3f},
        {"crate sunk into the floor",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
             // The crate's half height is 0.4, so its bottom starts 0.15 m below the floor's top
             // and the solver has to push it out.
             return w.Add(s.crate, 10.0f, At(btVector3(0.0f, 0.25f, 0.0f)));
         },
         60, 1e-3f},
        {"crate tipped onto its face",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             w.Add(s.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
             // Tilted by 0.5 radians, less than an eighth of a turn, the crate lands on an edge
             // and falls back onto the face it started from.
             return w.Add(s.crate, 10.0f, At(btVector3(0.0f, 0.8f, 0.0f), btQuaternion(btVector3(0, 0, 1), 0.5f)));
         },
         150, 5e-2f},
        {"kinematic crate carrying a fighter",
         [](World& w, Shapes& s) -> btRigidBody&
         {
             btRigidBody& lift = w.Add(s.crate, 0.0f, At(btVector3(0.0f, 0.4f, 0.0f)));
             lift.setCollisionFlags(lift.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
             // Keeps Bullet from putting the lift to sleep while it is moved from outside.
             lift.setActivationState(DISABLE_DEACTIVATION);
             lift.setLinearVelocity(btVector3(0.0f, 0.5f, 0.0f));
             // The crate's top is at 0.8, so a centre at 1.7 puts the feet right on it. There is
             // no floor here: only the lift holds the fighter up, rising 0.5 * 0.02 = 0.01 m a
             // step.
             return Fighter(w, s, btVector3(0.0f, 1.7f, 0.0f));
         },
         60, 1e-3f},
    };
}

// The kinematic crate rises by hand, as the game moves one.
void Step(World& w)
{
    for (auto& body : w.bodies)
    {
        if (body->isKinematicObject())
        {
            btTransform frame = body->getWorldTransform();
            frame.setOrigin(frame.getOrigin() + body->getLinearVelocity() * kStep);
            body->setWorldTransform(frame);
        }
    }
    // Zero substeps turns off Bullet's time accumulator, so each call is one step of exactly kStep
    // and both worlds stay in step.
    w.world->stepSimulation(kStep, 0, kStep);
}

// Builds each scene twice, steps both worlds side by side and compares only the end state of the
// judged body.
TEST(PhysicsIslandSolver, EndsWhereTheGeneralSolverEnds)
{
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.name);
        Shapes generalShapes;
        Shapes islandShapes;
        World general(false);
        World island(true);
        btRigidBody& expected = c.scene(general, generalShapes);
        btRigidBody& actual = c.scene(island, islandShapes);
        for (int i = 0; i < c.steps; ++i)
        {
            Step(general);
            Step(island);
        }
        const btVector3 want = expected.getWorldTransform().getOrigin();
        const btVector3 got = actual.getWorldTransform().getOrigin();
        EXPECT_LT((want - got).length(), c.tolerance)
            << "general (" << want.x() << ", " << want.y() << ", " << want.z() << "), island (" << got.x() << ", "
            << got.y() << ", " << got.z() << ")";
        EXPECT_LT((expected.getLinearVelocity() - actual.getLinearVelocity()).length(), 0.05f);
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product of 0.999 allows about 5 degrees between the two.
        const btScalar turn = std::abs(expected.getOrientation().dot(actual.getOrientation()));
        EXPECT_GT(turn, 0.999f);
        // Shows that the island solver did the work itself. Had it passed the groups on, the
        // comparison would hold the general solver against itself.
        EXPECT_GT(island.island->OwnSolves(), 0);
        EXPECT_EQ(island.island->GeneralSolves(), 0);
    }
}

// The first 100 steps let the bodies settle. The next 200 are measured against that settled place,
// not the previous step, so a slow creep adds up and fails as well as a jitter.
TEST(PhysicsIslandSolver, RestingBodiesNeitherSinkNorJitter)
{
    Shapes shapes;
    World w(true);
    w.Add(shapes.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
    std::vector<btRigidBody*> fighters;
    for (int i = 0; i < 6; ++i)
    {
        // Shoulder to shoulder, so they rest against each other as well as on the floor.
        fighters.push_back(&Fighter(w, shapes, btVector3(0.6f * static_cast<float>(i), 0.9f, 0.0f)));
    }
    btRigidBody& crate = w.Add(shapes.crate, 10.0f, At(btVector3(-2.0f, 0.4f, 0.0f)));
    for (int i = 0; i < 100; ++i)
    {
        Step(w);
    }
    std::vector<btVector3> settled;
    for (const btRigidBody* f : fighters)
    {
        settled.push_back(f->getWorldTransform().getOrigin());
    }
    const btVector3 crateSettled = crate.getWorldTransform().getOrigin();
    for (int i = 0; i < 200; ++i)
    {
        Step(w);
        for (std::size_t k = 0; k < fighters.size(); ++k)
        {
            const btVector3 at = fighters[k]->getWorldTransform().getOrigin();
            ASSERT_NEAR(at.y(), 0.9f, 0.01f) << "fighter " << k << " at step " << i;
            ASSERT_LT((at - settled[k]).length(), 1e-3f) << "fighter " << k << " at step " << i;
        }
        ASSERT_NEAR(crate.getWorldTransform().getOrigin().y(), 0.4f, 0.01f);
        ASSERT_LT((crate.getWorldTransform().getOrigin() - crateSettled).length(), 1e-3f);
    }
}

TEST(PhysicsIslandSolver, JointsGoToTheGeneralSolver)
{
    Shapes shapes;
    World w(true);
    btRigidBody& crate = w.Add(shapes.crate, 10.0f, At(btVector3(0.0f, 3.0f, 0.0f)));
    // Given one body, the constraint pins the pivot, stated in the crate's own frame, to the world
    // point where it is now: (0, 3, 0) plus the corner gives (0.4, 3.4, 0.4).
    btPoint2PointConstraint hinge(crate, btVector3(0.4f, 0.4f, 0.4f));
    w.world->addConstraint(&hinge);
    for (int i = 0; i < 50; ++i)
    {
        Step(w);
    }
    EXPECT_GT(w.island->GeneralSolves(), 0);
    // Hung by its corner: the corner stays where it was pinned.
    const btVector3 corner = crate.getWorldTransform() * btVector3(0.4f, 0.4f, 0.4f);
    EXPECT_LT((corner - btVector3(0.4f, 3.4f, 0.4f)).length(), 0.05f);
}

TEST(PhysicsIslandSolver, RollingFrictionGoesToTheGeneralSolver)
{
    Shapes shapes;
    World w(true);
    w.Add(shapes.floor, 0.0f, At(btVector3(0.0f, -0.5f, 0.0f)));
    btRigidBody& ball = w.Add(shapes.ball, 2.0f, At(btVector3(0.0f, 0.25f, 0.0f)));
    ball.setRollingFriction(0.2f);
    // The ball starts spinning without moving. Its contact point slips at 8 * 0.25 = 2 m/s, and
    // ordinary friction turns that into rolling.
    ball.setAngularVelocity(btVector3(0.0f, 0.0f, -8.0f));
    for (int i = 0; i < 100; ++i)
    {
        Step(w);
    }
    EXPECT_GT(w.island->GeneralSolves(), 0);
    // Rolling friction stops it rolling; without it, it would roll on for ever.
    EXPECT_LT(ball.getAngularVelocity().length(), 0.5f);
}

} // namespace
} // namespace engine
