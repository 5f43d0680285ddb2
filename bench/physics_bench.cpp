// The crowd of a brawl: one player and N capsule fighters on a walled floor with box props, stepped at 50 Hz.
// Every step each fighter steers towards or away from the circling player; every 0.5 s (staggered) each one
// probes the space in front of it with a box overlap and the ground below with a ray. The same workload runs
// once through PhysicsWorld and once written straight against Bullet, so the layer's cost is a ratio read
// from one run. Counters: peak_bytes is the most heap (ours and Bullet's) alive at once above the level
// before the scene was built; pairs is the number of touching pairs after the last step.
//
// BM_FighterFrame is the same brawl one level up, as the game runs it: a headless engine, fighters built
// from Rigidbody + CapsuleCollider components with a trigger hit box on a child, each one steering and
// making the game's per-step probes (ground capsule, wall sphere, hit box) in FixedUpdate. One iteration
// is one frame of exactly one physics step: sync, simulate, write back, events.

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <tuple>
#include <vector>

namespace
{
// ---- heap accounting: every operator new and every Bullet allocation passes through here ----
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Adds a block at the size the allocator really reserved, not the size asked for, so that Uncount
// can later subtract the same figure from the pointer alone. A null pointer from a failed
// allocation counts as nothing.
void Count(void* p)
{
    if (p != nullptr)
    {
        // fetch_add returns the level before the addition, so the size is added once more to get
        // the new level.
        const long long now = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                              static_cast<long long>(malloc_usable_size(p));
        long long peak = peakBytes.load();
        // Raises the peak without a lock. A failed exchange reloads peak with the value another
        // thread stored, so the loop ends either when this level is written or when a higher one
        // is already there.
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now))
        {
        }
    }
}

void Uncount(void* p)
{
    if (p != nullptr)
    {
        // The size is read from the block itself, so Uncount has to run while the block is still
        // allocated; both BulletFree and the delete operators call it before free.
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    }
}

void* BulletAlloc(size_t size)
{
    void* p = std::malloc(size);
    Count(p);
    return p;
}

void BulletFree(void* p)
{
    Uncount(p);
    std::free(p);
}

// Starts a fresh peak at the current level and returns that level.
long long MarkHeap()
{
    // Call this before the scene is built. Subtracting the returned level from the later peak
    // leaves out whatever was already alive at that point.
    const long long now = liveBytes.load();
    peakBytes.store(now);
    return now;
}

// ---- the scene, shared by both versions ----
constexpr float kStep = 0.02f;         // s, the game's fixed step
constexpr int kStepsPerProbe = 25;     // 0.5 s at 50 Hz between one fighter's probes
constexpr float kFighterRadius = 0.4f; // m
constexpr float kFighterHeight = 1.8f; // m, caps included
constexpr float kFighterMass = 70.0f;  // kg
constexpr float kSpacing = 1.2f;       // m between fighters at the start
constexpr float kArenaHalf = 30.0f;    // m
constexpr int kPropCount = 20;
constexpr int kWarmUpSteps = 50; // let the crowd settle on the floor before timing
// The layers are bit positions. The crowd scenes use these numbers directly, while BenchFighter
// looks its masks up by layer name, so the numbers must agree with the engine's named layers or
// its probes find nothing.
constexpr int kPlayer = 8;
constexpr int kEnemy = 9;
constexpr int kProp = 10;
constexpr int kEnvironment = 11;
// Leaves the environment out, so a probe box that touches the floor or a wall does not count it as
// something to hit. Bits 8, 9 and 10 give 256 + 512 + 1024 = 1792.
constexpr int kProbeMask = (1 << kPlayer) | (1 << kEnemy) | (1 << kProp);
constexpr int kGroundMask = 1 << kEnvironment;

// A box given by half extents, as both crowd scenes need it; BM_FighterFrame doubles them because
// a BoxCollider takes the full size.
struct Block
{
    glm::vec3 center;
    glm::vec3 half;
};

