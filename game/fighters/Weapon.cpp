/*
 * Counts down a weapon's uses and manages the model shown in the hand. Equip records the fighter
 * and the bone and creates the model; useWeapon and onHitSomething spend uses, and BreakWeapon and
 * RemoveHandModel end the carrying. Reaching 0 uses triggers nothing here: acting on it is left to
 * the caller.
 */
#include "game/fighters/Weapon.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace game
{

namespace
{
/// Upper bound of a weapon's uses, so a content typo cannot make one last for ever by overflow.
constexpr int kMaxTimesToUse = 1000;
} // namespace

// The clamp also cuts excessive content values: 5000 becomes 1000 on the first use, while 0 stays
// 0.
void Weapon::useWeapon()
{
    timesToUse = std::clamp(timesToUse - 1, 0, kMaxTimesToUse);
}

void Weapon::onHitSomething()
{
    if (degenerateType == DEGENERATETYPE::DEGENERATEONHIT)
    {
        useWeapon();
    }
    // Tested after the spending above, so a wear-on-hit weapon with 2 uses drops to 1 and switches
    // its sound in this same call.
    if (timesToUse == 1)
    {
        damageObject.hitSFX = breakSound;
    }
}

// Call this before RemoveHandModel, which clears the model reference: the pieces would then appear
// at the bone instead. With neither model nor bone, nothing spawns.
void Weapon::BreakWeapon()
{
    if (!WeaponEndState)
    {
        return;
    }
    const engine::Transform* where = nullptr;
    if (engine::GameObject* model = handModelInstance.get())
    {
        where = &model->transform();
    }
    else if (engine::Transform* bone = carrierBone.get())
    {
        where = bone;
    }
    if (where != nullptr)
    {
        engine::Instantiate(WeaponEndState, where->position(), engine::Quat::identity);
    }
}

void Weapon::Equip(engine::GameObject* fighter, engine::Transform* weaponBone)
{
    damageObject.inflictor = fighter;
    carrierBone = weaponBone;
    if (playerHandModel)
    {
        handModelInstance = engine::Instantiate(playerHandModel, weaponBone);
    }
}

void Weapon::RemoveHandModel()
{
    if (engine::GameObject* model = handModelInstance.get())
    {
        engine::Destroy(model);
    }
    handModelInstance.reset();
}

void Weapon::Reflect(engine::TypeBuilder<Weapon>& t)
{
    t.Field("weaponName", &Weapon::weaponName)
        .Field("playerHandModel", &Weapon::playerHandModel)
        .Field("WeaponEndState", &Weapon::WeaponEndState)
        .Field("timesToUse", &Weapon::timesToUse)
        .Field("degenerateType", &Weapon::degenerateType)
        .Field("damageObject", &Weapon::damageObject)
        .Field("useSound", &Weapon::useSound)
        .Field("breakSound", &Weapon::breakSound);
}

} // namespace game

namespace engine
{

bool FieldCodec<std::shared_ptr<game::Weapon>>::Read(const Json& v, std::shared_ptr<game::Weapon>& out,
                                                     LoadContext& ctx)
{
    // Null clears the weapon, matching what Write emits for an empty pointer.
    if (v.is_null())
    {
        out.reset();
        return true;
    }
    // Fields of a template's record that an override leaves out keep the template's values.
    if (!out)
    {
        out = std::make_shared<game::Weapon>();
    }
    return FieldCodec<game::Weapon>::Read(v, *out, ctx);
}

Json FieldCodec<std::shared_ptr<game::Weapon>>::Write(const std::shared_ptr<game::Weapon>& v, SaveContext& ctx)
{
    if (!v)
    {
        return nullptr;
    }
    return FieldCodec<game::Weapon>::Write(*v, ctx);
}

} // namespace engine
