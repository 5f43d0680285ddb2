#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/PhysicsDynamicsWorld.h"
#include "engine/physics/PhysicsIslandSolver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

namespace engine
{
namespace
{
// Measured on the crowd benchmark: six solver rounds hold fighters and stacked props as steadily as
// Bullet's ten for a fraction of the solve time, and stretching each moving body's broadphase bounds by a
// quarter of its size along its motion saves re-inserting it into the tree on most steps. Half its size saved
// no more time and kept half as many pairs again (each with its contact cache) for bodies that never touch.
constexpr int kSolverIterations = 6;
constexpr float kBroadphasePrediction = 0.25f;
constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f}; // m/s^2
// A flat box (one half extent 0) is allowed; it gets this half thickness in metres so the narrow phase
// still has a volume to work with.
constexpr float kMinHalfExtent = 0.0005f;

// A single NaN or infinity handed to Bullet spreads through the solver to other bodies, so vectors
// are tested before use.
bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsIdentity(const glm::quat& q)
{
    return std::abs(q.w) > 0.999999f;
}

// Why a shape cannot be built, or an empty string when it can.
std::string ShapeProblem(const ShapeDef& shape)
{
    // Tested for each shape type, since center and rotation place the shape whatever its kind.
    if (!IsFinite(shape.center) || !std::isfinite(shape.rotation.w) || !std::isfinite(shape.rotation.x) ||
        !std::isfinite(shape.rotation.y) || !std::isfinite(shape.rotation.z))
    {
        return "a non-finite center or rotation";
    }
    switch (shape.type)
    {
    case ShapeType::Box:
        // Zero passes here because MakeShape raises it to the minimum thickness.
        if (!IsFinite(shape.halfExtents) || shape.halfExtents.x < 0.0f || shape.halfExtents.y < 0.0f ||
            shape.halfExtents.z < 0.0f)
        {
            return "box half extents must be finite and not negative";
        }
        return {};
    case ShapeType::Capsule:
        if (!std::isfinite(shape.height) || shape.height < 0.0f)
        {
            return "capsule height must be finite and not negative";
        }
        // A capsule needs a valid radius as well, so it goes on into the sphere's check.
        [[fallthrough]];
    case ShapeType::Sphere:
        if (!std::isfinite(shape.radius) || shape.radius <= 0.0f)
        {
            return "radius must be finite and positive (got " + std::to_string(shape.radius) + ")";
        }
        return {};
    }
    // Reached when the enum holds a value outside the listed cases, for example one cast from an
    // integer.
    return "an unknown shape type";
}

// Expects a definition that ShapeProblem accepted; an unknown type gives a null pointer. Bullet's
// capsule takes the length between the cap centres, not the total height: radius 0.5 and height
// 2.0 give 2.0 - 1.0 = 1.0, while radius 0.5 and height 0.6 give -0.4, which is clamped to 0.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDef& shape)
{
    switch (shape.type)
    {
    case ShapeType::Box:
        return std::make_unique<btBoxShape>(ToBt(glm::max(shape.halfExtents, glm::vec3(kMinHalfExtent))));
    case ShapeType::Capsule:
        // The capsule's height counts both caps; one shorter than its diameter is a sphere.
        return std::make_unique<btCapsuleShape>(shape.radius, std::max(0.0f, shape.height - 2.0f * shape.radius));
    case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(shape.radius);
    }
    return nullptr;
}

// Reports the first bad shape with its zero-based index, so the message points at an entry of the
// caller's list. An empty result means the list can be built.
std::string ShapesProblem(const std::vector<ShapeDef>& shapes)
{
    if (shapes.empty())
    {
        return "a body needs at least one shape";
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
    {
        const std::string problem = ShapeProblem(shapes[i]);
        if (!problem.empty())
        {
            return "shape " + std::to_string(i) + ": " + problem;
        }
    }
    return {};
}

// Stops at the first problem, shapes before the scalar settings, and returns its text for the
// caller to log. CreateBody runs this before it allocates anything or takes an id.
std::string BodyProblem(const BodyDef& def)
{
    if (std::string problem = ShapesProblem(def.shapes); !problem.empty())
    {
        return problem;
    }
    if (!std::isfinite(def.mass) || def.mass < 0.0f)
    {
        return "mass must be finite and not negative (got " + std::to_string(def.mass) + ")";
    }
    // Refresh shifts 1u by the layer, and a shift outside 0..31 would be undefined.
    if (def.layer < 0 || def.layer >= LayerMatrix::kLayerCount)
    {
        return "layer must be 0..31 (got " + std::to_string(def.layer) + ")";
    }
    if (!IsFinite(def.position) || !std::isfinite(def.rotation.w))
    {
        return "a non-finite position or rotation";
    }
    if (!std::isfinite(def.friction) || def.friction < 0.0f || !std::isfinite(def.restitution) ||
        def.restitution < 0.0f)
    {
        return "friction and restitution must be finite and not negative";
    }
    return {};
}

} // namespace

std::atomic<int> PhysicsWorld::defaultThreadCount{0};

PhysicsWorld::Impl::Impl(const LayerMatrix& layerMatrix, int threadCount)
    : matrix(layerMatrix), configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      pairCache(threadCount > 1 ? std::make_unique<PhysicsPairCache>() : nullptr),
      broadphase(std::make_unique<btDbvtBroadphase>(pairCache.get()))
{
    if (threadCount <= 1)
    {
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        solver = std::make_unique<PhysicsIslandSolver>(std::make_unique<btSequentialImpulseConstraintSolver>());
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          configuration.get());
    }
    else
    {
        // Bullet's profiler keeps a tree per thread and numbers threads without a lock on their first
        // entry; nothing here reads it, so it is switched off before any worker can enter it.
        static std::once_flag profilerOff;
        std::call_once(profilerOff,
                       []
                       {
                           btSetCustomEnterProfileZoneFunc([](const char*) {});
                           btSetCustomLeaveProfileZoneFunc([] {});
                       });
        workers = std::make_unique<PhysicsWorkers>(threadCount);
        dispatcher = std::make_unique<PhysicsDispatcher>(configuration.get(), *workers);
        // Bullet's serial island loop hands the solver one island, or a batch of small ones, at a time; the
        // crowd solver spreads a large one over the workers.
        solver = std::make_unique<PhysicsIslandSolver>(std::make_unique<PhysicsCrowdSolver>(*workers));
        world = std::make_unique<PhysicsDynamicsWorld>(dispatcher.get(), *broadphase, *pairCache, solver.get(),
                                                       configuration.get(), *workers);
    }
    CapsuleBoxAlgorithm::Register(*dispatcher);
    world->setGravity(ToBt(kDefaultGravity));
    world->getSolverInfo().m_numIterations = kSolverIterations;
    broadphase->m_prediction = kBroadphasePrediction;
    world->getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Static bodies only move by teleport, which updates their bounds itself; refreshing every static
    // body's bounds each step would cost time for nothing.
    world->setForceUpdateAllAabbs(false);
}

