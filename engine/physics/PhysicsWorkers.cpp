#include "engine/physics/PhysicsWorkers.h"

#include <algorithm>
#include <chrono>

namespace engine
{
namespace
{
// A step hands out several loops a few hundred microseconds apart; a worker that just finished one keeps
// looking for the next this long before it sleeps, since waking a sleeping thread costs tens of microseconds.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(200);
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

void PhysicsWorkers::RunChunks(int worker)
{
    for (;;)
    {
        const int begin = nextItem.fetch_add(jobGrain, std::memory_order_relaxed);
        if (begin >= jobCount)
        {
            return;
        }
        (*job)(begin, std::min(begin + jobGrain, jobCount), worker);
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
    {
        std::lock_guard lock(mutex);
        job = &body;
        jobCount = count;
        jobGrain = grain;
        nextItem.store(0, std::memory_order_relaxed);
        busyWorkers.store(static_cast<int>(threads.size()), std::memory_order_relaxed);
        generation.fetch_add(1, std::memory_order_release);
    }
    wake.notify_all();
    RunChunks(0);
    // Every worker reports in, even one that found no chunk left, so the job outlives all its readers.
    if (busyWorkers.load(std::memory_order_acquire) != 0)
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return busyWorkers.load(std::memory_order_acquire) == 0; });
    }
    job = nullptr;
}

void PhysicsWorkers::WorkerLoop(int worker)
{
    unsigned seen = 0;
    for (;;)
    {
        const auto spinUntil = std::chrono::steady_clock::now() + kSpinBeforeSleep;
        while (generation.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < spinUntil)
        {
            std::this_thread::yield();
        }
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return generation.load(std::memory_order_acquire) != seen; });
            seen = generation.load(std::memory_order_acquire);
            if (isStopping)
            {
                return;
            }
        }
        RunChunks(worker);
        if (busyWorkers.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            std::lock_guard lock(mutex);
            done.notify_one();
        }
    }
}

} // namespace engine
