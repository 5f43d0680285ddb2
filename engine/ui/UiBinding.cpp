/*
 * Carries out one call described by data: Invoke resolves the target object, picks the argument
 * and passes it to the named component, to the object itself or to every component with that
 * operation. Standard exceptions thrown by the called code become a log warning and a false
 * result, so the event can go on to its next binding.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <exception>
#include <vector>

namespace engine
{

namespace
{
std::string Quoted(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + 2);
    out.append(1, '"').append(s).append(1, '"');
    return out;
}

bool CallObjectOperation(GameObject& go, const std::string& operation, const MessageArg& arg)
{
    if (operation == "SetActive")
    {
        // An argument that does not yield a bool counts as false, so the object is deactivated.
        go.SetActive(arg.As<bool>().value_or(false));
        return true;
    }
    return false;
}

bool CallOn(Component& c, const std::string& operation, const MessageArg& arg)
{
    // An operation takes precedence over a routine of the same name.
    if (const OperationInfo* op = c.Type().FindOperation(operation))
    {
        op->call(c, arg);
        return true;
    }
    if (c.Type().FindRoutine(operation) != nullptr)
    {
        // True here means the routine was started, not that it has finished.
        c.StartCoroutine(operation, arg);
        return true;
    }
    return false;
}
} // namespace

bool UiBinding::Invoke(const Component& sender, const MessageArg& eventValue) const
{
    GameObject* self = sender.gameObject();
    // Logs and returns false, so that "call || problem(...)" gives true on success and logs only
    // on failure.
    const auto problem = [&](const std::string& what)
    {
        Log::Warning("ui", "binding of " + sender.Type().name + " on " + self->Path() + ": " + what);
        return false;
    };
    LoadContext lookup;
    lookup.scene = &self->scene();
    const bool absolute = !target.empty() && target.front() == '/';
    lookup.root = absolute ? nullptr : self;
    GameObject* go = target.empty() ? self : lookup.Resolve(target);
    if (go == nullptr || go->IsDestroyPending())
    {
        return problem("no object at " + Quoted(target) + " for " + operation);
    }
    // A slider binding with arg 3 passes 3 whatever the slider shows; without an arg it passes the
    // slider's value.
    const MessageArg& value = arg.empty() ? eventValue : arg;
    try
    {
        if (component == "GameObject")
        {
            return CallObjectOperation(*go, operation, value) ||
                   problem("objects have no operation " + Quoted(operation));
        }
        if (!component.empty())
        {
            Component* c = go->GetComponent(component);
            if (c == nullptr)
            {
                return problem(Quoted(go->Path()) + " has no " + component + " for " + operation);
            }
            return CallOn(*c, operation, value) || problem(component + " has no operation " + Quoted(operation));
        }
        // No component named: every receiver on the object, as a named message would reach them.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : go->Components())
        {
            if (!c->IsDestroyPending() &&
                (c->Type().FindOperation(operation) != nullptr || c->Type().FindRoutine(operation) != nullptr))
            {
                // References are collected before any call, since a call may add or destroy
                // components; one that has gone by its turn is skipped.
                receivers.emplace_back(c.get());
            }
        }
        if (receivers.empty())
        {
            // With no receiver the object's own operations are tried, so SetActive also works
            // without naming GameObject.
            return CallObjectOperation(*go, operation, value) ||
                   problem("nothing on " + Quoted(go->Path()) + " has an operation " + Quoted(operation));
        }
        for (const Ref<Component>& r : receivers)
        {
            if (Component* c = r.get())
            {
                // An exception here leaves the loop for the catch below, so the remaining
                // receivers are not called.
                CallOn(*c, operation, value);
            }
        }
        return true;
    }
    catch (const std::exception& e)
    {
        return problem(operation + " failed: " + e.what());
    }
}

} // namespace engine
