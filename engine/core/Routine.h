#pragma once
// Timed routines as C++20 coroutines. A routine belongs to a component (StartCoroutine), runs at once up
// to its first wait, and is resumed by the engine when the wait is over. Awaiting another Routine runs it
// as a nested step. The engine destroys a routine's frame when it is stopped or its component goes away,
// so a frame never outlives its component.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine
{

class Component;
struct RoutineRecord;

class Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type
    {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle); }
    /// Hands the frame to the caller (the routine runner).
    Handle Release()
    {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle;
};

enum class WakeKind
{
    None,
    NextFrame,
    NextFixedStep,
    ScaledTime,
    RealTime,
    Predicate,
};

/// The runner's bookkeeping for one started routine (shared by its nested steps).
struct RoutineRecord
{
    std::uint64_t id = 0;
    Component* owner = nullptr;
    std::shared_ptr<struct LifeToken> ownerLife;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WakeKind wake = WakeKind::None;
    double wakeTime = 0.0;
    std::function<bool()> predicate;
    std::uint64_t suspendFrame = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

/// Resumes after the given seconds of game (scaled) time; never on the frame it started waiting.
struct WaitSeconds
{
    float seconds = 0.0f;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes after the given seconds of real (unscaled) time.
struct WaitRealtime
{
    float seconds = 0.0f;
    explicit WaitRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine phase.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes after the next physics step's FixedUpdate pass.
struct NextFixedStep
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the first routine phase in which the condition holds.
struct WaitUntil
{
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

} // namespace engine
