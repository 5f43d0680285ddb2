#include "engine/physics/PhysicsWorkers.h"

#include <algorithm>
#include <chrono>

namespace engine
{
namespace
{
// A step hands out dozens of loops, the solver's a few microseconds apart; a worker that just finished one
// keeps looking for the next this long before it sleeps, since waking a sleeping thread costs tens of
// microseconds and on a busy machine far more.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(100);
// Reads of the clock while spinning: one every this many pauses.
constexpr int kPausesPerClockRead = 64;

} // namespace

PhysicsWorkers::PhysicsWorkers(int threadCount) : cursors(static_cast<std::size_t>(std::max(1, threadCount)))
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
    const int parts = ThreadCount();
    for (int p = 0; p < parts; ++p)
    {
        const int part = (worker + p) % parts;
        const int partEnd = static_cast<int>(static_cast<long long>(job.count) * (part + 1) / parts);
        std::atomic<std::uint64_t>& cursor = cursors[static_cast<std::size_t>(part)].value;
        std::uint64_t seen = cursor.load(std::memory_order_acquire);
        for (;;)
        {
            if ((seen & ~0xffffffffull) != tag)
            {
                return; // a newer job, or none yet
            }
            const int begin = static_cast<int>(seen & 0xffffffffull);
            if (begin >= partEnd)
            {
                break;
            }
            const int end = std::min(begin + job.grain, partEnd);
            if (!cursor.compare_exchange_weak(seen, tag | static_cast<std::uint64_t>(end), std::memory_order_acq_rel))
            {
                continue;
            }
            job.task.call(job.task.context, begin, end, worker);
            remaining.fetch_sub(end - begin, std::memory_order_acq_rel);
            seen = cursor.load(std::memory_order_acquire);
        }
    }
}

void PhysicsWorkers::Run(int count, int grain, Task task)
{
    if (count <= 0)
    {
        return;
    }
    grain = std::max(1, grain);
    if (threads.empty() || isSerial || count <= grain)
    {
        task.call(task.context, 0, count, 0);
        return;
    }
    Job job;
    bool isAnyAsleep = false;
    {
        std::lock_guard lock(mutex);
        job = {task, count, grain, generation.load(std::memory_order_relaxed) + 1};
        current = job;
        remaining.store(count, std::memory_order_relaxed);
        const int parts = ThreadCount();
        for (int part = 0; part < parts; ++part)
        {
            const auto begin = static_cast<std::uint64_t>(static_cast<long long>(count) * part / parts);
            cursors[static_cast<std::size_t>(part)].value.store(
                (static_cast<std::uint64_t>(job.generation) << 32) | begin, std::memory_order_release);
        }
        generation.store(job.generation, std::memory_order_release);
        isAnyAsleep = sleepers > 0;
    }
    // Spinning workers see the new generation by themselves; only sleeping ones need the system call.
    if (isAnyAsleep)
    {
        wake.notify_all();
    }
    RunChunks(job, 0);
    // Only chunks already claimed can be left; their workers are running them.
    for (int spins = 0; remaining.load(std::memory_order_acquire) != 0; ++spins)
    {
        if (spins < kPausesPerClockRead * 16)
        {
            PhysicsWorkers::Pause();
        }
        else
        {
            std::this_thread::yield(); // the worker holding the last chunk has lost its core
        }
    }
}

void PhysicsWorkers::WakeAll()
{
    {
        std::lock_guard lock(mutex);
        if (sleepers == 0)
        {
            return;
        }
        isWaking = true;
    }
    wake.notify_all();
}

void PhysicsWorkers::WorkerLoop(int worker)
{
    std::uint32_t seen = 0;
    for (;;)
    {
        auto spinUntil = std::chrono::steady_clock::now() + kSpinBeforeSleep;
        for (int spins = 1; generation.load(std::memory_order_acquire) == seen; ++spins)
        {
            PhysicsWorkers::Pause();
            if (spins % kPausesPerClockRead == 0)
            {
                const auto now = std::chrono::steady_clock::now();
                if (awake.load(std::memory_order_relaxed) > 0)
                {
                    spinUntil = now + kSpinBeforeSleep;
                }
                else if (now >= spinUntil)
                {
                    break;
                }
            }
        }
        Job job;
        {
            std::unique_lock lock(mutex);
            if (generation.load(std::memory_order_acquire) == seen)
            {
                ++sleepers;
                wake.wait(lock, [&] { return generation.load(std::memory_order_acquire) != seen || isWaking; });
                --sleepers;
                if (generation.load(std::memory_order_acquire) == seen)
                {
                    isWaking = sleepers > 0; // the last one up clears it
                    continue;                // woken without a job: spin for the next one
                }
            }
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
