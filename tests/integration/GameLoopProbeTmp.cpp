/*
 * Walks from the title card into story one level 1 and prints the state of the scene, objective
 * screen and fighter for reading by eye; it can fail only through the checks inside the shared
 * helpers.
 */
#include "GameLoopKit.h"
#include "engine/core/Time.h"
#include <cstdio>
namespace {
using namespace game::testing_support;
TEST_F(GameLoopTest, ProbeZ)
{
    ProblemLines p;
    engine::LogCapture cap;
    StartAtSplashAndReachMenus();
    printf("menus at t=%f\n", engine::Time::realtimeSinceStartup());
    ChooseFromMenus(1, 1);
    printf("scene %s t=%f L1=%d obj=%d play=%d fighter=%p running=%d\n", SceneName().c_str(), engine::Time::realtimeSinceStartup(), Shown("LevelLoader/Level 01"), Shown(kObjectiveScreen), Shown(kPlay), (void*)Fighter(), game::GameStateManager::isGameRunning);
    // Thirty steps of half a second cover 15 seconds, with Play never pressed.
    for (int i=0;i<30;i++){ engine->StepSeconds(0.5f); printf("t=%.1f obj=%d play=%d fighter=%p running=%d text=%s\n", engine::Time::realtimeSinceStartup(), Shown(kObjectiveScreen), Shown(kPlay), (void*)Fighter(), game::GameStateManager::isGameRunning, TextOf(kObjectiveText).c_str()); }
    for (auto& l : cap.Lines()) printf("LOG %s\n", l.c_str());
}
}