std::vector<Block> StaticBlocks()
{
    // The floor's top lies at y = 0 (center -0.5 plus half 0.5), which the starting heights rely
    // on. The walls stand from 0 to 4 m, and their inner faces are 29.5 m from the middle.
    return {
        {{0.0f, -0.5f, 0.0f}, {kArenaHalf, 0.5f, kArenaHalf}}, {{kArenaHalf, 2.0f, 0.0f}, {0.5f, 2.0f, kArenaHalf}},
        {{-kArenaHalf, 2.0f, 0.0f}, {0.5f, 2.0f, kArenaHalf}}, {{0.0f, 2.0f, kArenaHalf}, {kArenaHalf, 2.0f, 0.5f}},
        {{0.0f, 2.0f, -kArenaHalf}, {kArenaHalf, 2.0f, 0.5f}},
    };
}

glm::vec3 PropPosition(int i)
{
    // The angle step is a tenth of pi, so 20 props close one full circle of 24 m radius. Prop 5
    // sits at about (0, 0.5, 24); the height of 0.5 rests a 1 m cube on the floor.
    const float angle = static_cast<float>(i) * 0.314159f;
    return {std::cos(angle) * 24.0f, 0.5f, std::sin(angle) * 24.0f};
}

glm::vec3 FighterStart(int i, int count)
{
    // The smallest square grid that holds everyone. For 20 fighters the side is 5 and the offset
    // -2.4, so fighter 7 (column 2, row 1) starts at x = 0, z = -1.2. The height of 0.91 is the
    // capsule's center, 1 cm clear of the floor.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float offset = -0.5f * kSpacing * static_cast<float>(side - 1);
    return {offset + kSpacing * static_cast<float>(i % side), kFighterHeight * 0.5f + 0.01f,
            offset + kSpacing * static_cast<float>(i / side)};
}

glm::vec3 PlayerVelocity(int step)
{
    // The heading turns at 0.3 rad/s at a constant 4 m/s, which asks for a circle of about 13.3 m
    // radius, one lap in roughly 21 s. It depends on the step number alone, so both versions give
    // the player the same orders.
    const float t = static_cast<float>(step) * kStep * 0.3f;
    return {4.0f * std::cos(t), 0.0f, 4.0f * std::sin(t)};
}

// Close in at 3 m/s, back off at 2 m/s once within 1.5 m; the vertical speed is left to gravity.
glm::vec3 Steer(const glm::vec3& self, const glm::vec3& player, float verticalSpeed)
{
    glm::vec3 toPlayer = player - self;
    toPlayer.y = 0.0f;
    const float distance = glm::length(toPlayer);
    // Standing on the same spot leaves no direction to steer in, and the division below would be
    // by zero.
    if (distance < 1e-4f)
    {
        return {0.0f, verticalSpeed, 0.0f};
    }
    // With the player 3 m along x and 4 m along z, the distance is 5 and the result (1.8, 2.4),
    // which is 3 m/s towards it. At exactly 1.5 m the fighter already backs off.
    const glm::vec3 flat = toPlayer / distance * (distance > 1.5f ? 3.0f : -2.0f);
    return {flat.x, verticalSpeed, flat.z};
}

