#pragma once
// Forces the text label on its object to one of the game's faces when it is shown, for labels whose
// look must not follow a template's default.

#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

class FontFix : public engine::Behaviour
{
    INK_COMPONENT(FontFix)
public:
    /// "Regular" or "Bold": the faces the text atlas carries. Another name logs one line and changes nothing.
    std::string theFont = "Regular";

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<FontFix>& t);
};

} // namespace game