// The bodies leave the world while both still exist. The Bullet world holds raw pointers to its
// objects and visits those still registered when it is destroyed.
PhysicsWorld::Impl::~Impl()
{
    for (auto& [id, body] : bodies)
    {
        RemoveFromWorld(*body);
    }
}

PhysicsBody* PhysicsWorld::Impl::Find(BodyId id) const
{
    return id < byId.size() ? byId[id] : nullptr;
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysicsBody& body)
{
    if (body.isInWorld)
    {
        world->removeRigidBody(body.rigidBody.get());
        body.isInWorld = false;
        layerIndex[static_cast<std::size_t>(body.listedLayer)].isStale = true;
        std::vector<LayerMember>& members = layerMembers[static_cast<std::size_t>(body.listedLayer)];
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(body.listedIndex));
        for (std::size_t i = body.listedIndex; i < members.size(); ++i)
        {
            members[i].body->listedIndex = i;
        }
        body.listedLayer = -1;
    }
}

// Wakes whatever has bounds overlapping this body's, so that a sleeping body resting on it does
// not hang in the air once the support changes or goes away. Must run before RemoveFromWorld: for
// a body outside the world it returns at once.
void PhysicsWorld::Impl::WakeNeighbours(PhysicsBody& body)
{
    if (!body.isInWorld)
    {
        return;
    }
    struct Waker : btBroadphaseAabbCallback
    {
        bool process(const btBroadphaseProxy* proxy) override
        {
            // Forced activation still leaves a kinematic body's DISABLE_DEACTIVATION state alone,
            // because Bullet does not overwrite that state here.
            static_cast<btCollisionObject*>(proxy->m_clientObject)->activate(true);
            return true;
        }
    } waker;
    btVector3 lo;
    btVector3 hi;
    // Bounds come from the current shape and transform, so they match the body's present pose.
    body.shape->getAabb(body.rigidBody->getWorldTransform(), lo, hi);
    broadphase->aabbTest(lo, hi, waker);
}