glm::quat Facing(const glm::vec3& self, const glm::vec3& player)
{
    // x comes before z in atan2 because a yaw of zero looks along +z. A player straight along +x
    // gives 90 degrees, which turns +z onto +x; this is why the probes offset their box along
    // local z.
    return glm::angleAxis(std::atan2(player.x - self.x, player.z - self.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

constexpr glm::vec3 kProbeHalf{0.35f, 0.5f, 0.35f}; // m, the space a punch reaches
// With the half depth of 0.35 the box covers 0.45 to 1.15 m ahead, so it begins just outside the
// fighter's own 0.4 m radius.
constexpr float kProbeReach = 0.8f;                 // m ahead of the fighter's center
constexpr float kGroundRay = 1.2f;                  // m, a little more than half a fighter

// ---- ours ----
struct OurScene
{
    engine::PhysicsWorld world;
    engine::BodyId player = engine::kNoBody;
    std::vector<engine::BodyId> fighters;
    std::vector<engine::BodyId> found;
    int step = 0;
    // Collects what the queries and contact events returned, so that their results are used and
    // the work cannot be optimised away.
    long long checksum = 0;

    OurScene(int count, int threads) : world(engine::LayerMatrix::FromLayers(), threads)
    {
        for (const Block& block : StaticBlocks())
        {
            engine::BodyDef def;
            def.shapes.push_back({engine::ShapeType::Box, block.half});
            def.position = block.center;
            def.layer = kEnvironment;
            (void)world.CreateBody(def);
        }
        for (int i = 0; i < kPropCount; ++i)
        {
            engine::BodyDef def;
            def.shapes.push_back({engine::ShapeType::Box, glm::vec3(0.5f)});
            def.position = PropPosition(i);
            def.mass = 20.0f;
            def.layer = kProp;
            (void)world.CreateBody(def);
        }
        player = world.CreateBody(Fighter({0.0f, kFighterHeight * 0.5f, -20.0f}, kPlayer));
        for (int i = 0; i < count; ++i)
        {
            fighters.push_back(world.CreateBody(Fighter(FighterStart(i, count), kEnemy)));
        }
    }

    static engine::BodyDef Fighter(const glm::vec3& position, int layer)
    {
        engine::ShapeDef capsule;
        capsule.type = engine::ShapeType::Capsule;
        capsule.radius = kFighterRadius;
        capsule.height = kFighterHeight;
        engine::BodyDef def;
        def.shapes.push_back(capsule);
        def.position = position;
        def.mass = kFighterMass;
        // Locks all three axes so a capsule stays upright when pushed. BulletScene gets the same
        // effect from a zero angular factor.
        def.freezeRotation = glm::bvec3(true);
        def.layer = layer;
        return def;
    }

    void Tick()
    {
        // Read once, before anyone is steered, so all fighters react to the same player position.
        // The probes also come before the step and therefore see the world as the previous step
        // left it.
        const glm::vec3 playerAt = world.Position(player);
        // Replaces only the horizontal velocity; the vertical part is carried over so that falling
        // continues from step to step.
        world.SetVelocity(player, PlayerVelocity(step) + glm::vec3(0.0f, world.Velocity(player).y, 0.0f));
        for (std::size_t i = 0; i < fighters.size(); ++i)
        {
            const engine::BodyId id = fighters[i];
            const glm::vec3 at = world.Position(id);
            world.SetVelocity(id, Steer(at, playerAt, world.Velocity(id).y));
            // Spreads the probes over 25 steps by index: fighters 3 and 28 both probe on step 3,
            // 28, 53 and so on. With 200 fighters that is 8 probes in each step, with 20 it is one
            // or none.
            if (static_cast<int>(i) % kStepsPerProbe == step % kStepsPerProbe)
            {
                const glm::quat facing = Facing(at, playerAt);
                world.OverlapBox(at + facing * glm::vec3(0.0f, 0.0f, kProbeReach), kProbeHalf, facing, kProbeMask,
                                 false, found);
                const auto ground = world.Raycast(at, {0.0f, -1.0f, 0.0f}, kGroundRay, kGroundMask, false);
                checksum += static_cast<long long>(found.size()) + (ground ? 1 : 0);
            }
        }
        world.Step(kStep);
        // The events belong to the step just taken, so they are read after Step. BulletScene's
        // counterpart is the size of the changed list in TrackContacts.
        checksum += static_cast<long long>(world.Enters().size() + world.Exits().size());
        ++step;
    }
};

// ---- the same, straight on Bullet ----
btVector3 Bt(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

glm::vec3 Glm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

struct TouchingObjects : btCollisionWorld::ContactResultCallback
{
    std::vector<const btCollisionObject*>* out = nullptr;
    const btCollisionObject* probe = nullptr;

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        // Bullet can also report points that are close but still apart; only a distance of zero or
        // less counts as touching. The same object may be added once per contact point, so the
        // caller has to remove duplicates.
        if (point.getDistance() <= 0.0f)
        {
            // The probe can come in as either side of the pair, so the other side is the one to
            // keep.
            out->push_back(a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject());
        }
        return 0.0f;
    }
};

struct BulletScene
{
    // The order of these members matters. The world holds pointers to the four objects above it,
    // so it is built after them and destroyed before them, and the shapes are declared before the
    // bodies that use them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape probeShape{Bt(kProbeHalf)};
    // Bullet's capsule height is the cylinder between the caps, so both radii come off: 1.8 - 0.8
    // = 1.0 m.
    btCapsuleShape fighterShape{kFighterRadius, kFighterHeight - 2.0f * kFighterRadius};
    btBoxShape propShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btBoxShape>> blockShapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* player = nullptr;
    std::vector<btRigidBody*> fighters;
    std::vector<const btCollisionObject*> found;
    using Pair = std::tuple<const btCollisionObject*, const btCollisionObject*>;
    // The touching pairs of the previous step, kept sorted and free of duplicates because the
    // comparison in TrackContacts depends on it.
    std::vector<Pair> touching;
    std::vector<Pair> current;
    std::vector<Pair> changed;
    int step = 0;
    long long checksum = 0;

    BulletScene(int count, int /*threads: Bullet's own serial world*/)
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.setForceUpdateAllAabbs(false);
        probeShape.setMargin(0.0f);
        for (const Block& block : StaticBlocks())
        {
            blockShapes.push_back(std::make_unique<btBoxShape>(Bt(block.half)));
            Add(blockShapes.back().get(), block.center, 0.0f, kEnvironment, false);
        }
        for (int i = 0; i < kPropCount; ++i)
        {
            Add(&propShape, PropPosition(i), 20.0f, kProp, false);
        }
        player = Add(&fighterShape, {0.0f, kFighterHeight * 0.5f, -20.0f}, kFighterMass, kPlayer, true);
        for (int i = 0; i < count; ++i)
        {
            fighters.push_back(Add(&fighterShape, FighterStart(i, count), kFighterMass, kEnemy, true));
        }
    }

    ~BulletScene()
    {
        // The bodies are declared after the world and so would be destroyed first, leaving it with
        // dangling pointers; they are taken out of it here while both still exist.
        for (auto& body : bodies)
        {
            world.removeRigidBody(body.get());
        }
    }

    btRigidBody* Add(btCollisionShape* shape, const glm::vec3& at, float mass, int layer, bool isLocked)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        // Zero mass is how Bullet marks a static body, which has no inertia to work out. The
        // blocks take this path.
        if (mass > 0.0f)
        {
            shape->calculateLocalInertia(mass, inertia);
        }
        // No motion state is given, so Tick reads positions straight from the body's world
        // transform.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(at));
        info.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        if (isLocked)
        {
            body->setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));
        }
        // The layer becomes the body's collision group, which the query masks select on. The mask
        // of -1 accepts every group, so all layers collide with each other and the queries' own
        // default group is let through.
        world.addRigidBody(body, 1 << layer, -1);
        return body;
    }

    void Tick()
    {
        const glm::vec3 playerAt = Glm(player->getWorldTransform().getOrigin());
        player->setLinearVelocity(Bt(PlayerVelocity(step)) + btVector3(0.0f, player->getLinearVelocity().y(), 0.0f));
        // Setting a velocity does not wake a sleeping Bullet body, so without this a body that had
        // come to rest could ignore its orders.
        player->activate(true);
        for (std::size_t i = 0; i < fighters.size(); ++i)
        {
            btRigidBody* body = fighters[i];
            const glm::vec3 at = Glm(body->getWorldTransform().getOrigin());
            body->setLinearVelocity(Bt(Steer(at, playerAt, body->getLinearVelocity().y())));
            body->activate(true);
            if (static_cast<int>(i) % kStepsPerProbe == step % kStepsPerProbe)
            {
                const glm::quat facing = Facing(at, playerAt);
                const glm::vec3 center = at + facing * glm::vec3(0.0f, 0.0f, kProbeReach);
                // A temporary object that is tested against the world without being added to it,
                // so it never takes part in the simulation.
                btCollisionObject probe;
                probe.setCollisionShape(&probeShape);
                probe.setWorldTransform(btTransform(btQuaternion(facing.x, facing.y, facing.z, facing.w), Bt(center)));
                found.clear();
                TouchingObjects result;
                result.out = &found;
                result.probe = &probe;
                result.m_collisionFilterMask = kProbeMask;
                world.contactTest(&probe, result);
                // Sorting puts repeated entries for one object side by side, which unique needs.
                // Afterwards found.size() counts objects, not contact points.
                std::sort(found.begin(), found.end());
                found.erase(std::unique(found.begin(), found.end()), found.end());

                const btVector3 from = Bt(at);
                const btVector3 to = from - btVector3(0.0f, kGroundRay, 0.0f);
                btCollisionWorld::ClosestRayResultCallback ray(from, to);
                ray.m_collisionFilterMask = kGroundMask;
                world.rayTest(from, to, ray);
                checksum += static_cast<long long>(found.size()) + (ray.hasHit() ? 1 : 0);
            }
        }
        // Zero substeps makes Bullet advance by exactly the time passed in, in one step, without
        // its accumulator or interpolation. That matches one fixed step per Tick.
        world.stepSimulation(kStep, 0, kStep);
        TrackContacts();
        ++step;
    }

    // What a game on bare Bullet writes for enter/exit events: touching pairs from the manifolds, diffed.
    void TrackContacts()
    {
        current.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                // Manifolds also keep points whose surfaces have drifted slightly apart, so up to
                // 5 mm still counts as touching. One such point is enough for the pair, hence the
                // break.
                if (manifold->getContactPoint(p).getDistance() <= 0.005f)
                {
                    const btCollisionObject* a = manifold->getBody0();
                    const btCollisionObject* b = manifold->getBody1();
                    // Ordering the two addresses makes a pair compare equal in the next step even
                    // if the manifold then lists its bodies the other way round.
                    current.emplace_back(std::min(a, b), std::max(a, b));
                    break;
                }
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        changed.clear();
        // Both lists must be sorted. The result holds the pairs found in just one of them, so
        // contacts begun and ended are counted together: going from {1, 2} to {2, 3} gives {1, 3},
        // two changes.
        std::set_symmetric_difference(touching.begin(), touching.end(), current.begin(), current.end(),
                                      std::back_inserter(changed));
        checksum += static_cast<long long>(changed.size());
        // The new list becomes the reference for the next step. Swapping keeps both buffers'
        // memory for reuse; the old pairs now in current are cleared at the start of the next
        // call.
        touching.swap(current);
    }
};

