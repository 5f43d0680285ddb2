#pragma once
// A text label: a UTF-8 string laid out in its box with one of nine alignments, wrapped at the box width
// or not, regular or bold. Its size is in UI units and scales with the canvas like every other size.
// Labels do not catch pointers unless raycastTarget is set, so a caption never hides the button below it.

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <string>
#include <utility>

namespace engine
{

enum class TextAlignment
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <> struct EnumNames<TextAlignment>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, TextAlignment>, 9> names = {{
        {"UpperLeft", TextAlignment::UpperLeft},
        {"UpperCenter", TextAlignment::UpperCenter},
        {"UpperRight", TextAlignment::UpperRight},
        {"MiddleLeft", TextAlignment::MiddleLeft},
        {"MiddleCenter", TextAlignment::MiddleCenter},
        {"MiddleRight", TextAlignment::MiddleRight},
        {"LowerLeft", TextAlignment::LowerLeft},
        {"LowerCenter", TextAlignment::LowerCenter},
        {"LowerRight", TextAlignment::LowerRight},
    }};
};

class Text : public Graphic
{
    INK_COMPONENT(Text)
public:
    Text();

    std::string text;
    int fontSize = 24; ///< UI units (pixels at the reference resolution)
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true; ///< break lines at the box width
    bool bold = false;

    void AppendDrawCommands(const DrawContext& ctx, std::vector<UiDrawCommand>& out) const override;
    static void Reflect(TypeBuilder<Text>& t);
};

} // namespace engine
