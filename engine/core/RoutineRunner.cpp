/*
 * Starts, resumes, stops and frees coroutines on behalf of their owning components. Start takes
 * over the frame and runs it to its first wait; later ResumeFrame and ResumeFixedStep pick the
 * records whose wait is over. Stopping only flags a record, and Sweep destroys the frame and drops
 * the record. Routine code can call back into the runner while it is being resumed, so Start and
 * the stopping methods leave the sweep to the outer call unless resumeDepth is 0.
 */
#include "engine/core/RoutineRunner.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{

RoutineRunner::~RoutineRunner()
{
    for (auto& r : records)
    {
        DestroyFrame(*r);
    }
}

void RoutineRunner::DestroyFrame(RoutineRecord& record)
{
    if (record.root)
    {
        // Destroying the root frame also destroys nested steps, which live inside it.
        record.root.destroy();
        // A null root makes a second call do nothing, and it is the mark by which Sweep erases the
        // record.
        record.root = nullptr;
        record.leaf = nullptr;
    }
}

std::uint64_t RoutineRunner::Start(Component& owner, Routine routine, std::string_view name)
{
    if (!routine.valid())
    {
        return 0;
    }
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextId++;
    record->owner = &owner;
    record->ownerLife = owner.Life();
    record->name = std::string(name);
    record->root = routine.Release();
    record->root.promise().record = record.get();
    record->leaf = record->root;
    // The move below empties the unique_ptr, so the address is kept here first.
    RoutineRecord* raw = record.get();
    records.push_back(std::move(record));
    const std::uint64_t id = raw->id;
    Resume(*raw);
    // Read before Sweep, which may free the record.
    const bool finished = raw->finished;
    if (resumeDepth == 0)
    {
        Sweep();
    }
    // 0 also covers a routine that ended without waiting, as there is nothing left to stop.
    return finished ? 0 : id;
}

void RoutineRunner::Resume(RoutineRecord& record)
{
    if (record.stopped || record.finished || !record.leaf)
    {
        return;
    }
    // The old wait is cleared before resuming; doing it afterwards would wipe out the wait the
    // routine has just entered.
    record.wake = WakeKind::None;
    record.predicate = nullptr;
    record.running = true;
    // A counter rather than a flag, because a routine may start another one, which resumes inside
    // this call.
    ++resumeDepth;
    // The records vector may grow while this runs; the record itself stays put (it is heap-allocated).
    record.leaf.resume();
    --resumeDepth;
    record.running = false;
}

void RoutineRunner::Stop(const Component& owner, std::string_view name)
{
    for (auto& r : records)
    {
        if (r->owner == &owner && r->name == name)
        {
            // The frame can't be destroyed here, as a routine may be stopping itself. Each of the
            // owner's routines with this name is flagged.
            r->stopped = true;
        }
    }
    if (resumeDepth == 0)
    {
        Sweep();
    }
}

void RoutineRunner::Stop(const Component& owner, std::uint64_t id)
{
    for (auto& r : records)
    {
        if (r->owner == &owner && r->id == id)
        {
            r->stopped = true;
        }
    }
    if (resumeDepth == 0)
    {
        Sweep();
    }
}

void RoutineRunner::StopAll(const Component& owner)
{
    for (auto& r : records)
    {
        if (r->owner == &owner)
        {
            r->stopped = true;
        }
    }
    if (resumeDepth == 0)
    {
        Sweep();
    }
}

void RoutineRunner::DestroyAll(const Component& owner)
{
    for (auto& r : records)
    {
        if (r->owner == &owner)
        {
            r->stopped = true;
            // Unlike StopAll, this frees suspended frames at once, even in the middle of a resume.
            // A running frame has to wait for a sweep after it has suspended.
            if (!r->running)
            {
                DestroyFrame(*r);
            }
        }
    }
    if (resumeDepth == 0)
    {
        Sweep();
    }
}

bool RoutineRunner::IsRunning(const Component& owner, std::string_view name) const
{
    return std::any_of(records.begin(), records.end(),
                       [&](const auto& r)
                       { return r->owner == &owner && r->name == name && !r->stopped && !r->finished; });
}

size_t RoutineRunner::Count() const
{
    // Flagged records can stay in the list until the next sweep, so they are left out of the
    // count.
    return static_cast<size_t>(
        std::count_if(records.begin(), records.end(), [](const auto& r) { return !r->stopped && !r->finished; }));
}

void RoutineRunner::Sweep()
{
    for (auto& r : records)
    {
        // The shared token can be read after the owner is destroyed; the owner pointer can't be
        // followed then.
        const bool ownerGone = !r->ownerLife || !r->ownerLife->alive;
        if ((r->stopped || r->finished || ownerGone) && !r->running)
        {
            DestroyFrame(*r);
        }
    }
    records.erase(std::remove_if(records.begin(), records.end(), [](const auto& r) { return !r->root; }),
                  records.end());
}

void RoutineRunner::ResumeFixedStep()
{
    // Index loop: routines started while resuming are appended and wait for a later step.
    const size_t count = records.size();
    for (size_t i = 0; i < count && i < records.size(); ++i)
    {
        RoutineRecord& r = *records[i];
        if (r.wake == WakeKind::NextFixedStep && !r.stopped && !r.finished && r.ownerLife && r.ownerLife->alive)
        {
            Resume(r);
        }
    }
    Sweep();
}

void RoutineRunner::ResumeFrame(double scaledTime, double realTime, std::uint64_t frame)
{
    const size_t count = records.size();
    for (size_t i = 0; i < count && i < records.size(); ++i)
    {
        RoutineRecord& r = *records[i];
        // A routine with suspendFrame 7 is skipped in frame 7 and can first resume in frame 8, so
        // a loop waiting on NextFrame runs once per frame.
        if (r.stopped || r.finished || !r.ownerLife || !r.ownerLife->alive || r.suspendFrame >= frame)
        {
            continue;
        }
        bool due = false;
        switch (r.wake)
        {
        case WakeKind::NextFrame:
            due = true;
            break;
        case WakeKind::ScaledTime:
            // The slack lets a wait count as due when rounding leaves the clock just short of the
            // wake time, instead of costing another frame.
            due = scaledTime + Time::kDueSlack >= r.wakeTime;
            break;
        case WakeKind::RealTime:
            due = realTime + Time::kDueSlack >= r.wakeTime;
            break;
        case WakeKind::Predicate:
            // Calling an empty std::function would throw, so a missing predicate counts as met.
            due = !r.predicate || r.predicate();
            break;
        case WakeKind::None:
        // Fixed-step waits belong to ResumeFixedStep, and None has no wait to end.
        case WakeKind::NextFixedStep:
            break;
        }
        if (due)
        {
            Resume(r);
        }
    }
    Sweep();
}

} // namespace engine
