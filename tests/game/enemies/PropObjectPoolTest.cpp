// The object pool: copies made up front, lent out active, taken back inactive and lent again.

#include "PropTestKit.h"

#include "game/enemies/ObjectPool.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace proptest
{

class ObjectPool : public PropArena
{
protected:
    game::ObjectPool* pool = nullptr;

    void SetUp() override
    {
        PropArena::SetUp();
        engine::GameObject* host = engine->CreateGameObject("Pools");
        // A component wakes as soon as it is added to an active object. The host is kept inactive
        // until the templates and amounts are set, because the pool makes its copies when it wakes
        // and would otherwise find empty lists.
        host->SetActive(false);
        pool = host->AddComponent<game::ObjectPool>();
        pool->objectTemplates = {engine::Prefab{"HealthItem", {}}, engine::Prefab{"Crate", {}}};
        // One amount for two templates: the first gets 2 copies, and the second has no entry and
        // falls back to defaultBufferAmount, 1. That makes the 3 copies the tests count on.
        pool->amountToBuffer = {2};
        pool->defaultBufferAmount = 1;
        host->SetActive(true);
        engine->Step();
    }

    // The container is created by the pool itself, so it exists only once the host has been
    // switched on.
    [[nodiscard]] engine::GameObject* Container() const { return pool->containerObject.get(); }
};

TEST_F(ObjectPool, MakesTheBufferedCopiesInactiveUnderItsContainer)
{
    EXPECT_EQ(game::ObjectPool::instance.get(), pool);
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(Container()->name, "ObjectPool");
    ASSERT_EQ(Container()->transform().childCount(), 3) << "two of the first template, the default one of the other";
    for (engine::Transform* copy : Container()->transform().Children())
    {
        EXPECT_FALSE(copy->gameObject()->activeSelf());
    }
}

TEST_F(ObjectPool, LendsWaitingCopiesThenFreshOnesAndReusesWhatComesBack)
{
    engine::GameObject* first = pool->GetObjectForType("HealthItem", true, engine::Vector3{1.0f, 2.0f, 3.0f});
    // This takes the second and last waiting copy, which sets up the next two requests: one for
    // waiting copies only, which gets null, and one that allows a new copy to be made.
    engine::GameObject* second = pool->GetObjectForType("HealthItem", true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), nullptr) << "a lent copy leaves the container";
    EXPECT_EQ(first->transform().position(), (engine::Vector3{1.0f, 2.0f, 3.0f}));

    EXPECT_EQ(pool->GetObjectForType("HealthItem", true), nullptr) << "only waiting copies were asked for";
    engine::GameObject* fresh = pool->GetObjectForType("HealthItem", false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    EXPECT_EQ(pool->GetObjectForType("Barrel", false), nullptr) << "no template of that name";

    // Coming back means two things, both checked below: the copy is switched off and it hangs
    // under the container again. Only then can the next request find it.
    pool->PoolObject(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &Container()->transform());
    EXPECT_EQ(pool->GetObjectForType("HealthItem", true), first) << "what came back is lent again";

    // The pool recognises its objects by name, and no template is called Stranger. Such an object
    // must be neither switched off nor moved under the container.
    engine::GameObject* stranger = engine->CreateGameObject("Stranger");
    pool->PoolObject(stranger);
    EXPECT_TRUE(stranger->activeSelf()) << "an object no template names is left be";
}

TEST_F(ObjectPool, TakesACopyBackAfterADelay)
{
    engine::GameObject* crate = pool->GetObjectForType("Crate", true);
    ASSERT_NE(crate, nullptr);
    pool->PoolObject(crate, 0.5f);
    // The two waits lie on either side of the 0.5 s delay: at 0.4 s the crate is still out, at 0.6
    // s it is back.
    engine->StepSeconds(0.4f);
    EXPECT_TRUE(crate->activeSelf());
    engine->StepSeconds(0.2f);
    EXPECT_FALSE(crate->activeSelf());
    EXPECT_EQ(crate->transform().parent(), &Container()->transform());
}

TEST_F(ObjectPool, AFreshCopyIsPlacedAsAPooledOneIs)
{
    const engine::Vector3 where{4.0f, 1.0f, -2.0f};
    // Turned to look along +x, a copy has a forward x of 1. An unturned one looks along z and has
    // 0, so that single number tells whether the rotation was applied.
    const engine::Quaternion turned = engine::Quat::LookRotation({1.0f, 0.0f, 0.0f});
    engine::GameObject* pose = engine->CreateGameObject("Pose");
    pose->transform().SetPosition(where);
    pose->transform().SetRotation(turned);
    struct Case
    {
        const char* how;
        // The lambdas capture by reference and run later in the loop, so the pool, the position
        // and the pose object must outlive the list of cases.
        std::function<engine::GameObject*()> lend;
        bool isTurned;
    };
    const std::vector<Case> cases = {
        {"at a position", [&] { return pool->GetObjectForType("Crate", false, where); }, false},
        {"at a position and rotation", [&] { return pool->GetObjectForType("Crate", false, where, turned); }, true},
        {"at a transform's pose", [&] { return pool->GetObjectForType("Crate", false, pose->transform()); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        // The one waiting copy first, then a fresh one: both must stand where they were asked to.
        for (const char* which : {"pooled", "fresh"})
        {
            SCOPED_TRACE(which);
            // Only one crate is buffered, so the first call takes the waiting copy and the second
            // has to make a new one. The same request thus goes down both paths.
            engine::GameObject* copy = c.lend();
            ASSERT_NE(copy, nullptr);
            EXPECT_NEAR(glm::distance(copy->transform().position(), where), 0.0f, 1e-4f);
            EXPECT_NEAR(copy->transform().forward().x, c.isTurned ? 1.0f : 0.0f, 1e-4f);
            engine::Destroy(copy);
        }
        engine->Step();
        // Both crates of this case were destroyed, so the pool is empty. A plain object named
        // Crate is accepted by its name and becomes the one waiting copy for the next case.
        pool->PoolObject(engine->CreateGameObject("Crate"));
        // A newly attached child goes to the end of the list, so the last one is the crate just
        // handed in.
        engine::GameObject* waiting = Container()->transform().Children().back()->gameObject();
        // The waiting copy is put back to the origin, unturned. If it already stood at the
        // requested pose, a lend that forgot to place it would still pass.
        waiting->transform().SetPosition({});
        waiting->transform().SetRotation(engine::Quat::identity);
    }
}

} // namespace proptest
