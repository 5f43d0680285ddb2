/*
 * Checks scene switching: the build list, deferred and asynchronous loads, and what survives or
 * dies in an unload. Most tests load Alpha with LoadSceneNow, which has switched by the time it
 * returns, then ask for another scene and step the engine so that the request takes effect.
 * Results are read from the active scene, from object lookups and from the journal, where probes
 * record their callbacks and Count adds them up. Ref handles show whether an object still lives,
 * since they read as false once it is destroyed.
 */
#include "CoreTestKit.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::CoreFixture;
using coretest::Holder;
using coretest::Probe;

using SceneManagerLoads = CoreFixture;

// Starts an Engine of its own on INK_CONTENT_DIR, because the expected list belongs to that
// content and not to the fixture's scenes. The position in the list is the build index, so the two
// lookups must undo each other: index 2 gives StoryOne_Levels and that name gives 2. The indices
// just outside the range, -1 and 4, give an empty name.
TEST(SceneManagerBuild, TheGameListsItsScenesInBuildOrder)
{
    EngineOptions options;
    options.contentRoot = INK_CONTENT_DIR;
    options.installRegisteredSystems = false;
    Engine e(options);
    const std::vector<std::string> expected = {"Splash", "Menus", "StoryOne_Levels", "StoryTwo_Levels"};
    EXPECT_EQ(e.assets().BuildScenes(), expected);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(SceneManager::SceneNameAt(i), expected[static_cast<size_t>(i)]);
        EXPECT_EQ(e.assets().BuildIndexOf(expected[static_cast<size_t>(i)]), i);
    }
    EXPECT_EQ(SceneManager::SceneNameAt(4), "");
    EXPECT_EQ(SceneManager::SceneNameAt(-1), "");
}

