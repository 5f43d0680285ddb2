#include "engine/physics/PhysicsWorkers.h"

#include <algorithm>
#include <chrono>

namespace engine
{
namespace
{
// A step hands out several loops a few hundred microseconds apart; a worker that just finished one keeps
// looking for the next this long before it sleeps, since waking a sleeping thread costs tens of microseconds.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(50);
} // namespace

PhysicsWorkers::PhysicsWorkers(int threadCount)
{
    const int extra = std::max(1, threadCount) - 1;
    threads.reserve(static_cast<std::size_t>(extra));
    for (int i = 0; i < extra; ++i)
    {
        threads.emplace_back([this, i] { WorkerLoop(i + 1); });
    }
}

PhysicsWorkers::~PhysicsWorkers()
{
    {
        std::lock_guard lock(mutex);
        isStopping = true;
        generation.fetch_add(1, std::memory_order_release);
    }
    wake.notify_all();
    for (std::thread& t : threads)
    {
        t.join();
    }
}

int PhysicsWorkers::DefaultThreadCount()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

void PhysicsWorkers::RunChunks(const Job& job, int worker)
{
    const std::uint64_t tag = static_cast<std::uint64_t>(job.generation) << 32;
    std::uint64_t seen = cursor.load(std::memory_order_acquire);
    for (;;)
    {
        if ((seen & ~0xffffffffull) != tag)
        {
            return; // a newer job, or none yet
        }
        const int begin = static_cast<int>(seen & 0xffffffffull);
        if (begin >= job.count)
        {
            return;
        }
        const int end = std::min(begin + job.grain, job.count);
        if (!cursor.compare_exchange_weak(seen, tag | static_cast<std::uint64_t>(end), std::memory_order_acq_rel))
        {
            continue;
        }
        (*job.body)(begin, end, worker);
        remaining.fetch_sub(end - begin, std::memory_order_acq_rel);
        seen = cursor.load(std::memory_order_acquire);
    }
}

void PhysicsWorkers::ParallelFor(int count, int grain, const std::function<void(int, int, int)>& body)
{
    if (count <= 0)
    {
        return;
    }
    grain = std::max(1, grain);
    if (threads.empty() || count <= grain)
    {
        body(0, count, 0);
        return;
    }
    Job job;
    {
        std::lock_guard lock(mutex);
        job = {&body, count, grain, generation.load(std::memory_order_relaxed) + 1};
        current = job;
        remaining.store(count, std::memory_order_relaxed);
        cursor.store(static_cast<std::uint64_t>(job.generation) << 32, std::memory_order_release);
        generation.store(job.generation, std::memory_order_release);
    }
    wake.notify_all();
    RunChunks(job, 0);
    // Only chunks already claimed can be left; their workers are running them.
    while (remaining.load(std::memory_order_acquire) != 0)
    {
        std::this_thread::yield();
    }
}

void PhysicsWorkers::WorkerLoop(int worker)
{
    std::uint32_t seen = 0;
    for (;;)
    {
        const auto spinUntil = std::chrono::steady_clock::now() + kSpinBeforeSleep;
        while (generation.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < spinUntil)
        {
            std::this_thread::yield();
        }
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return generation.load(std::memory_order_acquire) != seen; });
            if (isStopping)
            {
                return;
            }
            job = current;
            seen = job.generation;
        }
        RunChunks(job, worker);
    }
}

} // namespace engine
