#pragma once
// A small fixed pool of threads that the physics step hands its parallel loops to. The calling thread
// takes part as worker 0, so a pool of one thread runs everything inline, and it never waits for a worker
// that has not started: on a busy machine a sleeping thread may take milliseconds to be scheduled. Loops are
// split into chunks that workers claim in turn; which worker runs which chunk varies, so the work given to it
// must not depend on that for its results.

#include <atomic>
#include <condition_variable>
#include <cstdint>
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
    /// The body is called through a plain pointer: a step hands out dozens of loops, none allocates.
    template <typename Body> void ParallelFor(int count, int grain, const Body& body)
    {
        Run(count, grain, {&body, [](const void* context, int begin, int end, int worker) {
                               (*static_cast<const Body*>(context))(begin, end, worker);
                           }});
    }

    /// While one of these lives, idle workers keep spinning instead of going to sleep: a step runs serial
    /// stretches of a few hundred microseconds between its loops, and a worker woken from sleep may take
    /// longer than that to run again on a busy machine, leaving the next loop to the calling thread alone.
    class AwakeScope
    {
    public:
        explicit AwakeScope(PhysicsWorkers* pool) : workers(pool)
        {
            if (workers != nullptr)
            {
                workers->awake.fetch_add(1, std::memory_order_relaxed);
                workers->WakeAll();
            }
        }
        ~AwakeScope()
        {
            if (workers != nullptr)
            {
                workers->awake.fetch_sub(1, std::memory_order_relaxed);
            }
        }
        AwakeScope(const AwakeScope&) = delete;
        AwakeScope& operator=(const AwakeScope&) = delete;

    private:
        PhysicsWorkers* workers;
    };

    /// While set, every loop runs on the calling thread: for worlds too small for a hand-off to pay. Only the
    /// stepping thread sets it, between steps.
    void SetSerial(bool serial) { isSerial = serial; }

    /// The count the machine suits: its cores minus one (the game's own thread), 1 to 4.
    [[nodiscard]] static int DefaultThreadCount();

    /// Tells the core this thread is spinning (frees the core's other thread, saves power); unlike a yield it
    /// does not give the thread's time away, which on a loaded machine may not come back for milliseconds.
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        asm volatile("yield");
#endif
    }

private:
    struct Task
    {
        const void* context = nullptr;
        void (*call)(const void*, int, int, int) = nullptr;
    };
    struct Job
    {
        Task task;
        int count = 0;
        int grain = 1;
        std::uint32_t generation = 0;
    };
    void Run(int count, int grain, Task task);
    /// Wakes sleeping workers so they are spinning by the time the next loop starts.
    void WakeAll();
    void WorkerLoop(int worker);
    /// Claims and runs chunks of `job` until none is left or a newer job has started.
    void RunChunks(const Job& job, int worker);

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    Job current;               ///< guarded by `mutex`
    bool isStopping = false;   ///< guarded by `mutex`
    bool isSerial = false;     ///< read and written by the stepping thread only
    int sleepers = 0;          ///< workers waiting on `wake`; guarded by `mutex`
    bool isWaking = false;     ///< sleepers are to get up without a job; guarded by `mutex`
    std::atomic<int> awake{0}; ///< live AwakeScopes
    std::atomic<std::uint32_t> generation{0};
    /// A job's items are cut into one part per worker, and each worker starts on its own part before helping
    /// with the others: loops over the same items run on the same threads, whose caches then hold them. Each
    /// part's cursor has the job's generation in the high half and the part's next unclaimed item in the low
    /// half, so a worker that wakes late for a finished job cannot claim an item of the next one.
    struct alignas(64) Cursor
    {
        std::atomic<std::uint64_t> value{0};
    };
    std::vector<Cursor> cursors;
    std::atomic<int> remaining{0}; ///< items of the current job not yet done
};

} // namespace engine
