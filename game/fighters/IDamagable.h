#pragma once
// The damage interface of everything an attack can hit (the player's combat, enemies, breakable props,
// the training dummy). Implemented by components next to engine::Behaviour, so an attacker finds it on an
// overlapped collider's object with GetComponent<IDamagable<DamageObject>>().

namespace game
{

template <class T> class IDamagable
{
public:
    virtual ~IDamagable() = default;
    /// Called by an attacker with its own record; the victim reads it and keeps no pointer to it.
    virtual void Hit(const T& damageObject) = 0;
};

} // namespace game
