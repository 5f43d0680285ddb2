// The closed forms for our primitive shapes against what Bullet does for them in general, in isolation.
//
// BM_RayAgainstShape/<shape>/<closed form?>: one ray test of a downward probe (the enemies' cliff check) against
//   a box, a capsule or a sphere: ShapeRaycast against Bullet's convex-cast ray test.
// BM_CapsulesOnBox/<capsules>/<closed form?>: one narrow-phase pass over that many upright capsules standing on
//   one box (fighters on the floor), with the capsule-box algorithm registered or Bullet's general one (GJK).

#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/physics/ShapeRaycast.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using engine::ShapeRaycast;

void BM_RayAgainstShape(benchmark::State& state)
{
    const btBoxShape box(btVector3(4.0f, 0.5f, 2.0f));
    const btCapsuleShape capsule(0.28f, 1.15f);
    const btSphereShape sphere(0.5f);
    const btCollisionShape* shapes[] = {&box, &capsule, &sphere};
    const btCollisionShape& shape = *shapes[state.range(0)];
    const bool isClosedForm = state.range(1) != 0;
    const btTransform frame(btQuaternion(btVector3(0.0f, 1.0f, 0.0f), 0.3f), btVector3(0.0f, -0.5f, 0.0f));
    btCollisionObject object;
    object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    object.setWorldTransform(frame);
    // Probes along a line across the shape, so some miss and the hits land at different points.
    std::vector<btVector3> origins;
    for (int i = 0; i < 64; ++i)
    {
        origins.emplace_back(-1.0f + 0.03f * static_cast<float>(i), 1.5f, 0.1f);
    }
    const btVector3 down(0.0f, -3.0f, 0.0f);
    std::size_t next = 0;
    int hits = 0;
    for (auto _ : state)
    {
        const btVector3& from = origins[next++ % origins.size()];
        const btVector3 to = from + down;
        if (isClosedForm)
        {
            hits += ShapeRaycast::Cast(shape, frame, from, to, 1.0f).has_value() ? 1 : 0;
        }
        else
        {
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &object, &shape, frame,
                                            result);
            hits += result.hasHit() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetLabel(shape.getName());
}
BENCHMARK(BM_RayAgainstShape)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"shape", "closed"});

void BM_CapsulesOnBox(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    if (state.range(1) != 0)
    {
        engine::CapsuleBoxAlgorithm::Register(dispatcher);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape floorShape(btVector3(40.0f, 0.5f, 40.0f));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    world.addCollisionObject(&floor);
    btCapsuleShape capsuleShape(0.28f, 1.15f);
    std::vector<std::unique_ptr<btCollisionObject>> capsules;
    for (int i = 0; i < count; ++i)
    {
        auto capsule = std::make_unique<btCollisionObject>();
        capsule->setCollisionShape(&capsuleShape);
        // Spread out so only the floor is touched, each resting a millimetre or two into it.
        const float x = static_cast<float>(i % 20) * 1.5f - 15.0f;
        const float z = static_cast<float>(i / 20) * 1.5f - 15.0f;
        capsule->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(x, 0.855f - 0.001f * static_cast<float>(i % 3), z)));
        world.addCollisionObject(capsule.get());
        capsules.push_back(std::move(capsule));
    }
    for (auto _ : state)
    {
        world.performDiscreteCollisionDetection();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CapsulesOnBox)->ArgsProduct({{20, 200}, {0, 1}})->ArgNames({"capsules", "closed"});

} // namespace

BENCHMARK_MAIN();