template <typename Scene> void RunCrowd(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const long long before = MarkHeap();
    long long pairs = 0;
    {
        Scene scene(count, threads);
        for (int i = 0; i < kWarmUpSteps; ++i)
        {
            scene.Tick();
        }
        for (auto _ : state)
        {
            scene.Tick();
        }
        benchmark::DoNotOptimize(scene.checksum);
        pairs = scene.checksum;
    }
    state.counters["peak_bytes"] = static_cast<double>(peakBytes.load() - before);
    state.counters["checksum"] = static_cast<double>(pairs);
}

void BM_CrowdStep_Ours(benchmark::State& state)
{
    RunCrowd<OurScene>(state);
}

void BM_CrowdStep_Bullet(benchmark::State& state)
{
    RunCrowd<BulletScene>(state);
}

// Arguments: fighters, physics threads (the plain Bullet case is always Bullet's serial world). Every case
// steps the same number of times: the crowd packs tighter the longer it runs, so its pairs, its memory and
// its checksum depend on the step count, which must not be left to how fast a case happens to be.
constexpr int kTimedSteps = 400;
BENCHMARK(BM_CrowdStep_Ours)
    ->ArgsProduct({{20, 200, 1000}, {1, 4}})
    ->ArgNames({"fighters", "threads"})
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdStep_Bullet)
    ->ArgsProduct({{20, 200, 1000}, {1}})
    ->ArgNames({"fighters", "threads"})
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMicrosecond);
} // namespace

