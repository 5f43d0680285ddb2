/*
 * Draws a jointed figure as limbs and a head. Draw looks for a driving Animator and takes its
 * joint positions; without one it poses a skeleton of its own from ownPose. Limb and head radii
 * are scaled by the same source as the joints, then all goes to Renderer::DrawStickFigure. The
 * fallback skeleton and the found Animator are cached in members that const methods update, and
 * both caches are checked on each use.
 */
#include "engine/render/StickFigureRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine
{

void StickFigureRenderer::Reflect(TypeBuilder<StickFigureRenderer>& t)
{
    t.Field("color", &StickFigureRenderer::color)
        .Field("limbRadius", &StickFigureRenderer::limbRadius)
        .Field("headRadius", &StickFigureRenderer::headRadius)
        .Field("outline", &StickFigureRenderer::outline)
        .Field("skeletonScale", &StickFigureRenderer::skeletonScale)
        .Field("limbScale", &StickFigureRenderer::limbScale);
}

// Built once, on the first call, and shared by all figures. Each pair is parent then child; a
// joint with a negative parent is a root and adds no bone.
const std::vector<std::pair<int, int>>& StickFigureRenderer::Bones()
{
    static const std::vector<std::pair<int, int>> bones = []
    {
        std::vector<std::pair<int, int>> list;
        for (int joint = 0; joint < JointCount; ++joint)
        {
            if (const int parent = JointParents[static_cast<std::size_t>(joint)]; parent >= 0)
            {
                list.emplace_back(parent, joint);
            }
        }
        return list;
    }();
    return bones;
}

const Skeleton& StickFigureRenderer::FallbackSkeleton() const
{
    // A change to either scale field rebuilds the skeleton in place on the next use, so no setter
    // has to invalidate it.
    if (!skeleton || skeleton->Scale() != skeletonScale || skeleton->LimbScale() != limbScale)
    {
        skeleton.emplace(skeletonScale, limbScale);
    }
    return *skeleton;
}

Animator* StickFigureRenderer::OwnAnimator() const
{
    const auto& components = gameObject()->Components();
    if (Animator* cached = ownAnimator.get())
    {
        // The cached Animator counts only while it still sits in its remembered slot. If it was in
        // slot 2 and component 0 is removed, it moves to slot 1, the test fails and the scan below
        // finds it again.
        if (ownAnimatorIndex < components.size() && components[ownAnimatorIndex].get() == cached &&
            !cached->IsDestroyPending())
        {
            return cached;
        }
    }
    // Cleared before the scan, so that finding nothing returns null and not the old Animator.
    ownAnimator = nullptr;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        if (components[i]->IsDestroyPending())
        {
            continue;
        }
        if (auto* animator = dynamic_cast<Animator*>(components[i].get()))
        {
            ownAnimator = animator;
            ownAnimatorIndex = i;
            break;
        }
    }
    return ownAnimator.get();
}

Animator* StickFigureRenderer::DrivingAnimator() const
{
    // As GetComponentInChildren: this object's own first, then its children's, none while inactive.
    if (!gameObject()->activeInHierarchy())
    {
        return nullptr;
    }
    Animator* animator = OwnAnimator();
    if (animator == nullptr)
    {
        animator = GetComponentInChildren<Animator>();
    }
    // An Animator without a controller counts as none, and the search does not go on past it: one
    // on this object hides a child's Animator even if that one has a controller.
    return animator != nullptr && animator->HasController() ? animator : nullptr;
}

std::array<Vector3, JointCount> StickFigureRenderer::JointWorldPositions() const
{
    return JointWorldPositions(AllJoints);
}

std::array<Vector3, JointCount> StickFigureRenderer::JointWorldPositions(JointMask joints) const
{
    if (const Animator* animator = DrivingAnimator())
    {
        return animator->JointWorldPositions(joints);
    }
    SkeletonWorld model;
    // A joint's world transform builds on its parent's, so the ancestors of the requested joints
    // are computed too, though only the requested ones are converted to world positions.
    FallbackSkeleton().ComputeWorld(ownPose, WithAncestors(joints), model);
    return model.WorldPositions(transform()->localToWorldMatrix(), joints);
}

// A y scale of -2 with a figureScale of 0.5 gives 1: abs keeps radii positive on a mirrored
// object. Pass the Animator that supplied the joints, or null for the fallback skeleton, so
// thickness and pose agree.
float StickFigureRenderer::RadiusScale(const Animator* animator) const
{
    // Radii follow the figure's height scale, so a figure scaled up keeps its proportions.
    return animator != nullptr ? std::abs(animator->transform()->lossyScale().y) * animator->figureScale
                               : std::abs(transform()->lossyScale().y) * skeletonScale;
}

float StickFigureRenderer::DrawnHeadRadius() const
{
    return headRadius * RadiusScale(DrivingAnimator());
}

void StickFigureRenderer::Draw(DrawContext& context)
{
    // Looked up once and used for both joints and radii, so the two come from the same source.
    const Animator* animator = DrivingAnimator();
    const std::array<Vector3, JointCount> joints =
        animator != nullptr ? animator->JointWorldPositions() : JointWorldPositions();
    // The member vector keeps its capacity between draws, so later frames need no new allocation
    // here.
    jointScratch.assign(joints.begin(), joints.end());
    const float scale = RadiusScale(animator);
    context.renderer.DrawStickFigure(jointScratch, Bones(), JointIndex(Joint::Head),
                                     {color.r, color.g, color.b, color.a}, limbRadius * scale, headRadius * scale,
                                     outline);
}

INK_REGISTER_COMPONENT(StickFigureRenderer)

} // namespace engine
