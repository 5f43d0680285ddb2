#pragma once
// Health of one unit (the player's fighter, an enemy, a prop that can be destroyed). Health changes only
// through SubstractHealth and AddHealth; every change is announced on the class-wide onHealthChange, which
// all units share, so a listener tells units apart by the scene object it is given.

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game
{

/// The health event: a multicast event of (percentage 0..1, the unit's scene object). Handlers run in the
/// order they subscribed. A handler may subscribe or unsubscribe while the event is being raised: one
/// removed then is not called again, one added then is first called by the next raise.
class HealthChangeEvent
{
public:
    using Handler = std::function<void(float percentage, engine::GameObject* unit)>;
    using Token = std::uint64_t;

    /// Returns the token Unsubscribe takes.
    Token Subscribe(Handler handler);
    /// As above, and the handler is dropped once owner is destroyed, so a listener that goes away without
    /// unsubscribing is never called on a dead object.
    Token Subscribe(const engine::Component& owner, Handler handler);
    /// Unknown or already removed tokens are ignored.
    void Unsubscribe(Token token);
    [[nodiscard]] bool HasSubscribers() const;
    void Raise(float percentage, engine::GameObject* unit);
    /// Drops every handler (process-start state).
    void Clear();

private:
    struct Entry
    {
        Token token = 0;
        Handler handler;
        bool isOwned = false;
        std::shared_ptr<engine::LifeToken> ownerLife;
        bool isRemoved = false;
        [[nodiscard]] bool IsLive() const { return !isRemoved && (!isOwned || (ownerLife && ownerLife->alive)); }
    };
    std::vector<Entry> entries;
    Token lastToken = 0;
    int raiseDepth = 0; ///< while above 0, removal only marks entries so the walk stays valid
    void Compact();
};

class HealthSystem : public engine::Behaviour
{
    INK_COMPONENT(HealthSystem)
public:
    /// Must be above 0: the percentage is CurrentHp / MaxHp.
    int MaxHp = 20;
    /// Within 0..MaxHp after every operation.
    int CurrentHp = 20;
    /// Damage is ignored while set; healing is not.
    bool invulnerable = false;
    /// Sprite name of the portrait the health bar shows.
    std::string HUDPortrait;
    /// Name the health bar shows.
    std::string PlayerName;

    /// Class-wide health event, shared by every health component.
    static HealthChangeEvent onHealthChange;

    /// Removes damage points (negative damage heals) unless invulnerable; sends "Death" to the own object
    /// when health is then 0, and raises the health event in every case.
    void SubstractHealth(int damage);
    /// Adds points, clamped to MaxHp, and raises the health event; invulnerability does not block it and a
    /// unit at 0 is not reported dead again.
    void AddHealth(int amount);
    /// Raises the health event with CurrentHp / MaxHp when it has subscribers.
    void SendHealthUpdateEvent();
    [[nodiscard]] bool isDead() const { return CurrentHp == 0; }

    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<HealthSystem>& t);

    /// Health bars show the starting value.
    void Start() override;
};

} // namespace game