// ---- the same brawl through the components ----
namespace bench
{
std::atomic<long long> probeHits{0};

// What a fighter's movement and combat code asks of the physics every step.
class BenchFighter : public engine::Behaviour
{
    INK_COMPONENT(BenchFighter)
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::CapsuleCollider> capsule;
    engine::Ref<engine::Transform> target;

    void Start() override
    {
        // Expects both components on the same object, as MakeFighter sets them up. FixedUpdate
        // uses them without a null check.
        rb = GetComponent<engine::Rigidbody>();
        capsule = GetComponent<engine::CapsuleCollider>();
    }

    void FixedUpdate() override
    {
        // Here the position is at the feet, not at the capsule's center as in the crowd scenes, so
        // the probes below add their own heights. Without a target the fighter heads for the
        // origin.
        const glm::vec3 at = transform()->position();
        const glm::vec3 toward = target ? target->position() : glm::vec3(0.0f);
        const int ground = engine::LayerMask::GetMask("Environment");
        const int hittable = engine::LayerMask::GetMask("Player", "Enemy", "DestroyableObject");
        const float radius = capsule->radius;
        // The lower sphere is centered 0.3 m above the feet with a radius of 0.4 m, so it reaches
        // 0.1 m below them and finds the floor even with a small gap.
        const bool isGrounded = engine::Physics::CheckCapsule(
            at + capsule->center, at + glm::vec3(0.0f, radius - 0.1f, 0.0f), radius, ground);
        const glm::vec3 ahead = Steer(at, toward, 0.0f);
        // Points along the movement, so away from the player while backing off. A fighter on the
        // player's spot has no direction, and normalising a zero vector would fail, so it looks
        // along +x.
        const glm::vec3 look = glm::length(ahead) > 0.0f ? glm::normalize(ahead) : glm::vec3(1.0f, 0.0f, 0.0f);
        // The sphere's center is 0.5 m up and its radius 0.4 m, so it clears the floor by 0.1 m
        // and standing on the ground is not taken for a wall. It reaches 0.9 m ahead.
        const bool isWall =
            !engine::Physics::OverlapSphere(at + glm::vec3(0.0f, radius + 0.1f, 0.0f) + look * 0.5f, radius, ground)
                 .empty();
        const auto hits = engine::Physics::OverlapBox(at + glm::vec3(0.0f, 1.0f, 0.0f) + look * kProbeReach, kProbeHalf,
                                                      engine::Quat::identity, hittable);
        probeHits += static_cast<long long>(hits.size()) + (isGrounded ? 1 : 0) + (isWall ? 1 : 0);
        const float fall = rb->velocity().y + engine::Physics::gravity().y * kStep;
        // In front of a wall the horizontal movement is dropped, but the fall goes on.
        rb->SetVelocity(isWall ? glm::vec3(0.0f, fall, 0.0f) : Steer(at, toward, fall));
    }
};
INK_REGISTER_COMPONENT(BenchFighter)

engine::GameObject* MakeFighter(engine::Engine& e, const std::string& name, const glm::vec3& feet, int layer)
{
    engine::GameObject* go = e.CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(feet);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->mass = kFighterMass;
    rb->freezeRotation = true;
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->radius = kFighterRadius;
    capsule->height = kFighterHeight;
    // Lifts the capsule by half its height so that the object's origin is at the feet.
    capsule->center = {0.0f, kFighterHeight * 0.5f, 0.0f};
    capsule->material.friction = 0.0f;
    // A child of the fighter, so the box moves with it. As a trigger it reports overlaps without
    // pushing anything.
    engine::GameObject* hitBox = e.CreateGameObject("HitBox", &go->transform());
    hitBox->transform().localPosition = {0.0f, 1.2f, 0.5f};
    auto* box = hitBox->AddComponent<engine::BoxCollider>();
    box->size = glm::vec3(0.3f);
    box->isTrigger = true;
    return go;
}

void BM_FighterFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const long long before = MarkHeap();
    {
        engine::Engine e({.contentRoot = INK_CONTENT_DIR, .seed = 1});
        for (const Block& block : StaticBlocks())
        {
            engine::GameObject* go = e.CreateGameObject("Block");
            go->SetLayer(kEnvironment);
            go->transform().SetPosition(block.center);
            go->AddComponent<engine::BoxCollider>()->size = block.half * 2.0f;
        }
        engine::GameObject* player = MakeFighter(e, "Player", {0.0f, 0.01f, -20.0f}, kPlayer);
        for (int i = 0; i < count; ++i)
        {
            const glm::vec3 start = FighterStart(i, count);
            // FighterStart returns the height of a capsule's center, so only its x and z are used;
            // with the origin at the feet, 0.01 gives the same 1 cm gap to the floor.
            engine::GameObject* go = MakeFighter(e, "Enemy", {start.x, 0.01f, start.z}, kEnemy);
            go->AddComponent<BenchFighter>()->target = &player->transform();
        }
        int step = 0;
        // The player has no BenchFighter, so its velocity is set here, before the frame whose
        // physics step uses it. Warm-up and timed frames share the step counter, so its path runs
        // on without a jump.
        const auto frame = [&]
        {
            auto* rb = player->GetComponent<engine::Rigidbody>();
            rb->SetVelocity(PlayerVelocity(step++) + glm::vec3(0.0f, rb->velocity().y, 0.0f));
            e.Frame(kStep);
        };
        for (int i = 0; i < kWarmUpSteps; ++i)
        {
            frame();
        }
        for (auto _ : state)
        {
            frame();
        }
        benchmark::DoNotOptimize(probeHits.load());
    }
    state.counters["peak_bytes"] = static_cast<double>(peakBytes.load() - before);
}
BENCHMARK(BM_FighterFrame)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace bench

