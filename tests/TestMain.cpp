// Shared entry point of the test programs: keeps the console quiet below warnings so test output reads
// clearly; tests that check log lines capture them with engine::LogCapture.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Fights play out a little differently per physics thread count, and the default follows the machine's
    // cores. One thread everywhere (game binaries started by a test inherit it) makes a run here the run
    // CI sees; tests of several threads set their count themselves. An explicit setting is kept.
    setenv("INKFIST_PHYSICS_THREADS", "1", 0);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
