/*
 * Implements the parts of a component that need its owner object or the engine's services. Name,
 * tag and transform are read from the owner, while delayed calls and routines are forwarded to the
 * engine's scheduler and routine runner with this component as the key. SetEnabled keeps OnEnable
 * and OnDisable paired and advances a stamp shared by all components.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
namespace
{
// Components live on the frame loop's thread only.
std::uint64_t enableStamp = 1;
} // namespace

Component::~Component() = default;

// Compare it with a stored value for inequality. Counting starts at 1, so a cache that begins at 0
// sees a change on its first check.
std::uint64_t Component::EnableStamp() noexcept
{
    return enableStamp;
}

// Like name, tag, CompareTag and SendMessage, this needs an owner, which is still null during
// construction.
Transform* Component::transform() const
{
    return &owner->transform();
}

const std::string& Component::name() const
{
    return owner->name;
}

const std::string& Component::tag() const
{
    return owner->tag;
}

bool Component::CompareTag(std::string_view t) const
{
    return owner->tag == t;
}

void Component::SetEnabled(bool value)
{
    if (isEnabled == value)
    {
        return;
    }
    // Stored before any hook runs, so the hook sees the new state and a nested call with the same
    // value returns at once.
    isEnabled = value;
    // In these cases only the flag changes; no hook runs and the stamp stays put.
    if (owner == nullptr || !owner->activeInHierarchy() || !awoken || IsDestroyPending())
    {
        return;
    }
    if (value && !enabledCalled)
    {
        // Set before the hook so that nesting works: if OnEnable calls SetEnabled(false),
        // OnDisable runs inside it and the stamp has moved by 2.
        enabledCalled = true;
        ++enableStamp;
        OnEnable();
    }
    else if (!value && enabledCalled)
    {
        enabledCalled = false;
        ++enableStamp;
        OnDisable();
    }
}

// Does not look at awoken, so it can be true before Awake has run.
bool Component::isActiveAndEnabled() const
{
    return isEnabled && owner != nullptr && owner->activeInHierarchy();
}

void Component::Invoke(std::string_view operation, float delay)
{
    Engine::Get().scheduler().Invoke(*this, operation, delay);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float rate)
{
    // Zero and negative rates all reach the scheduler as -1: 0 and -3 both become -1, while 0.5
    // passes unchanged.
    Engine::Get().scheduler().Invoke(*this, operation, delay, rate > 0.0f ? rate : -1.0f);
}

void Component::CancelInvoke()
{
    Engine::Get().scheduler().Cancel(*this);
}

void Component::CancelInvoke(std::string_view operation)
{
    Engine::Get().scheduler().Cancel(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const
{
    return Engine::Get().scheduler().IsPending(*this, operation);
}

bool Component::IsInvoking() const
{
    return Engine::Get().scheduler().IsPending(*this);
}

std::uint64_t Component::StartCoroutine(Routine routine, std::string_view routineName)
{
    // The component's own enabled switch is not tested, so a disabled component on an active
    // object can still start routines.
    if (IsDestroyPending() || owner == nullptr || !owner->activeInHierarchy())
    {
        Log::Warning("core", "a routine cannot start on an inactive or destroyed object: " +
                                 (owner != nullptr ? owner->Path() : std::string("?")));
        return 0;
    }
    return Engine::Get().routines().Start(*this, std::move(routine), routineName);
}

std::uint64_t Component::StartCoroutine(std::string_view routineName, const MessageArg& arg)
{
    // Type() is virtual, so the lookup uses the concrete component's registered routines.
    const RoutineOperationInfo* info = Type().FindRoutine(routineName);
    if (info == nullptr)
    {
        Log::Error("core", "StartCoroutine: " + Type().name + " has no routine named " + std::string(routineName));
        return 0;
    }
    // The routine object is created before the other overload checks the owner, so a refused start
    // discards it. Passing the name on lets StopCoroutine and IsCoroutineRunning refer to it
    // later.
    return StartCoroutine(info->start(*this, arg), routineName);
}

void Component::StopCoroutine(std::string_view routineName)
{
    Engine::Get().routines().Stop(*this, routineName);
}

void Component::StopCoroutine(std::uint64_t id)
{
    Engine::Get().routines().Stop(*this, id);
}

void Component::StopAllCoroutines()
{
    Engine::Get().routines().StopAll(*this);
}

bool Component::IsCoroutineRunning(std::string_view routineName) const
{
    return Engine::Get().routines().IsRunning(*this, routineName);
}

void Component::SendMessage(std::string_view operation, const MessageArg& arg) const
{
    owner->SendMessage(operation, arg);
}

} // namespace engine