TEST_F(SceneManagerLoads, LoadSceneByIndexSwitchesAtTheEndOfTheFrame)
{
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    EXPECT_EQ(engine->ActiveScene().buildIndex(), 0);
    Ref<GameObject> stage(FindGameObject("Stage"));
    SceneManager::LoadScene(1);
    EXPECT_TRUE(stage) << "the switch waits for the end of the frame";
    // Cleared after the request, so the counts below cover just the frame that makes the switch.
    journal.clear();
    engine->Step();
    EXPECT_FALSE(stage);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Beta");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(Count("alpha.OnDisable"), 1);
    EXPECT_EQ(Count("alpha.OnDestroy"), 1);
    EXPECT_EQ(Count("beta.Awake"), 1) << "the new scene wakes as it is switched in";
    GameObject* arena = FindGameObject("Arena");
    ASSERT_NE(arena, nullptr);
    // The reference has to resolve to the object inside the scene just loaded, not merely to
    // something non-null.
    EXPECT_EQ(arena->GetComponent<Holder>()->target.get(), FindGameObject("Arena/Spot"));

    LogCapture log;
    // An index with no scene behind it leaves a log line and the current scene in place, even
    // after the step in which a valid request would switch.
    SceneManager::LoadScene(17);
    engine->Step();
    EXPECT_TRUE(log.Contains("no scene at build index 17"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Beta");
}

TEST_F(SceneManagerLoads, AsyncProgressHoldsAtNineTenthsUntilActivationIsAllowed)
{
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    auto op = SceneManager::LoadSceneAsync("Beta");
    ASSERT_NE(op, nullptr);
    // Has to be cleared before the first step; otherwise Beta could take over from Alpha inside
    // the loop as soon as it is ready.
    op->allowSceneActivation = false;
    float last = op->progress();
    for (int i = 0; i < 30; ++i)
    {
        engine->Step();
        EXPECT_GE(op->progress(), last) << "progress never falls";
        last = op->progress();
    }
    // The 30 frames are enough for the loading part to finish. The last tenth stands for the
    // switch itself, so isDone stays false and Alpha stays active for as long as activation is
    // held.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine->ActiveScene().name(), "Alpha");
    EXPECT_NE(FindGameObject("Stage"), nullptr);

    op->allowSceneActivation = true;
    engine->Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(engine->ActiveScene().name(), "Beta");
    EXPECT_EQ(FindGameObject("Stage"), nullptr);
}

TEST_F(SceneManagerLoads, AsyncLoadOfABadSceneFailsAndKeepsTheCurrentOne)
{
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    // All three names are tried against the same live Alpha, so damage done by one failure would
    // show in the next round too. A failed load also reports isDone, so waiting code has to read
    // failed() to tell it from a success.
    for (const char* bad : {"Broken", "Dangling", "Missing"})
    {
        auto op = SceneManager::LoadSceneAsync(bad);
        engine->StepFrames(5);
        EXPECT_TRUE(op->isDone()) << bad;
        EXPECT_TRUE(op->failed()) << bad;
        EXPECT_EQ(engine->ActiveScene().name(), "Alpha") << bad;
        EXPECT_NE(FindGameObject("Stage"), nullptr) << bad;
    }
    auto outOfRange = SceneManager::LoadSceneAsync(9);
    EXPECT_TRUE(outOfRange->isDone() && outOfRange->failed()) << "a load that cannot start ends at once";
    // LoadScene takes the place of the pending Beta load. If the replaced operation never
    // finished, code waiting on isDone would wait for ever.
    auto superseded = SceneManager::LoadSceneAsync("Beta");
    SceneManager::LoadScene("Alpha");
    engine->Step();
    EXPECT_TRUE(superseded->isDone() && superseded->failed()) << "a load replaced by another still ends";
    auto byIndex = SceneManager::LoadSceneAsync(1);
    engine->StepFrames(5);
    EXPECT_TRUE(byIndex->isDone());
    EXPECT_EQ(engine->ActiveScene().name(), "Beta");
}

TEST_F(SceneManagerLoads, KeptObjectsSurviveLoadsWithTheirChildrenAndRoutines)
{
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    GameObject* keeper = Create("Keeper");
    Probe* probe = AddProbe(keeper, "K");
    GameObject* child = Create("Child", keeper);
    DontDestroyOnLoad(child); // moves the whole tree
    int ticks = 0;
    // The routine never ends by itself, so ticks grows for as long as its probe lives and is
    // stepped. The captures sit in the lambda object and not in the coroutine frame, so ticker
    // must stay in scope while the routine can still resume.
    auto ticker = [&]() -> Routine
    {
        for (;;)
        {
            co_await NextFrame();
            ++ticks;
        }
    };
    probe->StartCoroutine(ticker());
    auto* h = keeper->AddComponent<Holder>();
    // Holder is kept while Stage goes with Alpha, so this reference outlives its target.
    h->target = FindGameObject("Stage");
    // An object of the scene put under a kept object goes with it.
    GameObject* adopted = engine->ActiveScene().Find("Crate");
    ASSERT_NE(adopted, nullptr);
    adopted->transform().SetParent(&keeper->transform());

    ASSERT_TRUE(engine->LoadSceneNow("Beta"));
    engine->StepFrames(3);
    EXPECT_EQ(&keeper->scene(), &engine->PersistentScene());
    EXPECT_EQ(&adopted->scene(), &engine->PersistentScene());
    // The lookup has to reach the persistent scene as well as the active one, since Keeper now
    // lives there.
    EXPECT_EQ(FindGameObject("Keeper/Child"), child);
    EXPECT_EQ(FindGameObject("Keeper/Crate/Lid")->GetComponent<Probe>()->label, "lid");
    EXPECT_EQ(Count("K.OnDestroy"), 0);
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(h->target) << "a reference into the unloaded scene reads as none";
    EXPECT_EQ(FindWithTag("Respawn"), nullptr);

    // Taking it out of the kept tree does not make it part of the next unload by accident.
    adopted->transform().SetParent(nullptr);
    // An object made a root stays in the scene it already belonged to, here the persistent one, so
    // this load passes it by.
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    EXPECT_EQ(&adopted->scene(), &engine->PersistentScene());
}

TEST_F(SceneManagerLoads, UnloadRunsHooksEvenForWhatTheUnloadCreatesOrDestroys)
{
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    GameObject* kept = Create("Kept");
    AddProbe(kept, "kept");
    DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept);
    Probe* stage = FindGameObject("Stage")->GetComponent<Probe>();
    Ref<GameObject> spawned;
    // Runs inside the LoadSceneNow call below, while Alpha is being taken apart, so the captured
    // locals are still in scope when it fires.
    stage->on["OnDestroy"] = [&](Probe&)
    {
        // A death effect spawned while the scene goes, and a kept object destroyed from it.
        GameObject* effect = Create("Effect");
        AddProbe(effect, "effect");
        spawned = effect;
        Destroy(kept);
    };
    // Leaves Crate pending, so the unload meets an object already marked for destruction. The
    // probe on its child Lid must get OnDestroy exactly once, not once for each of the two causes.
    Destroy(FindGameObject("Crate"));
    ASSERT_TRUE(engine->LoadSceneNow("Beta"));
    EXPECT_FALSE(spawned) << "what the unload creates goes with the scene";
    EXPECT_EQ(Count("effect.OnDestroy"), 1);
    EXPECT_EQ(Count("lid.OnDestroy"), 1) << "an object already pending destruction still gets its OnDestroy";
    // Kept lies outside Alpha, so the unload does not take it. Its end comes from the Destroy call
    // in the hook, and that is checked after one full step.
    engine->Step();
    EXPECT_FALSE(keptRef) << "a destroy asked for during the unload is carried out";
    EXPECT_EQ(Count("kept.OnDestroy"), 1);
    engine->StepFrames(3);
}
