/*
 * Links nested coroutines into one chain and records what the innermost one is waiting for.
 * Awaiting a child passes it the shared record and jumps into it; when it ends, FinalAwaiter jumps
 * back to the parent. The wait types go through Arm, which stores the leaf to resume and the wake
 * condition. The root needs its record before its first resume, since children copy it from their
 * parent.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>

namespace engine
{

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (handle)
        {
            handle.destroy();
        }
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine()
{
    if (handle)
    {
        handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept
{
    promise_type& child = handle.promise();
    child.record = awaiting.promise().record;
    child.parent = awaiting;
    if (child.record != nullptr)
    {
        child.record->leaf = handle;
    }
    // Returning the handle transfers control directly, so long chains of nested steps do not
    // deepen the stack.
    return handle;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept
{
    promise_type& p = finished.promise();
    if (p.parent)
    {
        if (p.record != nullptr)
        {
            p.record->leaf = p.parent;
        }
        return p.parent;
    }
    if (p.record != nullptr)
    {
        // Reached only without a parent, so a finished child does not end the whole routine.
        p.record->finished = true;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept
{
    // Swallowing the exception lets the coroutine reach its final suspend, so an awaiting parent
    // continues as if the child had returned.
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error("core", std::string("a routine ended with an exception: ") + e.what());
    }
    catch (...)
    {
        Log::Error("core", "a routine ended with an unknown exception");
    }
}

namespace
{
void Arm(Routine::Handle h, WakeKind kind, double wakeTime)
{
    RoutineRecord* r = h.promise().record;
    if (r == nullptr)
    {
        return;
    }
    r->leaf = h;
    r->wake = kind;
    r->wakeTime = wakeTime;
    // ResumeFrame skips a wait armed in the current frame, so zero or negative seconds still last
    // until the next one.
    r->suspendFrame = Time::frameCount();
}
} // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept
{
    Arm(h, WakeKind::ScaledTime, Time::timeAsDouble() + seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept
{
    Arm(h, WakeKind::RealTime, Time::realtimeAsDouble() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept
{
    Arm(h, WakeKind::NextFrame, 0.0);
}

void NextFixedStep::await_suspend(Routine::Handle h) const noexcept
{
    Arm(h, WakeKind::NextFixedStep, 0.0);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept
{
    Arm(h, WakeKind::Predicate, 0.0);
    if (RoutineRecord* r = h.promise().record)
    {
        r->predicate = condition;
    }
}

} // namespace engine
