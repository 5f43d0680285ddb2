/*
 * Each frame the ground ray below the bone is answered from groundRay or, when bone, mask or world
 * changed, cast and kept. That answer, hit or miss, decides both where the shadow lies and whether
 * its drawables show.
 */
#include "game/fighters/SimpleBlobShadow.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Drawable.h"

#include <glm/gtx/quaternion.hpp>

namespace game
{

void SimpleBlobShadow::Update()
{
    engine::Transform* bone = FollowBone.get();
    if (bone == nullptr)
    {
        return;
    }
    const engine::Vector3 from = bone->position();
    const auto key = MakeProbeKey(from.x, from.y, from.z, static_cast<int>(GroundLayerMask));
    const ProbeWorld world = ProbeWorld::Now();
    const std::optional<engine::RaycastHit>* found = groundRay.Find(key, world);
    if (found == nullptr)
    {
        engine::RaycastHit ray;
        const bool isHit = engine::Physics::Raycast(from, engine::Vec3::down, ray, rayDist, GroundLayerMask);
        // A miss is kept too, as an empty optional, so a bone over a void is not cast again; the
        // Find below then returns this entry, never null.
        groundRay.Keep(key, world, isHit ? std::optional<engine::RaycastHit>(ray) : std::nullopt);
        found = groundRay.Find(key, world);
    }
    if (!found->has_value())
    {
        ShowRenderers(false);
        return;
    }
    const engine::RaycastHit& hit = **found;
    ShowRenderers(true);
    engine::Transform* self = transform();
    self->SetPosition(hit.point + engine::Vec3::up * Yoffset);
    // With the default size 1 and DistanceScale 2, a bone 3 m above the hit gives 1 + 3 / 2 = 2.5.
    const float scale = BlobShadowSize + (from.y - hit.point.y) / DistanceScale;
    self->localScale = engine::Vector3(scale);
    if (followTerrainRotation)
    {
        // Replaces the whole rotation, so a turn set on the object elsewhere is lost.
        self->SetRotation(glm::rotation(engine::Vec3::up, glm::normalize(hit.normal)));
    }
}

void SimpleBlobShadow::ShowRenderers(bool visible)
{
    // The list holds raw pointers, so it is rebuilt before use once the structure stamp moves.
    if (const std::uint64_t stamp = engine::Scene::StructureStamp(); stamp != renderersStamp)
    {
        renderers = GetComponents<engine::Drawable>();
        renderersStamp = stamp;
    }
    for (engine::Drawable* d : renderers)
    {
        d->SetEnabled(visible);
    }
}

void SimpleBlobShadow::Reflect(engine::TypeBuilder<SimpleBlobShadow>& t)
{
    t.Field("FollowBone", &SimpleBlobShadow::FollowBone)
        .Field("BlobShadowSize", &SimpleBlobShadow::BlobShadowSize)
        .Field("DistanceScale", &SimpleBlobShadow::DistanceScale)
        .Field("Yoffset", &SimpleBlobShadow::Yoffset)
        .Field("GroundLayerMask", &SimpleBlobShadow::GroundLayerMask)
        .Field("followTerrainRotation", &SimpleBlobShadow::followTerrainRotation);
}

INK_REGISTER_COMPONENT(SimpleBlobShadow)

} // namespace game
