#include "game/fighters/HealthSystem.h"

#include <algorithm>
#include <cstdint>

namespace game
{

HealthChangeEvent HealthSystem::onHealthChange;

namespace
{
/// CurrentHp + delta clamped to 0..maxHp, without overflow for any pair of ints.
int ClampedSum(int current, std::int64_t delta, int maxHp)
{
    const std::int64_t sum = static_cast<std::int64_t>(current) + delta;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::max(maxHp, 0)));
}
} // namespace

HealthChangeEvent::Token HealthChangeEvent::Subscribe(Handler handler)
{
    entries.push_back({++lastToken, std::move(handler), false, nullptr, false});
    return lastToken;
}

HealthChangeEvent::Token HealthChangeEvent::Subscribe(const engine::Component& owner, Handler handler)
{
    entries.push_back({++lastToken, std::move(handler), true, owner.Life(), false});
    return lastToken;
}

void HealthChangeEvent::Unsubscribe(Token token)
{
    for (Entry& e : entries)
    {
        if (e.token == token)
        {
            e.isRemoved = true;
        }
    }
    Compact();
}

bool HealthChangeEvent::HasSubscribers() const
{
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.IsLive(); });
}

void HealthChangeEvent::Raise(float percentage, engine::GameObject* unit)
{
    ++raiseDepth;
    // Handlers added during the walk may reallocate the list: index it, and stop at the size it had.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (entries[i].IsLive())
        {
            // A copy, so a handler that unsubscribes itself does not destroy the function while it runs.
            Handler handler = entries[i].handler;
            handler(percentage, unit);
        }
    }
    --raiseDepth;
    Compact();
}

void HealthChangeEvent::Clear()
{
    for (Entry& e : entries)
    {
        e.isRemoved = true;
    }
    Compact();
}

void HealthChangeEvent::Compact()
{
    if (raiseDepth > 0)
    {
        return;
    }
    std::erase_if(entries, [](const Entry& e) { return !e.IsLive(); });
}

void HealthSystem::SubstractHealth(int damage)
{
    if (!invulnerable)
    {
        CurrentHp = ClampedSum(CurrentHp, -static_cast<std::int64_t>(damage), MaxHp);
        if (CurrentHp == 0)
        {
            SendMessage("Death");
        }
    }
    SendHealthUpdateEvent();
}

void HealthSystem::AddHealth(int amount)
{
    CurrentHp = ClampedSum(CurrentHp, amount, MaxHp);
    SendHealthUpdateEvent();
}

void HealthSystem::SendHealthUpdateEvent()
{
    if (onHealthChange.HasSubscribers())
    {
        // A unit set up without health (MaxHp <= 0) reads as empty rather than not-a-number, so health
        // bars never receive a NaN fill.
        const float percentage = MaxHp > 0 ? static_cast<float>(CurrentHp) / static_cast<float>(MaxHp) : 0.0f;
        onHealthChange.Raise(percentage, gameObject());
    }
}

void HealthSystem::Start()
{
    SendHealthUpdateEvent();
}

void HealthSystem::ResetClassWideState()
{
    onHealthChange.Clear();
}

void HealthSystem::Reflect(engine::TypeBuilder<HealthSystem>& t)
{
    t.Field("MaxHp", &HealthSystem::MaxHp)
        .Field("CurrentHp", &HealthSystem::CurrentHp)
        .Field("invulnerable", &HealthSystem::invulnerable)
        .Field("HUDPortrait", &HealthSystem::HUDPortrait)
        .Field("PlayerName", &HealthSystem::PlayerName)
        .Operation("SubstractHealth", &HealthSystem::SubstractHealth)
        .Operation("AddHealth", &HealthSystem::AddHealth)
        .Operation("SendHealthUpdateEvent", &HealthSystem::SendHealthUpdateEvent);
}

INK_REGISTER_COMPONENT(HealthSystem)

} // namespace game
