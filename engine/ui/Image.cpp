/*
 * Turns an image's box, colour and sprite into at most one draw command. A partial linear fill
 * trims the box and the texture rectangle by the same fraction, so the sprite is cut off rather
 * than squashed. A partial radial fill keeps the whole box and passes on the amount, start angle
 * and direction.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_COMPONENT(Image)

void Image::Reflect(TypeBuilder<Image>& t)
{
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::imageType);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillClockwise", &Image::fillClockwise);
}

namespace
{
// Clock position of each radial origin, in degrees clockwise from 12 o'clock: bottom, right, top, left.
constexpr float kRadialOriginDegrees[4] = {180.0f, 90.0f, 0.0f, 270.0f};
} // namespace

void Image::AppendDrawCommands(const DrawContext& ctx, std::vector<UiDrawCommand>& out) const
{
    // Types other than Filled ignore fillAmount and count as full.
    const float amount = imageType == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0.0f || ctx.rect.width <= 0.0f || ctx.rect.height <= 0.0f)
    {
        return;
    }
    UiDrawCommand cmd;
    cmd.rect = ctx.rect;
    cmd.colour = Vector4(ctx.color.r, ctx.color.g, ctx.color.b, ctx.color.a);
    cmd.sprite = sprite;
    if (imageType == ImageType::Filled && amount < 1.0f)
    {
        switch (fillMethod)
        {
        case FillMethod::Horizontal:
            if (fillOrigin == 1)
            {
                // Must run before the width shrinks: x 100, width 200 and amount 0.25 give x 250
                // and width 50, showing u from 0.75 to 1.
                cmd.rect.x += cmd.rect.width * (1.0f - amount);
                cmd.uv.x = 1.0f - amount;
            }
            cmd.rect.width *= amount;
            cmd.uv.width = amount;
            break;
        case FillMethod::Vertical:
            // Screen rects grow downwards, and so does v: a fill from the bottom keeps the lower part.
            if (fillOrigin != 1)
            {
                cmd.rect.y += cmd.rect.height * (1.0f - amount);
                cmd.uv.y = 1.0f - amount;
            }
            cmd.rect.height *= amount;
            cmd.uv.height = amount;
            break;
        case FillMethod::Radial360:
            cmd.kind = UiDrawCommand::Kind::Radial;
            cmd.fill = amount;
            // Clamping keeps the table index in range, so an origin of 7 acts as 3.
            cmd.originDegrees = kRadialOriginDegrees[std::clamp(fillOrigin, 0, 3)];
            cmd.clockwise = fillClockwise;
            break;
        }
    }
    out.push_back(std::move(cmd));
}

} // namespace engine
