#pragma once
// Lays a shadow on the ground under a bone: the shadow's own object is moved to the ground point below the
// bone, grows as the bone rises and tilts with the ground; its renderers are hidden when there is no
// ground within reach. Works with a mesh or the engine's blob shadow drawable on the same object.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/fighters/ProbeMemo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine
{
class Drawable;
}

namespace game
{

class SimpleBlobShadow : public engine::Behaviour
{
    INK_COMPONENT(SimpleBlobShadow)
public:
    engine::Ref<engine::Transform> FollowBone;
    /// Scale of the shadow with the bone on the ground.
    float BlobShadowSize = 1.0f;
    /// Metres of bone height per unit of extra scale.
    float DistanceScale = 2.0f;
    /// Metres above the ground the shadow is laid at (keeps it from flickering into the floor).
    float Yoffset = 0.0f;
    engine::LayerMask GroundLayerMask;
    bool followTerrainRotation = true;
    /// Metres the ground is searched for below the bone; fixed.
    static constexpr float rayDist = 10.0f;

    static void Reflect(engine::TypeBuilder<SimpleBlobShadow>& t);

    void Update() override;

private:
    void ShowRenderers(bool visible);

    /// The renderers on this object, found again only once the scenes' structure changed (they are shown or
    /// hidden every frame).
    std::vector<engine::Drawable*> renderers;
    std::uint64_t renderersStamp = 0;
    /// The last ground ray and what it hit.
    ProbeMemo<ProbeKey<4>, std::optional<engine::RaycastHit>> groundRay;
};

} // namespace game
