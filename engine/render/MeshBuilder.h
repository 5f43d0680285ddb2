#pragma once
// Builds the procedural meshes on the CPU (no GL needed). Triangles wind counter-clockwise seen from outside
// in a right-handed frame. The capsule and sphere keep unit-length directions in `position`; the shader
// places them with the instance's shape (radius, half length), so one mesh serves every limb length.

#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine
{

struct MeshVertex
{
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    float capSign = 0.0f; ///< +1 top hemisphere, -1 bottom hemisphere of a capsule, 0 elsewhere
};

struct MeshData
{
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

class MeshBuilder
{
public:
    /// The mesh of a kind at a MeshDetail level (round meshes; the others have one level and ignore it).
    [[nodiscard]] static MeshData Build(MeshKind kind, int level);
    /// The instance shape (radius scale, half length) that gives a kind its documented default size.
    [[nodiscard]] static glm::vec2 DefaultShape(MeshKind kind);
    /// Where a vertex lands in the mesh's local space for a shape (radius scale, half length).
    [[nodiscard]] static glm::vec3 Place(const MeshVertex& vertex, const glm::vec2& shape);

    [[nodiscard]] static MeshData Box();
    [[nodiscard]] static MeshData Plane();
    [[nodiscard]] static MeshData Sphere(int segments, int rings);
    [[nodiscard]] static MeshData Capsule(int segments, int ringsPerCap);
    [[nodiscard]] static MeshData Cylinder(int segments);
    /// The flat outline of a capsule: per end (capSign +1 and -1) a fan of `segments` / 2 edges whose rim runs
    /// from one side of the limb over the end's tip to the other, and a band joining the two ends. `position`
    /// holds (t, r): t from 0 to 1 along the end's rim, r 1 on the rim and 0 at the end's centre; the outline
    /// shader places the rim on the tangents of the ends seen from the camera.
    [[nodiscard]] static MeshData Silhouette(int segments);
};

} // namespace engine
