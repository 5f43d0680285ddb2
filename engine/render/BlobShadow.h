#pragma once
// A soft dark disc on the ground under its object: the cheap contact shadow under fighters and pickups. It
// follows the object's x/z; the ground is the object's height minus heightAboveGround, or, when the
// RenderSystem has a ground probe, the first ground found below the object.

#include "engine/core/TypeRegistry.h"
#include "engine/render/Drawable.h"

namespace engine
{

class BlobShadow : public Drawable
{
    INK_COMPONENT(BlobShadow)
public:
    float radius = 0.45f;           ///< metres at scale 1; grows with the object's horizontal scale
    float alpha = 0.5f;             ///< darkness at the centre, 0..1
    float heightAboveGround = 0.0f; ///< metres from the ground up to the object (0 for an object at the feet)

    static void Reflect(TypeBuilder<BlobShadow>& t);
    void Draw(DrawContext& context) override;

    /// The ground point the shadow is drawn on, without a ground probe.
    [[nodiscard]] Vector3 GroundPoint() const;
};

} // namespace engine
