#include "engine/render/BlobShadow.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// How far below the object a ground probe may look, in metres: a fighter at the top of a jump still finds
// the floor, a pickup over a pit shows no shadow.
constexpr float kProbeDistance = 10.0f;
} // namespace

void BlobShadow::Reflect(TypeBuilder<BlobShadow>& t)
{
    t.Field("radius", &BlobShadow::radius)
        .Field("alpha", &BlobShadow::alpha)
        .Field("heightAboveGround", &BlobShadow::heightAboveGround);
}

Vector3 BlobShadow::GroundPoint() const
{
    const Vector3 p = transform()->position();
    return {p.x, p.y - heightAboveGround, p.z};
}

void BlobShadow::Draw(DrawContext& context)
{
    Vector3 ground = GroundPoint();
    if (context.groundProbe != nullptr && *context.groundProbe)
    {
        const std::optional<float> height = (*context.groundProbe)(transform()->position(), kProbeDistance);
        if (!height)
        {
            return;
        }
        ground.y = *height;
    }
    const Vector3 scale = transform()->lossyScale();
    const float horizontalScale = std::max(std::abs(scale.x), std::abs(scale.z));
    context.renderer.DrawBlobShadow(ground, radius * horizontalScale, std::clamp(alpha, 0.0f, 1.0f));
}

INK_REGISTER_COMPONENT(BlobShadow)

} // namespace engine
