#pragma once
// Clip lookup by name for game code, over the running engine's clip store (see AudioClipStore for where
// clips come from).

#include "engine/audio/AudioClip.h"

#include <string_view>

namespace engine
{

class AudioClips
{
public:
    /// The clip named `name`, made on first use and valid while the engine runs; nullptr when no such
    /// sound exists (one warning per name) or when no audio system runs.
    [[nodiscard]] static AudioClip* Get(std::string_view name);
};

} // namespace engine
