/*
 * Checks the tag finds against a plain scan of the objects, which serves as the definition of the
 * right answer. A table of small changes drives it: for each one a fresh cast is built and tagged,
 * the change is applied, and both finds are compared with the scan for a set of tags. Order counts
 * as well as membership, because the vectors are compared element by element.
 */
#include "CoreTestKit.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using coretest::CoreFixture;

namespace
{
// What the tag finds answer by definition: every object of the active scene, then of the kept scene, in
// object order, that is active, not being destroyed and carries the tag.
std::vector<GameObject*> ScanForTag(std::string_view tag)
{
    std::vector<GameObject*> found;
    Engine::Get().ForEachObject(
        [&](GameObject& go)
        {
            // The hierarchy-wide state is asked for, so a child whose own flag is on still drops
            // out when its parent is inactive.
            if (go.activeInHierarchy() && !go.IsDestroyPending() && go.tag == tag)
            {
                found.push_back(&go);
            }
        });
    return found;
}

struct Cast
{
    GameObject* a;
    GameObject* b;
    GameObject* c;
    GameObject* child; ///< under b
};

struct Case
{
    const char* what;
    std::function<void(Engine&, Cast&)> act;
};

using TagFinds = CoreFixture;
} // namespace

TEST_F(TagFinds, FindsAgreeWithAScanOfEveryObjectAfterEachKindOfChange)
{
    const Case cases[] = {
        {"a later object retagged joins in scene order, not at the end", [](Engine&, Cast& s) { s.b->tag = "Enemy"; }},
        {"a retagged object leaves its old tag", [](Engine&, Cast& s) { s.a->tag = "Player"; }},
        {"retagged and back", [](Engine&, Cast& s) { s.a->tag = "Player", s.a->tag = "Enemy"; }},
        {"tag copied from another object", [](Engine&, Cast& s) { s.child->tag = s.a->tag; }},
        {"an empty tag", [](Engine&, Cast& s) { s.c->tag = ""; }},
        {"inactive parent hides a tagged child", [](Engine&, Cast& s) { s.b->SetActive(false); }},
        {"destroyed: gone for the rest of the frame", [](Engine&, Cast& s) { Destroy(s.a); }},
        {"destroyed and the frame ended", [](Engine& e, Cast& s) { Destroy(s.c), e.Step(); }},
        {"destroyed now", [](Engine& e, Cast& s) { e.DestroyImmediate(s.b); }},
        {"kept across loads: moves behind the active scene", [](Engine& e, Cast& s) { e.DontDestroyOnLoad(s.a); }},
        {"kept, then retagged in the kept scene",
         [](Engine& e, Cast& s) { e.DontDestroyOnLoad(s.a), s.a->tag = "Player"; }},
        {"re-parented under an object of the kept scene",
         [](Engine& e, Cast& s)
         {
             // C goes to the kept scene first; A then changes scene only by being parented under
             // it, with no call of its own.
             e.DontDestroyOnLoad(s.c);
             s.a->transform().SetParent(&s.c->transform());
         }},
        {"a copy carries the tag", [](Engine& e, Cast& s) { e.Instantiate(s.a); }},
        {"a template instance carries its tag", [](Engine& e, Cast&) { e.InstantiateTemplate("Crate"); }},
        {"a loaded scene replaces the old one's tags", [](Engine& e, Cast&) { ASSERT_TRUE(e.LoadSceneNow("Alpha")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // gtest wraps the whole test in one SetUp and TearDown, so the loop closes the running
        // fixture and opens another for each case. The last SetUp is paired with gtest's own
        // TearDown.
        TearDown();
        SetUp();
        Cast s{Create("A"), Create("B"), Create("C"), nullptr};
        s.child = Create("Child", s.b);
        s.a->tag = "Enemy";
        s.c->tag = "Enemy";
        s.child->tag = "Player";
        c.act(*engine, s);
        // A retag has to leave one list and join another, so the old and the new tag are both
        // asked for after each change.
        for (const char* tag : {"Enemy", "Player", "Untagged", "Prop", "Respawn", ""})
        {
            EXPECT_EQ(FindGameObjectsWithTag(tag), ScanForTag(tag)) << "tag '" << tag << "'";
            const std::vector<GameObject*> expected = ScanForTag(tag);
            // The emptiness test comes first because front() on an empty vector is undefined.
            EXPECT_EQ(FindWithTag(tag), expected.empty() ? nullptr : expected.front()) << "tag '" << tag << "'";
        }
    }
}
