#pragma once
// The skin switcher of one gun model: its variants are sibling objects, one shown at a time. The skin
// buttons call ActiveGun; the chosen skin number is the profile's, shared by every gun.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class GunSkins : public engine::Behaviour
{
    INK_COMPONENT(GunSkins)
public:
    /// The skin variants of this gun, by skin number.
    std::vector<engine::Ref<engine::GameObject>> guns;
    /// The skin shown.
    int counter = 0;

    /// Shows the stored skin and keeps it stored as it is.
    void OnEnable() override;
    /// Shows skin `index` and stores it. An index outside the variants is refused with one log line.
    void ActiveGun(int index);

    static void Reflect(engine::TypeBuilder<GunSkins>& t);

private:
    void Show(int index);
};

} // namespace game
