// Feeds arbitrary bytes to the WAV reader as a file already in memory. A clip that loads must hold whole
// frames; a file that does not must say why in one line naming the file.

#include "FuzzCheck.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <cmath>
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
    constexpr std::string_view file = "fuzz.wav";
    const engine::AudioClipLoad load = engine::AudioClip::LoadWavFromMemory(data, size, std::string(file));
    if (!load.clip)
    {
        fuzzcheck::ExpectExplained(load.error, file);
        return 0;
    }
    if (load.clip->Channels() < 1 || !std::isfinite(load.clip->Length()))
    {
        fuzzcheck::Fault("a loaded clip has no channels or no length");
    }
    return 0;
}