void PhysicsWorld::Impl::Refresh(PhysicsBody& body)
{
    WakeNeighbours(body);
    RemoveFromWorld(body);
    btRigidBody& rb = *body.rigidBody;
    const bool isDynamic = body.IsDynamic();
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (isDynamic)
    {
        body.shape->calculateLocalInertia(body.mass, inertia);
    }
    rb.setMassProps(isDynamic ? body.mass : 0.0f, inertia);
    rb.updateInertiaTensor();

    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.isKinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    else if (!isDynamic)
    {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (body.isTrigger)
    {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    rb.setCollisionFlags(flags);

    int rbFlags = rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!body.useGravity)
    {
        rbFlags |= BT_DISABLE_WORLD_GRAVITY;
    }
    rb.setFlags(rbFlags);
    rb.setGravity(body.useGravity && isDynamic ? world->getGravity() : btVector3(0.0f, 0.0f, 0.0f));
    SetTurnableAxes(rb, body.freezeRotation);
    if (!isDynamic)
    {
        rb.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rb.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // A kinematic body is moved by hand and must never fall asleep under the bodies it carries.
    rb.forceActivationState(body.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);

    if (body.isEnabled)
    {
        const int group = static_cast<int>(1u << body.layer);
        const int mask = static_cast<int>(matrix.Mask(body.layer));
        world->addRigidBody(&rb, group, mask);
        body.isInWorld = true;
        layerIndex[static_cast<std::size_t>(body.layer)].isStale = true;
        std::vector<LayerMember>& members = layerMembers[static_cast<std::size_t>(body.layer)];
        body.listedIndex = members.size();
        LayerMember member;
        member.proxy = static_cast<const btDbvtProxy*>(rb.getBroadphaseHandle());
        member.body = &body;
        members.push_back(member);
        body.listedLayer = body.layer;
        KeepBox(body);
    }
}

// One unrotated shape is used directly, which spares the compound, and its center moves into
// frameOffset because Bullet puts the shape at the body's frame. Several shapes, or a rotated one,
// go into a compound whose children carry their own offsets, so frameOffset is zero. On a rebuild
// the caller must move the old shapes out first, since the rigid body still points at them.
void PhysicsWorld::Impl::BuildShape(PhysicsBody& body, const std::vector<ShapeDef>& shapes)
{
    body.children.clear();
    if (shapes.size() == 1 && IsIdentity(shapes[0].rotation))
    {
        body.shape = MakeShape(shapes[0]);
        body.frameOffset = shapes[0].center;
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
    for (const ShapeDef& shape : shapes)
    {
        // The compound stores plain pointers to its children; body.children owns them and has to
        // live as long as the compound is in use.
        body.children.push_back(MakeShape(shape));
        const glm::quat unit = glm::normalize(shape.rotation);
        compound->addChildShape(btTransform(ToBt(unit), ToBt(shape.center)), body.children.back().get());
    }
    body.shape = std::move(compound);
    body.frameOffset = glm::vec3(0.0f);
}

// Converts a body origin into Bullet's frame by adding the rotated offset. With origin (5, 0, 0),
// offset (0, 1, 0) and a quarter turn about Z, the offset becomes (-1, 0, 0) and the frame sits at
// (4, 0, 0). Position does the reverse.
btTransform PhysicsWorld::Impl::FrameOf(const glm::vec3& position, const glm::quat& rotation,
                                        const glm::vec3& frameOffset) const
{
    const glm::quat unit = glm::normalize(rotation);
    return btTransform(ToBt(unit), ToBt(position + unit * frameOffset));
}

void PhysicsWorld::Impl::Teleport(PhysicsBody& body, const btTransform& frame)
{
    btRigidBody& rb = *body.rigidBody;
    rb.setWorldTransform(frame);
    // A kinematic body keeps its previous frame here: the step derives its velocity from the move, so what
    // it runs into is pushed rather than only separated.
    if (!body.isKinematic)
    {
        rb.setInterpolationWorldTransform(frame);
    }
    if (body.isInWorld)
    {
        if (body.isTrigger)
        {
            UpdateTriggerBounds(rb);
        }
        else
        {
            world->updateSingleAabb(&rb);
        }
        KeepBox(body);
        rb.activate(true);
    }
}

PhysicsWorld::PhysicsWorld(const LayerMatrix& matrix) : PhysicsWorld(matrix, DefaultThreadCount()) {}

PhysicsWorld::PhysicsWorld(const LayerMatrix& matrix, int threadCount)
    : impl(std::make_unique<Impl>(matrix, std::clamp(threadCount, 1, kMaxThreads)))
{
}

int PhysicsWorld::ThreadCount() const
{
    return impl->workers ? impl->workers->ThreadCount() : 1;
}

int PhysicsWorld::DefaultThreadCount()
{
    const int set = defaultThreadCount.load();
    if (set > 0)
    {
        return set;
    }
    if (const char* forced = std::getenv("INKFIST_PHYSICS_THREADS"))
    {
        const int count = std::atoi(forced);
        if (count >= 1 && count <= kMaxThreads)
        {
            return count;
        }
        Log::Error("physics", std::string("INKFIST_PHYSICS_THREADS must be 1..") + std::to_string(kMaxThreads) +
                                  " (got \"" + forced + "\"); using the machine's default");
    }
    return PhysicsWorkers::DefaultThreadCount();
}

void PhysicsWorld::SetDefaultThreadCount(int threadCount)
{
    defaultThreadCount.store(threadCount > 0 ? std::min(threadCount, kMaxThreads) : 0);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    impl->world->setGravity(ToBt(gravity));
    for (auto& [id, body] : impl->bodies)
    {
        body->rigidBody->activate(true);
    }
}

glm::vec3 PhysicsWorld::Gravity() const
{
    return ToGlm(impl->world->getGravity());
}

void PhysicsWorld::SetLayerMatrix(const LayerMatrix& matrix)
{
    // Stored before the loop because Refresh reads the masks from it. Each body is added again
    // since Bullet keeps its own copy of the filter bits.
    impl->matrix = matrix;
    for (auto& [id, body] : impl->bodies)
    {
        impl->Refresh(*body);
    }
}

const LayerMatrix& PhysicsWorld::Matrix() const
{
    return impl->matrix;
}

namespace
{
/// Below this many dynamic bodies a step's loops are too short for a hand-off to the workers to pay (at 200
/// fighters four threads stepped slower than one): they all run on the stepping thread, and the workers are
/// left asleep instead of spinning through the step (a phone's battery pays for every spinning core).
/// Kinematic bodies (the fighters' hit boxes) do not count: the step only reads their poses.
constexpr int kBodiesForWorkers = 256;

PhysicsWorkers* WorkersForStep(const std::unique_ptr<PhysicsWorkers>& workers, const btDiscreteDynamicsWorld& world)
{
    if (!workers)
    {
        return nullptr;
    }
    const btAlignedObjectArray<btRigidBody*>& moving = world.getNonStaticRigidBodies();
    int dynamic = 0;
    for (int i = 0; i < moving.size() && dynamic < kBodiesForWorkers; ++i)
    {
        dynamic += moving[i]->isKinematicObject() ? 0 : 1;
    }
    const bool isCrowd = dynamic >= kBodiesForWorkers;
    workers->SetSerial(!isCrowd);
    return isCrowd ? workers.get() : nullptr;
}
} // namespace

void PhysicsWorld::Step(float dt)
{
    if (!std::isfinite(dt) || dt <= 0.0f)
    {
        Log::Error("physics", "PhysicsWorld::Step: the step must be a positive number of seconds");
        return;
    }
    const PhysicsWorkers::AwakeScope awake(WorkersForStep(impl->workers, *impl->world));
    Simulate(dt);
    FindContacts();
}

void PhysicsWorld::Simulate(float dt)
{
    if (!std::isfinite(dt) || dt <= 0.0f)
    {
        Log::Error("physics", "PhysicsWorld::Simulate: the step must be a positive number of seconds");
        return;
    }
    // No substeps: the frame loop already runs fixed steps, and this advances exactly one of them.
    PhysicsWorkers* const stepWorkers = WorkersForStep(impl->workers, *impl->world);
    impl->isCrowdStep = stepWorkers != nullptr;
    const PhysicsWorkers::AwakeScope awake(stepWorkers);
    impl->world->stepSimulation(dt, 0, dt);
}

void PhysicsWorld::FindContacts()
{
    impl->UpdateContacts();
}

BodyId PhysicsWorld::CreateBody(const BodyDef& def)
{
    const std::string problem = BodyProblem(def);
    if (!problem.empty())
    {
        Log::Error("physics", "PhysicsWorld::CreateBody: " + problem);
        return kNoBody;
    }
    auto body = std::make_unique<PhysicsBody>();
    body->id = impl->nextId++;
    Impl::BuildShape(*body, def.shapes);
    body->mass = def.mass;
    body->isKinematic = def.isKinematic;
    body->useGravity = def.useGravity;
    body->isTrigger = def.isTrigger;
    body->isEnabled = def.isEnabled;
    body->freezeRotation = def.freezeRotation;
    body->layer = def.layer;
    body->group = def.group;
    body->user = def.user;

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->shape.get());
    info.m_startWorldTransform = impl->FrameOf(def.position, def.rotation, body->frameOffset);
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    body->rigidBody = std::make_unique<btRigidBody>(info);
    body->rigidBody->setUserPointer(body.get());

    PhysicsBody& ref = *body;
    impl->bodies.emplace(ref.id, std::move(body));
    impl->byId.resize(std::max<std::size_t>(impl->byId.size(), ref.id + 1), nullptr);
    impl->byId[ref.id] = &ref;
    if (ref.isTrigger)
    {
        impl->triggers.push_back(&ref);
    }
    impl->Refresh(ref);
    return ref.id;
}

void PhysicsWorld::DestroyBody(BodyId id)
{
    PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        return;
    }
    impl->WakeNeighbours(*body);
    impl->RemoveFromWorld(*body);
    std::erase(impl->triggers, body);
    const auto names = [id](const ContactEvent& e) { return e.a == id || e.b == id; };
    std::erase_if(impl->touching, names);
    std::erase_if(impl->enters, names);
    std::erase_if(impl->exits, names);
    impl->byId[id] = nullptr;
    impl->bodies.erase(id);
}

bool PhysicsWorld::Exists(BodyId id) const
{
    return impl->Find(id) != nullptr;
}

std::size_t PhysicsWorld::BodyCount() const
{
    return impl->bodies.size();
}

void PhysicsWorld::SetPosition(BodyId id, const glm::vec3& position)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && IsFinite(position))
    {
        impl->Teleport(*body, impl->FrameOf(position, Rotation(id), body->frameOffset));
    }
}

