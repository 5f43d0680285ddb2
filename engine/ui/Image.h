#pragma once
// A coloured box, optionally showing a sprite, that can be partly filled: left to right (health and stat
// bars) or as a ring swept round its centre (progress and cool-down rings).

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <string>
#include <utility>

namespace engine
{

enum class ImageType
{
    Simple,
    Filled,
};

enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial360,
};

template <> struct EnumNames<ImageType>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, ImageType>, 2> names = {{
        {"Simple", ImageType::Simple},
        {"Filled", ImageType::Filled},
    }};
};

template <> struct EnumNames<FillMethod>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, FillMethod>, 3> names = {{
        {"Horizontal", FillMethod::Horizontal},
        {"Vertical", FillMethod::Vertical},
        {"Radial360", FillMethod::Radial360},
    }};
};

class Image : public Graphic
{
    INK_COMPONENT(Image)
public:
    /// Sprite name (content/sprites/NAME.png); empty draws a plain box of the colour.
    std::string sprite;
    /// Named imageType because "type" names the component in content files.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f; ///< 0..1 of the box shown when imageType is Filled
    bool fillClockwise = true;

    void AppendDrawCommands(const DrawContext& ctx, std::vector<UiDrawCommand>& out) const override;
    static void Reflect(TypeBuilder<Image>& t);
};

} // namespace engine
