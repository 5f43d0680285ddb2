/*
 * Keeps the process-wide quality level in two atomics: the clamped level, and a flag that turns
 * later SetQualityLevel calls into no-ops.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <atomic>

namespace engine
{
namespace
{
std::atomic<int> currentLevel{QualitySettings::kDefault};
std::atomic<bool> isPinned{false};
} // namespace

int QualitySettings::GetQualityLevel()
{
    return currentLevel.load(std::memory_order_relaxed);
}

void QualitySettings::SetQualityLevel(int level)
{
    if (isPinned.load(std::memory_order_relaxed))
    {
        return;
    }
    currentLevel.store(std::clamp(level, kLowest, kHighest), std::memory_order_relaxed);
}

void QualitySettings::PinQualityLevel(int level)
{
    // Unpinning first lets the next call through, so a second pin replaces the first; pinning 9
    // stores 5.
    isPinned.store(false, std::memory_order_relaxed);
    SetQualityLevel(level);
    isPinned.store(true, std::memory_order_relaxed);
}

void QualitySettings::Reset()
{
    isPinned.store(false, std::memory_order_relaxed);
    currentLevel.store(kDefault, std::memory_order_relaxed);
}

} // namespace engine
