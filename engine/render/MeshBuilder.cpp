#include "engine/render/MeshBuilder.h"

#include "engine/render/MeshDetail.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine
{
namespace
{
/// A quad facing `normal`, centred on `centre`, edge `size`; `up` is the in-plane V direction.
void AddFace(MeshData& mesh, const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& up, float size)
{
    // With unit, perpendicular `up` and `normal`, u x v points along the normal, which makes the
    // corner order below counter-clockwise from the front.
    const glm::vec3 u = glm::cross(up, normal) * (size * 0.5f);
    const glm::vec3 v = up * (size * 0.5f);
    // Read before the pushes, so the six indices refer to this face's own four corners.
    const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back({centre - u - v, normal, {0.0f, 0.0f}, 0.0f});
    mesh.vertices.push_back({centre + u - v, normal, {1.0f, 0.0f}, 0.0f});
    mesh.vertices.push_back({centre + u + v, normal, {1.0f, 1.0f}, 0.0f});
    mesh.vertices.push_back({centre - u + v, normal, {0.0f, 1.0f}, 0.0f});
    for (const int i : {0, 1, 2, 0, 2, 3})
    {
        mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

/// Joins consecutive rings of (segments + 1) vertices, ring 0 at the top, into outward-facing bands. A ring
/// that is a pole (all its vertices in one point) is joined by a fan, without the zero-area half of each quad.
void StitchRings(MeshData& mesh, int firstVertex, int ringCount, int segments, bool isFirstPole, bool isLastPole)
{
    // Each ring repeats its first point at the end, so s + 1 needs no wrap-around and the texture
    // seam gets both u = 0 and u = 1.
    const int stride = segments + 1;
    for (int ring = 0; ring + 1 < ringCount; ++ring)
    {
        // At the top pole a and a + 1 coincide, so the first triangle of each quad is dropped; at
        // the bottom pole b and b + 1 do, so the second is. A sphere of 6 segments and 4 rings
        // gets 6 + 12 + 12 + 6 = 36 triangles.
        const bool isTopFan = isFirstPole && ring == 0;
        const bool isBottomFan = isLastPole && ring + 2 == ringCount;
        for (int s = 0; s < segments; ++s)
        {
            const int a = firstVertex + ring * stride + s;
            const int b = a + stride;
            if (!isTopFan)
            {
                for (const int i : {a, a + 1, b})
                {
                    mesh.indices.push_back(static_cast<std::uint16_t>(i));
                }
            }
            if (!isBottomFan)
            {
                for (const int i : {a + 1, b + 1, b})
                {
                    mesh.indices.push_back(static_cast<std::uint16_t>(i));
                }
            }
        }
    }
}

/// Appends a ring of unit directions at polar angle `theta` (0 = +Y).
void AddDirectionRing(MeshData& mesh, float theta, int segments, float v, float capSign)
{
    for (int s = 0; s <= segments; ++s)
    {
        const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 dir{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        // On a unit sphere the direction is also the normal, so it fills both fields.
        mesh.vertices.push_back({dir, dir, {u, v}, capSign});
    }
}
} // namespace

MeshData MeshBuilder::Build(MeshKind kind, int level)
{
    // The level is clamped to the table, so an out-of-range one yields the coarsest or finest
    // mesh.
    const MeshDetail::Tessellation t = MeshDetail::LevelTessellation(level);
    switch (kind)
    {
    case MeshKind::Box:
        return Box();
    case MeshKind::Capsule:
        return Capsule(t.segments, t.ringsPerHemisphere);
    case MeshKind::Sphere:
        // Sphere counts bands from pole to pole, hence twice the rings of one hemisphere.
        return Sphere(t.segments, t.ringsPerHemisphere * 2);
    case MeshKind::Cylinder:
        return Cylinder(t.segments);
    case MeshKind::Plane:
        return Plane();
    }
    return Box();
}

// Capsule and sphere directions have length 1 and are halved to a radius of 0.5; a capsule's pole
// then lands at 0.5 + 0.5 = 1, giving a height of 2. The other meshes are built at full size and
// keep scale 1.
glm::vec2 MeshBuilder::DefaultShape(MeshKind kind)
{
    switch (kind)
    {
    case MeshKind::Capsule:
        return {0.5f, 0.5f};
    case MeshKind::Sphere:
        return {0.5f, 0.0f};
    default:
        return {1.0f, 0.0f};
    }
}

// Same formula as `local` in the mesh vertex shader; the two must change together or CPU results
// will differ from what is drawn.
glm::vec3 MeshBuilder::Place(const MeshVertex& vertex, const glm::vec2& shape)
{
    return vertex.position * shape.x + glm::vec3(0.0f, vertex.capSign * shape.y, 0.0f);
}

MeshData MeshBuilder::Box()
{
    MeshData mesh;
    const glm::vec3 y{0.0f, 1.0f, 0.0f};
    const glm::vec3 z{0.0f, 0.0f, 1.0f};
    for (const glm::vec3& n : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)})
    {
        AddFace(mesh, n * 0.5f, n, y, 1.0f);
    }
    // The top and bottom faces need another `up`, since y is parallel to their normals and the
    // cross product would be zero.
    AddFace(mesh, y * 0.5f, y, z, 1.0f);
    AddFace(mesh, -y * 0.5f, -y, z, 1.0f);
    return mesh;
}

MeshData MeshBuilder::Plane()
{
    MeshData mesh;
    AddFace(mesh, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 1.0f);
    return mesh;
}

MeshData MeshBuilder::Sphere(int segments, int rings)
{
    MeshData mesh;
    // `rings` bands need rings + 1 vertex rings, both poles included.
    for (int r = 0; r <= rings; ++r)
    {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        AddDirectionRing(mesh, t * glm::pi<float>(), segments, 1.0f - t, 0.0f);
    }
    StitchRings(mesh, 0, rings + 1, segments, true, true);
    return mesh;
}

MeshData MeshBuilder::Capsule(int segments, int ringsPerCap)
{
    // The equator ring appears twice, once per hemisphere, so the band between them stretches into the
    // straight part when the shader pushes the hemispheres apart.
    MeshData mesh;
    // With 2 rings per cap there are 6 rings, and v falls by 1/5 per ring: 1, 0.8, 0.6 on the top
    // half, then 0.4, 0.2, 0 on the bottom.
    const int ringCount = (ringsPerCap + 1) * 2;
    for (int r = 0; r <= ringsPerCap; ++r)
    {
        const float theta = glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        AddDirectionRing(mesh, theta, segments, 1.0f - static_cast<float>(r) / static_cast<float>(ringCount - 1), 1.0f);
    }
    for (int r = 0; r <= ringsPerCap; ++r)
    {
        const float theta = glm::half_pi<float>() * (1.0f + static_cast<float>(r) / static_cast<float>(ringsPerCap));
        const float v = 1.0f - static_cast<float>(r + ringsPerCap + 1) / static_cast<float>(ringCount - 1);
        AddDirectionRing(mesh, theta, segments, v, -1.0f);
    }
    StitchRings(mesh, 0, ringCount, segments, true, true);
    return mesh;
}

MeshData MeshBuilder::Cylinder(int segments)
{
    MeshData mesh;
    constexpr float kRadius = 0.5f;
    constexpr float kHalfHeight = 1.0f;
    // The top ring comes first because StitchRings expects ring 0 uppermost to wind outwards.
    for (const float y : {kHalfHeight, -kHalfHeight})
    {
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n{std::cos(phi), 0.0f, std::sin(phi)};
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            mesh.vertices.push_back({n * kRadius + glm::vec3(0.0f, y, 0.0f), n, {u, y > 0.0f ? 1.0f : 0.0f}, 0.0f});
        }
    }
    StitchRings(mesh, 0, 2, segments, false, false);
    // The caps get their own rim vertices, because the side's normals are horizontal and sharing
    // them would shade the edge as if it were rounded.
    for (const float side : {1.0f, -1.0f})
    {
        const glm::vec3 n{0.0f, side, 0.0f};
        const auto centre = static_cast<std::uint16_t>(mesh.vertices.size());
        mesh.vertices.push_back({n * kHalfHeight, n, {0.5f, 0.5f}, 0.0f});
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 rim{std::cos(phi) * kRadius, side * kHalfHeight, std::sin(phi) * kRadius};
            mesh.vertices.push_back({rim, n, {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f}, 0.0f});
        }
        for (int s = 0; s < segments; ++s)
        {
            // The rim starts right after the centre vertex and holds segments + 1 points, so b
            // stays within it even for the last segment.
            const auto a = static_cast<std::uint16_t>(centre + 1 + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            // Seen from above the ring runs clockwise (phi turns from +X towards +Z), so the top cap takes
            // (centre, b, a) and the bottom cap the reverse.
            if (side > 0.0f)
            {
                mesh.indices.insert(mesh.indices.end(), {centre, b, a});
            }
            else
            {
                mesh.indices.insert(mesh.indices.end(), {centre, a, b});
            }
        }
    }
    return mesh;
}

MeshData MeshBuilder::Silhouette(int segments)
{
    MeshData mesh;
    const int half = std::max(segments / 2, 1);
    for (const float end : {1.0f, -1.0f})
    {
        // A fan around the end's centre; its rim runs from one side of the limb over the end's tip to the other.
        const auto centre = static_cast<std::uint16_t>(mesh.vertices.size());
        mesh.vertices.push_back({glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}, end});
        for (int s = 0; s <= half; ++s)
        {
            const float t = static_cast<float>(s) / static_cast<float>(half);
            mesh.vertices.push_back({{t, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {t, 1.0f}, end});
        }
        for (int s = 0; s < half; ++s)
        {
            const auto a = static_cast<std::uint16_t>(centre + 1 + s);
            mesh.indices.insert(mesh.indices.end(), {centre, a, static_cast<std::uint16_t>(a + 1)});
        }
    }
    // Between the ends, from the line joining their centres out to each line that touches both rims. (Fans
    // and band only ever meet at shared vertices, so no crack opens when one end looks bigger.)
    const int stride = half + 2;
    const auto topCentre = static_cast<std::uint16_t>(0);
    const auto bottomCentre = static_cast<std::uint16_t>(stride);
    for (const int side : {1, 1 + half})
    {
        const auto top = static_cast<std::uint16_t>(side);
        const auto bottom = static_cast<std::uint16_t>(stride + side);
        mesh.indices.insert(mesh.indices.end(), {topCentre, top, bottom, topCentre, bottom, bottomCentre});
    }
    return mesh;
}

} // namespace engine
