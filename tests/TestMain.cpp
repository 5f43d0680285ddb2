// Shared entry point of the test programs: keeps the console quiet below warnings so test output reads
// clearly; tests that check log lines capture them with engine::LogCapture.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
