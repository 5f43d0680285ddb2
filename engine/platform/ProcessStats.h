#pragma once
// What the running process costs the machine, for long runs that watch for growth (the soak player).

#include <cstddef>

namespace engine
{

class ProcessStats
{
public:
    ProcessStats() = delete;

    /// Resident memory in bytes, or 0 where the system does not say.
    [[nodiscard]] static std::size_t ResidentBytes();
};

} // namespace engine
