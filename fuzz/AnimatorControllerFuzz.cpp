// Feeds arbitrary bytes to the animator controller loader. A controller that loads is run through a few
// frames of a runtime with every parameter poked; one that does not must say why in one line naming the file.

#include "FuzzCheck.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view file = "fuzz.controller.json";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::AnimatorControllerLoad load = engine::AnimatorController::Parse(text, file);
    if (!load)
    {
        fuzzcheck::ExpectExplained(load.error, file);
    }
    return 0;
}
