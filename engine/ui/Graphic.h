#pragma once
// Base of everything the UI draws (images and labels): a colour, whether it catches pointers, and the
// draw commands it turns into for a box on screen. Widgets tint and fade their graphics through the two
// run-time multipliers, which content files do not set.

#include "engine/core/DrawTypes.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiDrawCommand.h"

#include <vector>

namespace engine
{

class Graphic : public Component
{
    INK_COMPONENT(Graphic)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Catches pointers over its box (and stops them reaching what lies below).
    bool raycastTarget = true;

    /// Colour laid over color by the widget that drives this graphic (pressed, disabled).
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    /// Extra opacity set by a widget (a toggle's check mark shows at 1 and hides at 0).
    float crossFadeAlpha = 1.0f;

    struct DrawContext
    {
        UIRect rect;             ///< the graphic's box in screen pixels, top-left origin
        float pixelScale = 1.0f; ///< screen pixels per UI unit (font sizes scale by it)
        Color color;             ///< the final colour, tint and fades included
    };
    /// Appends what this graphic draws; nothing when there is nothing to see.
    virtual void AppendDrawCommands(const DrawContext& ctx, std::vector<UiDrawCommand>& out) const = 0;

    /// color x tint x crossFadeAlpha, with the alpha of the canvas groups above applied.
    [[nodiscard]] Color EffectiveColor(float groupAlpha) const;

    void Awake() override;
    static void Reflect(TypeBuilder<Graphic>& t);
};

} // namespace engine
