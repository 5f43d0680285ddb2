/*
 * Keeps a list of delayed calls and runs those that are due. Invoke appends an entry, Cancel only
 * marks it, and RunDue picks the due ones, runs them by operation name and then drops the finished
 * entries. Since entries leave only at the end of a pass, PendingCount can include cancelled ones
 * until then.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <exception>

namespace engine
{

void Scheduler::Invoke(Component& owner, std::string_view operation, float delay, float repeatRate)
{
    if (owner.Type().FindOperation(operation) == nullptr)
    {
        Log::Error("core", "Invoke: " + owner.Type().name + " has no operation named " + std::string(operation));
        return;
    }
    // A negative delay counts as 0, and a repeat rate of 0 or less means a single call. At time 10
    // with delay 1.5 and rate 2, the call is due at 11.5 and then 13.5.
    calls.push_back(Call{&owner, Ref<Component>(&owner), std::string(operation),
                         Time::timeAsDouble() + std::max(0.0f, delay), repeatRate, nextSequence++});
}

void Scheduler::Cancel(const Component& owner)
{
    for (Call& c : calls)
    {
        if (c.owner == &owner)
        {
            c.cancelled = true;
        }
    }
}

void Scheduler::Cancel(const Component& owner, std::string_view operation)
{
    for (Call& c : calls)
    {
        if (c.owner == &owner && c.operation == operation)
        {
            c.cancelled = true;
        }
    }
}

bool Scheduler::IsPending(const Component& owner, std::string_view operation) const
{
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) {
                           // The life reference keeps a new component at a reused address from
                           // matching an old call. A single call no longer counts as pending while
                           // it runs, but a repeating one does.
                           return !c.cancelled && !c.consumed && c.owner == &owner && c.operation == operation &&
                                  c.life;
                       });
}

bool Scheduler::IsPending(const Component& owner) const
{
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && !c.consumed && c.owner == &owner && c.life; });
}

void Scheduler::RunDue(double now)
{
    // An operation that calls RunDue again gets no nested pass.
    if (running)
    {
        return;
    }
    running = true;
    std::vector<size_t> due;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (!calls[i].cancelled && !calls[i].consumed && calls[i].time <= now + Time::kDueSlack)
        {
            due.push_back(i);
        }
    }
    std::sort(due.begin(), due.end(),
              [&](size_t a, size_t b)
              {
                  if (calls[a].time != calls[b].time)
                  {
                      return calls[a].time < calls[b].time;
                  }
                  return calls[a].sequence < calls[b].sequence;
              });
    // Copy what is needed: a call may schedule more calls and grow the list.
    struct Fire
    {
        Ref<Component> target;
        std::string operation;
        std::uint64_t sequence;
    };
    std::vector<Fire> fires;
    for (size_t i : due)
    {
        // Entries are moved on before any operation runs. The rate is added to the due time, not
        // to now, so repeats do not drift. A call due at 2.0 with rate 0.5, reached at 3.2, runs
        // once, becomes due at 2.5 and runs again in the next pass.
        Call& c = calls[i];
        fires.push_back({c.life, c.operation, c.sequence});
        if (c.repeatRate > 0.0f)
        {
            c.time += c.repeatRate;
        }
        else
        {
            c.consumed = true;
        }
    }
    for (const Fire& f : fires)
    {
        // A call cancelled by an earlier call of this pass does not run.
        auto it = std::find_if(calls.begin(), calls.end(), [&](const Call& c) { return c.sequence == f.sequence; });
        if (it == calls.end())
        {
            continue;
        }
        if (it->cancelled)
        {
            continue;
        }
        Component* target = f.target.get();
        if (target == nullptr || target->IsDestroyPending())
        {
            continue;
        }
        if (const OperationInfo* op = target->Type().FindOperation(f.operation))
        {
            try
            {
                op->call(*target, MessageArg());
            }
            catch (const std::exception& e)
            {
                // The failure is logged and the remaining calls still run.
                Log::Error("core", "scheduled call " + f.operation + " on " + target->gameObject()->Path() +
                                       " failed: " + e.what());
            }
        }
    }
    // Also drops calls that were not yet due if their component is gone.
    calls.erase(
        std::remove_if(calls.begin(), calls.end(), [](const Call& c) { return c.cancelled || c.consumed || !c.life; }),
        calls.end());
    running = false;
}

} // namespace engine
