#pragma once
// Scheduled calls: a component's registered operation called by name after a delay of game time,
// optionally repeating. Calls of a destroyed component never run.

#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Component;

class Scheduler
{
public:
    void Invoke(Component& owner, std::string_view operation, float delay, float repeatRate = -1.0f);
    void Cancel(const Component& owner);
    void Cancel(const Component& owner, std::string_view operation);
    [[nodiscard]] bool IsPending(const Component& owner, std::string_view operation) const;
    [[nodiscard]] bool IsPending(const Component& owner) const;
    /// Runs every call due at or before the given game time, in time order, then creation order. Calls
    /// scheduled while this runs wait for the next pass.
    void RunDue(double now);
    [[nodiscard]] size_t PendingCount() const { return calls.size(); }

private:
    struct Call
    {
        Component* owner;
        Ref<Component> life;
        std::string operation;
        double time;
        float repeatRate;
        std::uint64_t sequence;
        bool cancelled = false;
        bool consumed = false; ///< a one-shot call taken by the current pass
    };
    std::vector<Call> calls;
    std::uint64_t nextSequence = 0;
    bool running = false;
};

} // namespace engine
