/*
 * Turns a label's string and style into a single Text draw command, leaving line breaking and
 * placement inside the box to whatever consumes that command.
 */
#include "engine/ui/Text.h"

namespace engine
{

INK_REGISTER_COMPONENT(Text)

namespace
{
constexpr Color kDefaultTextColor{0.196f, 0.196f, 0.196f, 1.0f}; // dark grey reads on light and mid panels
} // namespace

Text::Text()
{
    // Both members belong to the base class, so they are set in the body rather than in an
    // initializer list.
    color = kDefaultTextColor;
    raycastTarget = false;
}

void Text::Reflect(TypeBuilder<Text>& t)
{
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("bold", &Text::bold);
}

void Text::AppendDrawCommands(const DrawContext& ctx, std::vector<UiDrawCommand>& out) const
{
    if (text.empty() || fontSize <= 0)
    {
        return;
    }
    static constexpr HorizontalAlign kHorizontal[3] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                                       HorizontalAlign::Right};
    static constexpr VerticalAlign kVertical[3] = {VerticalAlign::Top, VerticalAlign::Middle, VerticalAlign::Bottom};
    const int index = static_cast<int>(alignment);
    // An out-of-range alignment falls back to 0, UpperLeft, which keeps both table lookups in
    // bounds.
    const int safe = index >= 0 && index < 9 ? index : 0;
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::Text;
    cmd.rect = ctx.rect;
    cmd.colour = Vector4(ctx.color.r, ctx.color.g, ctx.color.b, ctx.color.a);
    cmd.text = text;
    cmd.fontSize = static_cast<float>(fontSize) * ctx.pixelScale;
    // TextAlignment runs row by row, three per row: MiddleRight is 5, so 5 % 3 = 2 picks Right and
    // 5 / 3 = 1 picks Middle. Reordering the enum breaks this.
    cmd.textOptions.horizontal = kHorizontal[safe % 3];
    cmd.textOptions.vertical = kVertical[safe / 3];
    cmd.textOptions.weight = bold ? FontWeight::Bold : FontWeight::Regular;
    cmd.textOptions.wrap = wrap;
    out.push_back(std::move(cmd));
}

} // namespace engine
