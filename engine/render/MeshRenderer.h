#pragma once
// Draws one of the procedural meshes (box, capsule, sphere, cylinder, plane) with its object's transform:
// props, floors, walls, pickups. Optionally lays a blob shadow on the ground under the mesh's bounds.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SurfaceMaterial.h"

#include <array>
#include <string>
#include <utility>

namespace engine
{

template <> struct EnumNames<MeshKind>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, MeshKind>, 10> names = {{
        {"Box", MeshKind::Box},
        {"Capsule", MeshKind::Capsule},
        {"Sphere", MeshKind::Sphere},
        {"Cylinder", MeshKind::Cylinder},
        {"Plane", MeshKind::Plane},
        {"box", MeshKind::Box},
        {"capsule", MeshKind::Capsule},
        {"sphere", MeshKind::Sphere},
        {"cylinder", MeshKind::Cylinder},
        {"plane", MeshKind::Plane},
    }};
};

class MeshRenderer : public Drawable
{
    INK_COMPONENT(MeshRenderer)
public:
    MeshKind mesh = MeshKind::Box;
    Color color{1.0f, 1.0f, 1.0f, 1.0f}; ///< alpha below 1 draws see-through, after the opaque meshes
    std::string texture;                 ///< sprite name (content/sprites/NAME.png); empty for plain colour
    bool unlit = false;                  ///< ignores the light (fog still applies)
    bool castsShadow = false;            ///< a blob shadow under the mesh's bounds (not drawn for planes)

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    /// Takes colour, texture and the unlit switch from the material; the mesh kind and shadow stay.
    void SetMaterial(const SurfaceMaterial& material);
    [[nodiscard]] SurfaceMaterial GetMaterial() const { return {color, texture, unlit}; }
    void Draw(DrawContext& context) override;

    /// Half the size of the mesh kind along each local axis at scale 1 (see MeshKind).
    [[nodiscard]] static Vector3 LocalHalfExtents(MeshKind kind);
};

} // namespace engine
