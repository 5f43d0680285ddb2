#include "game/menus/Tips.h"

#include "engine/core/GameObject.h"

namespace game
{

INK_REGISTER_COMPONENT(Tips)

void Tips::Reflect(engine::TypeBuilder<Tips>& t)
{
    t.Field("text", &Tips::text);
    t.Field("tips", &Tips::tips);
}

void Tips::OnEnable()
{
    text = GetComponent<engine::Text>();
    if (engine::Text* label = text.get())
    {
        // A single blank rather than nothing keeps the line's height in layouts that measure it.
        label->text.assign(1, ' ');
    }
}

} // namespace game
