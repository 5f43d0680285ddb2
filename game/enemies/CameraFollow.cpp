/*
 * Eases the camera toward the mean position of the player units and keeps its x within the level
 * or wave area limits. Each Update finds the middle, takes off last frame's offset, eases or
 * snaps, clamps x and adds the current offset. Start collects the units and asks for a snap, which
 * waits until a middle has been found.
 */
#include "game/enemies/CameraFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace game
{

void CameraFollow::Start()
{
    UpdatePlayerTargets();
    firstFrameActive = true;
    transform()->SetRotation(ViewRotation());
}

void CameraFollow::UpdatePlayerTargets()
{
    targets.clear();
    for (engine::GameObject* p : engine::FindGameObjectsWithTag("Player"))
    {
        targets.emplace_back(p);
    }
}

engine::Quaternion CameraFollow::ViewRotation() const
{
    // glm's constructor takes w first.
    return glm::normalize(engine::Quaternion(0.0f, 0.0f, 180.0f, viewAngle));
}

bool CameraFollow::ComputeMiddle(engine::Vector3& middle) const
{
    engine::Vector3 sum{0.0f};
    int count = 0;
    for (const engine::Ref<engine::GameObject>& t : targets)
    {
        if (const engine::GameObject* go = t.get())
        {
            sum += go->transform().position();
            ++count;
        }
    }
    // One surviving unit is enough, so Update searches by tag again only once all the followed
    // ones are gone.
    if (count == 0)
    {
        return false;
    }
    middle = sum / static_cast<float>(count);
    return true;
}

float CameraFollow::ClampX(float x)
{
    // Without a box the mode itself is switched off, so the line below never reads an empty
    // reference and MaxRight applies until someone sets the flag again.
    if (!CurrentAreaCollider)
    {
        UseWaveAreaCollider = false;
    }
    const float lower =
        UseWaveAreaCollider ? CurrentAreaCollider->transform()->position().x + AreaColliderViewOffset : MaxRight;
    // The lower bound wins when the bounds cross.
    if (x < lower)
    {
        return lower;
    }
    return x > MinLeft ? MinLeft : x;
}

void CameraFollow::Update()
{
    engine::Vector3 m{0.0f};
    if (!ComputeMiddle(m))
    {
        // No unit to follow (not spawned yet, or gone): hold still and look again every frame.
        UpdatePlayerTargets();
        if (!ComputeMiddle(m))
        {
            return;
        }
    }
    MiddlePosition = m;

    // Easing must start from the bare followed position. With an offset of 1 and the camera at y 5
    // it starts from 4, and the offset is added back whole at the end.
    const engine::Vector3 p = transform()->position() - appliedOffset;
    const float dt = engine::Time::deltaTime();
    // At DampX 3 and a 0.02 s frame the share is 0.06, so a gap of 10 m shrinks by 0.6 m.
    float x = engine::Mathf::Lerp(p.x, m.x, DampX * dt);
    float y = engine::Mathf::Lerp(p.y, m.y - heightOffset, DampY * dt);
    float z = FollowZAxis ? engine::Mathf::Lerp(p.z, m.z + distanceToTarget, DampZ * dt) : distanceToTarget;
    if (firstFrameActive)
    {
        firstFrameActive = false;
        x = m.x;
        y = m.y - heightOffset;
        z = FollowZAxis ? m.z + distanceToTarget : distanceToTarget;
    }
    // Clamping after the snap keeps the first frame inside the limits too. The offset comes later
    // and is not clamped.
    x = ClampX(x);

    appliedOffset = AdditionalOffset;
    transform()->SetPosition(engine::Vector3(x, y, z) + AdditionalOffset);
    transform()->SetRotation(ViewRotation());
}

void CameraFollow::Reflect(engine::TypeBuilder<CameraFollow>& t)
{
    t.Field("MiddlePosition", &CameraFollow::MiddlePosition)
        .Field("targets", &CameraFollow::targets)
        .Field("distanceToTarget", &CameraFollow::distanceToTarget)
        .Field("heightOffset", &CameraFollow::heightOffset)
        .Field("viewAngle", &CameraFollow::viewAngle)
        .Field("AdditionalOffset", &CameraFollow::AdditionalOffset)
        .Field("FollowZAxis", &CameraFollow::FollowZAxis)
        .Field("DampX", &CameraFollow::DampX)
        .Field("DampY", &CameraFollow::DampY)
        .Field("DampZ", &CameraFollow::DampZ)
        .Field("MinLeft", &CameraFollow::MinLeft)
        .Field("MaxRight", &CameraFollow::MaxRight)
        .Field("UseWaveAreaCollider", &CameraFollow::UseWaveAreaCollider)
        .Field("CurrentAreaCollider", &CameraFollow::CurrentAreaCollider)
        .Field("AreaColliderViewOffset", &CameraFollow::AreaColliderViewOffset)
        .Field("firstFrameActive", &CameraFollow::firstFrameActive)
        .Operation("UpdatePlayerTargets", &CameraFollow::UpdatePlayerTargets);
}

INK_REGISTER_COMPONENT(CameraFollow)

} // namespace game
