#pragma once
// A small fixed pool of threads that the physics step hands its parallel loops to. The calling thread
// takes part as worker 0, so a pool of one thread runs everything inline. Loops are split into chunks that
// workers claim in turn; which worker runs which chunk varies, so the work given to it must not depend on
// that for its results.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine
{

class PhysicsWorkers
{
public:
    /// `threadCount` workers in all, the caller included (at least 1).
    explicit PhysicsWorkers(int threadCount);
    ~PhysicsWorkers();
    PhysicsWorkers(const PhysicsWorkers&) = delete;
    PhysicsWorkers& operator=(const PhysicsWorkers&) = delete;

    [[nodiscard]] int ThreadCount() const { return static_cast<int>(threads.size()) + 1; }

    /// Runs body(begin, end, worker) over [0, count) in chunks of `grain` items and returns when all are
    /// done. `worker` is 0..ThreadCount()-1 and unique among the calls running at one time. Not reentrant.
    void ParallelFor(int count, int grain, const std::function<void(int, int, int)>& body);

    /// The count the machine suits: its cores minus one (the game's own thread), 1 to 4.
    [[nodiscard]] static int DefaultThreadCount();

private:
    void WorkerLoop(int worker);
    void RunChunks(int worker);

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int, int, int)>* job = nullptr;
    int jobCount = 0;
    int jobGrain = 1;
    std::atomic<int> nextItem{0};
    std::atomic<int> busyWorkers{0};
    std::atomic<unsigned> generation{0};
    bool isStopping = false;
};

} // namespace engine
