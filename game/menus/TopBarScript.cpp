#include "game/menus/TopBarScript.h"

#include "engine/ui/Text.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>

namespace game
{

void TopBarScript::Initialization()
{
    if (engine::Text* label = cashText.get())
    {
        label->text = std::to_string(PlayerPrefsManager::GetCash());
    }
    if (engine::Text* label = nameText.get())
    {
        label->text = PlayerPrefsManager::GetPlayerName();
    }
}

void TopBarScript::OnEnable()
{
    Initialization();
}

void TopBarScript::Reflect(engine::TypeBuilder<TopBarScript>& t)
{
    t.Field("nameText", &TopBarScript::nameText).Field("cashText", &TopBarScript::cashText);
    t.Operation("Initialization", &TopBarScript::Initialization);
}

INK_REGISTER_COMPONENT(TopBarScript)

} // namespace game
