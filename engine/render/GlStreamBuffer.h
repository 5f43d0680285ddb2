#pragma once
// A GL buffer whose contents are replaced every frame (instances, particles, UI vertices). It cycles through
// a few buffers so a frame never overwrites storage the GPU may still be reading for an earlier frame, and
// grows storage only when a frame needs more, so steady frames allocate nothing (on a software rasteriser a
// fresh allocation every frame costs freshly zeroed pages). Owned by the GL backend; needs the GL context
// that was current at the first Upload for its whole life.

#include <array>
#include <cstddef>

namespace engine
{

class GlStreamBuffer
{
public:
    GlStreamBuffer() = default;
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    /// Copies `bytes` of `data` into the next buffer of the cycle and leaves it bound to `target`.
    /// Call once per frame per stream, before the draws that read it.
    void Upload(unsigned int target, std::size_t bytes, const void* data);
    /// The buffer the last Upload filled (0 before the first).
    [[nodiscard]] unsigned int Current() const { return buffers[current]; }

private:
    // Frames a GPU may run behind the CPU; a buffer is written again only after that many frames.
    static constexpr std::size_t kCycle = 3;
    std::array<unsigned int, kCycle> buffers{};
    std::array<std::size_t, kCycle> capacities{};
    std::size_t current = 0;
    bool hasUploaded = false;
};

} // namespace engine
