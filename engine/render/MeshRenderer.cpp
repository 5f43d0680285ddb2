#include "engine/render/MeshRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/render/SpriteCache.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// A blob a little wider than the footprint reads as contact shadow; dimmer than a fighter's so props do not
// compete with the fighters for attention.
constexpr float kShadowSpread = 1.15f;
constexpr float kShadowAlpha = 0.35f;
// How far below a mesh's bounds a ground probe may look, in metres.
constexpr float kShadowProbeDistance = 10.0f;
} // namespace

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t)
{
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("unlit", &MeshRenderer::unlit)
        .Field("castsShadow", &MeshRenderer::castsShadow);
}

void MeshRenderer::SetMaterial(const SurfaceMaterial& material)
{
    color = material.color;
    texture = material.texture;
    unlit = material.unlit;
}

Vector3 MeshRenderer::LocalHalfExtents(MeshKind kind)
{
    switch (kind)
    {
    case MeshKind::Box:
    case MeshKind::Sphere:
        return {0.5f, 0.5f, 0.5f};
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
        return {0.5f, 1.0f, 0.5f};
    case MeshKind::Plane:
        return {0.5f, 0.0f, 0.5f};
    }
    return {0.5f, 0.5f, 0.5f};
}

void MeshRenderer::Draw(DrawContext& context)
{
    const Matrix4 model = transform()->localToWorldMatrix();
    Material material;
    material.colour = {color.r, color.g, color.b, color.a};
    material.texture = context.sprites.Get(context.renderer, texture);
    material.isUnlit = unlit;
    context.renderer.DrawMesh(mesh, model, material);

    if (!castsShadow || mesh == MeshKind::Plane)
    {
        return;
    }
    // World bounds of the mesh: the centre plus the absolute model axes scaled by the local half size.
    const Vector3 half = LocalHalfExtents(mesh);
    const Vector3 centre(model[3]);
    Vector3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis)
    {
        extent += glm::abs(Vector3(model[axis])) * half[axis];
    }
    Vector3 ground(centre.x, centre.y - extent.y, centre.z);
    if (context.groundProbe != nullptr && *context.groundProbe)
    {
        const std::optional<float> height = (*context.groundProbe)(ground, kShadowProbeDistance);
        if (!height)
        {
            return;
        }
        ground.y = *height;
    }
    context.renderer.DrawBlobShadow(ground, std::max(extent.x, extent.z) * kShadowSpread, kShadowAlpha * color.a);
}

INK_REGISTER_COMPONENT(MeshRenderer)

} // namespace engine
