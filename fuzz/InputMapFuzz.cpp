// Feeds arbitrary bytes to the input mapping loader as the file content/input.json would be read. Whatever
// the bytes, the game gets a usable mapping; a file that is not used must be explained in exactly one line
// naming the file.

#include "FuzzCheck.h"

#include "engine/core/Log.h"
#include "engine/platform/InputMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Off);
    path = fuzzcheck::ScratchFolder("input") + ".json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzcheck::WriteFile(path, data, size);
    engine::LogCapture log;
    const engine::InputMap map = engine::InputMap::LoadOrDefaults(path);
    (void)map.ForKey(engine::InputMap::KeyFromName("Space").value_or(0));
    if (log.Lines().size() > 1)
    {
        fuzzcheck::Fault("more than one line for one input file: " + log.Lines()[0] + " / " + log.Lines()[1]);
    }
    if (log.Lines().size() == 1)
    {
        fuzzcheck::ExpectExplained(log.Lines()[0], path);
    }
    return 0;
}
