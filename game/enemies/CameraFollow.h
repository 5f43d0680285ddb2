#pragma once
// Moves the gameplay camera (its rig) so that it trails the player's fighters from the side: it follows the
// middle of the units tagged "Player" smoothly in x and y, keeps a set depth, never scrolls past the level's
// limits (or, in area mode, past the current wave area) and keeps a fixed downward tilt. The wave controller
// switches area mode on and hands over the area box.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"

#include <vector>

namespace game
{

class CameraFollow : public engine::Behaviour
{
    INK_COMPONENT(CameraFollow)
public:
    /// Middle of the followed units, recomputed every frame.
    engine::Vector3 MiddlePosition{0.0f};
    /// The followed units: the objects tagged "Player" at set-up, or once one exists.
    std::vector<engine::Ref<engine::GameObject>> targets;
    /// Camera z: the units' middle z plus this with FollowZAxis, otherwise this value itself.
    float distanceToTarget = 10.0f;
    /// The camera aims at the middle's y minus this (2 m above it by default).
    float heightOffset = -2.0f;
    /// Tilt parameter of the fixed rotation; -6 looks 3.82 degrees down.
    float viewAngle = -6.0f;
    /// Added to the followed position every frame (not accumulated).
    engine::Vector3 AdditionalOffset{0.0f};
    bool FollowZAxis = false;
    /// Follow rates per second in x, y and z (the share of the gap closed per second, clamped to one frame).
    float DampX = 3.0f;
    float DampY = 2.0f;
    float DampZ = 3.0f;
    /// Highest allowed camera x (the screen-left limit; world +x is screen left). Levels set it; the default
    /// leaves the camera free.
    float MinLeft = 1000.0f;
    /// Lowest allowed camera x (the screen-right limit) outside area mode.
    float MaxRight = -1000.0f;
    /// Area mode: the current area box's x + AreaColliderViewOffset is the lowest allowed x.
    bool UseWaveAreaCollider = false;
    engine::Ref<engine::BoxCollider> CurrentAreaCollider;
    float AreaColliderViewOffset = 0.0f;
    /// The next follow step snaps to the units instead of easing.
    bool firstFrameActive = false;

    /// targets = every object tagged "Player" now.
    void UpdatePlayerTargets();
    /// The fixed rotation: a half turn about (0, 180, viewAngle), looking toward -z, tilted down.
    [[nodiscard]] engine::Quaternion ViewRotation() const;

    static void Reflect(engine::TypeBuilder<CameraFollow>& t);

    void Start() override;
    void Update() override;

private:
    /// Middle of the targets that still exist; false when none does.
    [[nodiscard]] bool ComputeMiddle(engine::Vector3& middle) const;
    [[nodiscard]] float ClampX(float x);

    /// The offset added last frame, taken off again before easing so it never builds up.
    engine::Vector3 appliedOffset{0.0f};
};

} // namespace game
