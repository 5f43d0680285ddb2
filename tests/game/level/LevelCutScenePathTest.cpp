// The cut-scene path mover: a smooth path through its points at a steady speed, the three end
// behaviours, and the message each run past the end sends to the object waiting for it.

#include "support/SceneTestKit.h"

#include "engine/anim/SplinePathMover.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using game::testing_support::LevelConstructionTest;

/// Counts the end-of-path messages it receives.
class PathEndCounter : public engine::Behaviour
{
    INK_COMPONENT(PathEndCounter)
public:
    // Two counters, so a test can tell the message sent by default from one named in the scene.
    int cutSceneEnds = 0;
    int customEnds = 0;
    void CutSceneCompleted() { ++cutSceneEnds; }
    void PathDone() { ++customEnds; }
    static void Reflect(engine::TypeBuilder<PathEndCounter>& t)
    {
        // Messages find their method by the name given here, so these strings must match what the
        // mover sends.
        t.Operation("CutSceneCompleted", &PathEndCounter::CutSceneCompleted)
            .Operation("PathDone", &PathEndCounter::PathDone);
    }
};
INK_REGISTER_COMPONENT(PathEndCounter)

/// A straight path 10 m long along +x (three points given as children) walked at 2 m/s: one pass takes 5 s.
engine::Json StraightRig(const engine::Json& moverFields)
{
    engine::Json mover = {{"type", "SplinePathMover"},
                          {"path", {{"ref", "/Rig/Path"}}},
                          {"speed", 2.0},
                          {"lookMode", "AlongPath"},
                          {"endMessageTarget", {{"ref", "/Listener"}}}};
    // A key already present is replaced and a new one is added, so a test lists just the fields in
    // which it differs from the rig above.
    mover.update(moverFields);
    return {{"objects",
             {{{"name", "Listener"}, {"components", {{{"type", "PathEndCounter"}}}}},
              {{"name", "Rig"},
               {"children",
                {{{"name", "Mover"}, {"components", {mover}}},
                 {{"name", "Path"},
                  {"children",
                   {{{"name", "A"}, {"position", {0, 0, 0}}},
                    {{"name", "B"}, {"position", {5, 0, 0}}},
                    {{"name", "C"}, {"position", {10, 0, 0}}}}}}}}}}}};
}

struct SplinePathMoverTest : LevelConstructionTest
{
    void Build(const engine::Json& moverFields)
    {
        RestartEngine();
        LoadJson(StraightRig(moverFields).dump());
        // This frame runs before the caller starts counting seconds. At 2 m/s and 60 frames a
        // second it is worth about 0.03 m, which the position tolerance of 0.1 m absorbs.
        engine->Step();
    }
    [[nodiscard]] engine::SplinePathMover* Mover() const { return Get<engine::SplinePathMover>("Rig/Mover"); }
    [[nodiscard]] PathEndCounter* Counter() const { return Get<PathEndCounter>("Listener"); }
    [[nodiscard]] engine::Vector3 At() const { return Object("Rig/Mover")->transform().position(); }
};

TEST_F(SplinePathMoverTest, ReportsEachRunPastTheEndInEveryEndBehaviour)
{
    struct Case
    {
        const char* behaviour;
        float seconds;
        int ends;     ///< messages received by then
        float x;      ///< where the mover is by then
        float facing; ///< x of its forward: the way it travels
    };
    // The distance walked is 2 x seconds on a 10 m path. Wrap after 20.1 s has walked 40.2 m: four
    // full passes, so four messages, and 0.2 m into the fifth. Bounce after 15.1 s has walked 30.2
    // m: out, back and out again, then 0.2 m back from the far end, so it has met that end twice,
    // stands at 9.8 and faces -x.
    const Case cases[] = {
        {"Stop", 4.9f, 0, 9.8f, 1.0f},    {"Stop", 5.1f, 1, 10.0f, 1.0f},
        {"Stop", 20.0f, 1, 10.0f, 1.0f}, // stays at the end and says so once
        {"Wrap", 4.9f, 0, 9.8f, 1.0f},    {"Wrap", 5.1f, 1, 0.2f, 1.0f},
        {"Wrap", 20.1f, 4, 0.2f, 1.0f},   {"Bounce", 5.1f, 1, 9.8f, -1.0f},
        {"Bounce", 9.9f, 1, 0.2f, -1.0f}, // turning at the start is no end of the path
        {"Bounce", 10.1f, 1, 0.2f, 1.0f}, {"Bounce", 15.1f, 2, 9.8f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.behaviour) + " after " + std::to_string(c.seconds) + " s");
        // A new scene for each row brings the counter back to zero and the mover back to the
        // start.
        Build({{"endBehaviour", c.behaviour}});
        engine->StepSeconds(c.seconds);
        EXPECT_EQ(Counter()->cutSceneEnds, c.ends);
        EXPECT_NEAR(At().x, c.x, 0.1f);
        EXPECT_NEAR(Object("Rig/Mover")->transform().forward().x, c.facing, 1e-3f);
    }
}

