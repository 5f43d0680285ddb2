#pragma once
// Draws a fighter as a stick figure: a capsule per bone (each joint to its parent), a ball of a head and a
// dark outline, in the character's colour. The pose is the one of the Animator (with a controller) on the
// object or its children, in that animator's space; without one the figure shows the pose given with
// SetPose (the rest pose until then) in this object's space.

#include "engine/anim/Pose.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Drawable.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace engine
{

class Animator;

class StickFigureRenderer : public Drawable
{
    INK_COMPONENT(StickFigureRenderer)
public:
    Color color{0.12f, 0.12f, 0.14f, 1.0f};
    float limbRadius = 0.06f; ///< metres at scale 1
    float headRadius = 0.13f; ///< metres at scale 1
    bool outline = true;      ///< the dark edge that keeps the figure readable against any background
    /// Proportions of the figure when no animation supplies its own skeleton (1 = 1.8 m tall).
    float skeletonScale = 1.0f;
    float limbScale = 1.0f;

    static void Reflect(TypeBuilder<StickFigureRenderer>& t);
    void Draw(DrawContext& context) override;

    /// The animator whose pose is drawn, or nullptr when SetPose's pose is.
    [[nodiscard]] Animator* DrivingAnimator() const;
    /// The pose drawn while no animation drives this figure.
    void SetPose(const Pose& pose) { ownPose = pose; }
    [[nodiscard]] const Pose& GetPose() const { return ownPose; }

    /// World positions of every joint in the pose the next frame would draw.
    [[nodiscard]] std::array<Vector3, JointCount> JointWorldPositions() const;
    /// The same for the given joints only; the others read zero (what is not asked for is not sampled).
    [[nodiscard]] std::array<Vector3, JointCount> JointWorldPositions(JointMask joints) const;

    /// Radius of the head ball as drawn, in world metres (the figure's scales applied).
    [[nodiscard]] float DrawnHeadRadius() const;
    /// Every joint paired with its parent: the bones drawn.
    [[nodiscard]] static const std::vector<std::pair<int, int>>& Bones();

private:
    /// The first live Animator on this object itself, or nullptr. The one found is kept: components are only
    /// ever appended, so it stays the first while it sits at the same place in the list and lives.
    [[nodiscard]] Animator* OwnAnimator() const;
    [[nodiscard]] float RadiusScale(const Animator* animator) const;
    /// The skeleton of the fallback pose, rebuilt when its proportions change.
    const Skeleton& FallbackSkeleton() const;

    Pose ownPose;
    mutable std::optional<Skeleton> skeleton;
    std::vector<Vector3> jointScratch;
    mutable Ref<Animator> ownAnimator;
    mutable std::size_t ownAnimatorIndex = 0; ///< its place in the components
};

} // namespace engine
