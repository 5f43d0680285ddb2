/*
 * Sets the bold flag of the Text on its own object from a face name at each enable.
 */
#include "game/menus/FontFix.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace game
{

void FontFix::Reflect(engine::TypeBuilder<FontFix>& t)
{
    t.Field("theFont", &FontFix::theFont);
}

void FontFix::OnEnable()
{
    auto* label = GetComponent<engine::Text>();
    // An object without a label is passed over silently; only an unknown name is logged.
    if (label == nullptr)
    {
        return;
    }
    if (theFont == "Regular" || theFont == "Bold")
    {
        label->bold = theFont == "Bold";
        return;
    }
    engine::DebugLog(gameObject()->Path() + ": no font named \"" + theFont + "\"");
}

INK_REGISTER_COMPONENT(FontFix)

} // namespace game
