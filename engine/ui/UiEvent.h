#pragma once
// A widget event (a click, a new toggle state, a slider value, edited text): the bindings set in content
// files, called first and in order, then the listeners code added. A listener may add or remove listeners
// while the event runs; the change applies from the next event on.

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiBinding.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

template <class... A> class UiEvent
{
    static_assert(sizeof...(A) <= 1, "a widget event passes at most one value");

public:
    using Listener = std::function<void(A...)>;

    /// From the content file; Instantiate copies them (listeners are not copied).
    std::vector<UiBinding> bindings;

    /// Returns an id for RemoveListener.
    int AddListener(Listener listener)
    {
        listeners.emplace_back(nextId, std::move(listener));
        return nextId++;
    }
    void RemoveListener(int id)
    {
        std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
    }
    /// Drops the listeners added by code; the content bindings stay.
    void RemoveAllListeners() { listeners.clear(); }
    [[nodiscard]] bool HasListeners() const { return !listeners.empty(); }

    /// Runs the bindings for the widget `sender`, then the listeners.
    void Invoke(const Component& sender, A... value)
    {
        MessageArg eventValue;
        if constexpr (sizeof...(A) == 1)
        {
            ((eventValue = MessageArg(value)), ...);
        }
        const std::vector<UiBinding> calls = bindings;
        for (const UiBinding& b : calls)
        {
            b.Invoke(sender, eventValue);
        }
        const auto current = listeners;
        for (const auto& entry : current)
        {
            try
            {
                entry.second(value...);
            }
            catch (const std::exception& e)
            {
                Log::Error("ui", "a listener of " + sender.Type().name + " failed: " + e.what());
            }
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

/// Content files write an event as its list of bindings.
template <class... A> struct FieldCodec<UiEvent<A...>>
{
    static bool Read(const Json& v, UiEvent<A...>& out, LoadContext& ctx)
    {
        return FieldCodec<std::vector<UiBinding>>::Read(v, out.bindings, ctx);
    }
    static Json Write(const UiEvent<A...>& v, SaveContext& ctx)
    {
        return FieldCodec<std::vector<UiBinding>>::Write(v.bindings, ctx);
    }
};

} // namespace engine