// The global replacements hand out malloc'd memory and give it back with free; GCC cannot see that the
// pair matches once they are inlined into each other.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    // malloc may return null for zero bytes, which would look like a failure here, while operator
    // new has to return a valid pointer even then.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    Count(p);
    return p;
}

void* operator new[](std::size_t size)
{
    // Only passes the request on, so the block is counted once, in the single-object form. The
    // array deletes forward in the same way.
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t align)
{
    // aligned_alloc expects a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 become 32. The bit mask relies on alignments being powers of two.
    void* p = std::aligned_alloc(static_cast<std::size_t>(align),
                                 (size + static_cast<std::size_t>(align) - 1) & ~(static_cast<std::size_t>(align) - 1));
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    Count(p);
    return p;
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    return operator new(size, align);
}

void operator delete(void* p) noexcept
{
    Uncount(p);
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    operator delete(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    // The size passed in is not needed, since Uncount asks the allocator for the block's real
    // size.
    operator delete(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    // Memory from aligned_alloc is released with plain free, so the aligned forms can share the
    // ordinary delete.
    operator delete(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    operator delete(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    operator delete(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    operator delete(p);
}

// Written out instead of using BENCHMARK_MAIN because the allocator hooks have to be set before
// the benchmarks run: a Bullet block allocated earlier would later reach BulletFree without having
// come from BulletAlloc.
int main(int argc, char** argv)
{
    // Route Bullet's own allocations through the same accounting before any Bullet object exists.
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left is a mistyped option and
    // ends the run before time is spent on it.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