TEST_F(SplinePathMoverTest, StopsAtTheEndUntilPlayedAgain)
{
    Build({{"endBehaviour", "Stop"}});
    // One pass takes 5 s, so after 6 s the mover has been standing at the end for about a second.
    engine->StepSeconds(6.0f);
    EXPECT_FALSE(Mover()->isPlaying());
    Mover()->Play();
    engine->StepSeconds(1.0f);
    // One second at 2 m/s from the start gives 2 m. Had Play gone on from the old place, the mover
    // would still be at 10.
    EXPECT_NEAR(At().x, 2.0f, 0.1f) << "Play at the end starts the path over";
    EXPECT_EQ(Counter()->cutSceneEnds, 1);
}

TEST_F(SplinePathMoverTest, SendsTheConfiguredMessageAndWaitsWhenNotPlayedOnStart)
{
    Build({{"endBehaviour", "Stop"}, {"endMessage", "PathDone"}, {"playOnStart", false}});
    engine->StepSeconds(6.0f);
    // The same 6 s that complete a pass after Play must leave the mover at the start here.
    EXPECT_NEAR(At().x, 0.0f, 1e-3f);
    EXPECT_EQ(Counter()->customEnds, 0);

    Mover()->Play();
    engine->StepSeconds(6.0f);
    EXPECT_EQ(Counter()->customEnds, 1);
    // The configured name replaces the default message; it is not sent in addition to it.
    EXPECT_EQ(Counter()->cutSceneEnds, 0);
}

TEST_F(SplinePathMoverTest, APathWithNoLengthReportsItsEndOnce)
{
    RestartEngine();
    // A single point gives a path of length zero. With Wrap, each frame could count as another run
    // past the end, so 3 s, about 180 frames, would show a repeated message.
    LoadJson(R"({"objects": [
        {"name": "Listener", "components": [{"type": "PathEndCounter"}]},
        {"name": "Mover", "components": [{"type": "SplinePathMover", "points": [[1, 2, 3]], "endBehaviour": "Wrap",
                                          "endMessageTarget": {"ref": "/Listener"}}]}]})");
    engine->StepSeconds(3.0f);
    EXPECT_EQ(Counter()->cutSceneEnds, 1);
    const engine::Vector3 at = Object("Mover")->transform().position();
    // The mover is still placed on the only point, although there is nothing to travel.
    EXPECT_NEAR(glm::length(at - engine::Vector3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST_F(SplinePathMoverTest, CurvesThroughEveryPointAtASteadySpeed)
{
    RestartEngine();
    LoadJson(R"({"objects": [
        {"name": "Target", "position": [6, 10, 0]},
        {"name": "Mover", "components": [{"type": "SplinePathMover", "points": [[0, 0, 0], [4, 0, 3], [8, 0, 0], [12, 0, 3]],
                                          "speed": 3, "lookMode": "AtTarget", "lookTarget": {"ref": "/Target"}}]}]})");
    engine->Step();
    auto* mover = Get<engine::SplinePathMover>("Mover");
    // The straight legs between the points are 5 m each, so any path through all four is at least
    // 15 m long. The looser bound of 12 also guarantees that the sampling loop below has something
    // to walk.
    ASSERT_GT(mover->length(), 12.0f);

    const engine::Vector3 knots[] = {{0, 0, 0}, {4, 0, 3}, {8, 0, 0}, {12, 0, 3}};
    float nearest[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // Samples lie 0.01 m apart, so one falls within 0.01 m of each point on the curve, the last
    // included. That leaves room under the 0.02 m limit used below.
    for (float s = 0.0f; s <= mover->length(); s += 0.01f)
    {
        const engine::Vector3 p = mover->PositionAt(s);
        for (int k = 0; k < 4; ++k)
        {
            nearest[k] = std::min(nearest[k], glm::length(p - knots[k]));
        }
    }
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_LT(nearest[k], 0.02f) << "misses point " << k;
    }

    // Each frame covers speed x frame time along the curve, on the bends as on the straights.
    engine::Vector3 last = Object("Mover")->transform().position();
    // 3 m/s at 60 frames a second is 0.05 m a frame; the 5 % tolerance allows 0.0025 m either way.
    const float perFrame = 3.0f / 60.0f;
    // Relies on the mover no longer playing once it reaches the end, as the scene names no end
    // behaviour.
    while (mover->isPlaying())
    {
        engine->Step();
        const engine::Vector3 now = Object("Mover")->transform().position();
        // The step that reaches the end is usually cut short, so its length says nothing about the
        // speed.
        if (mover->isPlaying())
        {
            EXPECT_NEAR(glm::length(now - last), perFrame, perFrame * 0.05f) << "at " << mover->cursor() << " m";
        }
        const engine::Vector3 toTarget = glm::normalize(engine::Vector3(6, 10, 0) - now);
        // Both vectors have length one, so 0.999 allows an angle of about 2.6 degrees. The
        // direction is worked out again each frame because the mover keeps moving past the target.
        EXPECT_GT(glm::dot(Object("Mover")->transform().forward(), toTarget), 0.999f);
        last = now;
    }
}

} // namespace
