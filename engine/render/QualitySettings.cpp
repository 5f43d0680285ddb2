/*
 * Keeps the level in one relaxed atomic, so threads can read and set it without a lock, but it
 * orders no other memory.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <atomic>

namespace engine
{
namespace
{
std::atomic<int> currentLevel{QualitySettings::kDefault};
} // namespace

int QualitySettings::GetQualityLevel()
{
    return currentLevel.load(std::memory_order_relaxed);
}

void QualitySettings::SetQualityLevel(int level)
{
    currentLevel.store(std::clamp(level, kLowest, kHighest), std::memory_order_relaxed);
}

} // namespace engine
