#pragma once
// A weapon the fighter can carry: its swing's damage record, how many uses it has left and how it wears
// out. Configured on a weapon pickup and handed to the fighter by reference when picked up, so the
// fighter's counters are the pickup's record changing in place. Records are shared through
// std::shared_ptr: the pickup is removed as it hands its weapon over, and a broken weapon's record may
// still be read by the swing that broke it.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/DEGENERATETYPE.h"
#include "game/fighters/DamageObject.h"

#include <memory>
#include <string>

namespace game
{

struct Weapon
{
    /// Display name; the fighting logic does not read it.
    std::string weaponName;
    /// The model shown in the fighter's hand, created under the weapon bone when the weapon is equipped.
    engine::Prefab playerHandModel;
    /// Broken pieces spawned where the weapon was when it breaks; optional.
    engine::Prefab WeaponEndState;
    /// Uses left; kept within 0..1000.
    int timesToUse = 1;
    DEGENERATETYPE degenerateType = DEGENERATETYPE::DEGENERATEONUSE;
    /// The swing's attack record.
    DamageObject damageObject;
    /// Sound name at each swing; "" plays nothing.
    std::string useSound;
    /// Sound name of breaking; also becomes the hit sound of the last use.
    std::string breakSound;

    /// Not read from content: the in-hand copy of playerHandModel while the weapon is carried (empty
    /// without a model), and the bone that carries it.
    engine::Ref<engine::GameObject> handModelInstance;
    engine::Ref<engine::Transform> carrierBone;

    /// Spends one use.
    void useWeapon();
    /// After a swing's victims were hit: a weapon that wears on hit spends a use, and once a single use is
    /// left (either rule) the swing's hit sound becomes the break sound.
    void onHitSomething();
    /// Spawns WeaponEndState, unrotated, where the in-hand model is, or at the weapon bone when the weapon
    /// has no in-hand model. Leaves the in-hand model in place (RemoveHandModel takes it away).
    void BreakWeapon();

    /// The record's side of equipping: the fighter becomes the swing's inflictor and, when the weapon has a
    /// hand model, a copy of it is created under weaponBone (which may be null: the copy is then a root).
    void Equip(engine::GameObject* fighter, engine::Transform* weaponBone);
    /// Removes the in-hand model, if any.
    void RemoveHandModel();

    static void Reflect(engine::TypeBuilder<Weapon>& t);
};

} // namespace game

namespace engine
{
/// A pickup's weapon is written in content files as the record's fields; each loaded or copied pickup gets
/// its own record.
template <> struct FieldCodec<std::shared_ptr<game::Weapon>>
{
    static bool Read(const Json& v, std::shared_ptr<game::Weapon>& out, LoadContext& ctx);
    static Json Write(const std::shared_ptr<game::Weapon>& v, SaveContext& ctx);
};
} // namespace engine