// Turns the body about its origin, not its shape's center: the origin is read first and the frame
// is rebuilt around it. A zero-length quaternion is ignored because FrameOf could not normalise
// it.
void PhysicsWorld::SetRotation(BodyId id, const glm::quat& rotation)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && std::isfinite(rotation.w) && glm::length(rotation) > 0.0f)
    {
        impl->Teleport(*body, impl->FrameOf(Position(id), rotation, body->frameOffset));
    }
}

void PhysicsWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && IsFinite(position) && std::isfinite(rotation.w) && glm::length(rotation) > 0.0f)
    {
        impl->Teleport(*body, impl->FrameOf(position, rotation, body->frameOffset));
    }
}

bool PhysicsWorld::SetShapes(BodyId id, const std::vector<ShapeDef>& shapes)
{
    PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        return false;
    }
    // Checked before anything changes, so a bad list leaves the body untouched.
    if (const std::string problem = ShapesProblem(shapes); !problem.empty())
    {
        Log::Error("physics", "PhysicsWorld::SetShapes: " + problem);
        return false;
    }
    // Read while frameOffset still belongs to the old shapes; after BuildShape the same frame
    // would give another origin.
    const glm::vec3 origin = Position(id);
    const glm::quat rotation = Rotation(id);
    // Out of the world while the shape changes: its broadphase entry and cached pairs refer to the old one.
    impl->WakeNeighbours(*body);
    impl->RemoveFromWorld(*body);
    // The old shapes stay alive in these locals until the function returns, since the rigid body
    // points at them until setCollisionShape.
    std::unique_ptr<btCollisionShape> oldShape = std::move(body->shape);
    std::vector<std::unique_ptr<btCollisionShape>> oldChildren = std::move(body->children);
    Impl::BuildShape(*body, shapes);
    btRigidBody& rb = *body->rigidBody;
    rb.setCollisionShape(body->shape.get());
    // The frame moves with the new offset so the origin stays put: with no rotation, a center
    // going from (0, 1, 0) to (0, 2, 0) raises the frame by 1.
    const btTransform frame = impl->FrameOf(origin, rotation, body->frameOffset);
    rb.setWorldTransform(frame);
    // Set for kinematic bodies too, unlike in Teleport: a changed offset is not motion and must
    // not turn into a velocity.
    rb.setInterpolationWorldTransform(frame);
    impl->Refresh(*body);
    return true;
}

const std::vector<ContactEvent>& PhysicsWorld::Enters() const
{
    return impl->enters;
}

const std::vector<ContactEvent>& PhysicsWorld::Exits() const
{
    return impl->exits;
}

const std::vector<ContactEvent>& PhysicsWorld::Touching() const
{
    return impl->touching;
}

} // namespace engine
