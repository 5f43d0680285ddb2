#pragma once
// Keeps its object on one joint of a stick figure, turned with the bone that ends there: hats, hair,
// face marks, anything worn. Children of the attachment are ordinary meshes laid out in the joint's frame
// (+Y along the bone away from its parent, +Z the way the figure faces), so the same hat fits every
// fighter and follows every animation.
// Worn things are only seen, so the attachment moves when a frame is drawn: in a frame nobody draws (a
// headless run) it waits, and the RenderSystem catches it up before it builds a frame. Something the game
// itself must find on a joint (a weapon's hit box) is a child named after the joint, which the Animator moves
// in every frame.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <optional>
#include <string>

namespace engine
{

class StickFigureRenderer;

class JointAttachment : public Behaviour
{
    INK_COMPONENT(JointAttachment)
public:
    /// Joint name as clip files write it ("head", "hand_r"); an unknown name logs once and pins nothing.
    std::string joint = "head";
    /// The figure worn on; the nearest StickFigureRenderer up the hierarchy when the content names none.
    Ref<StickFigureRenderer> figure;
    /// Offset from the joint in the joint's frame: metres at scale 1, or head radii with sizeByHead.
    Vector3 offset{0.0f, 0.0f, 0.0f};
    /// Scales the object so one unit is the figure's drawn head radius: one hat fits a small and a heavy
    /// fighter alike.
    bool sizeByHead = false;

    void Awake() override;
    /// After the animators have posed the figure and before it is drawn; waits when frames are not drawn.
    void LateUpdate() override;
    /// Moves the object onto the joint now (also used by LateUpdate).
    void Follow();
    /// Follows when the last LateUpdate waited: the RenderSystem calls it before building a frame.
    void CatchUp();

    static void Reflect(TypeBuilder<JointAttachment>& t);

private:
    /// Resolves `joint` again whenever it names another joint than the one resolved last.
    void ResolveJoint();
    /// The frame of the joint in the space of the animator that poses the figure, set straight into the local
    /// values: the attachment hangs directly under that animator's object and every scale above is uniform
    /// (the usual fighter), so no world matrix is built or inverted. False when that does not hold.
    bool FollowInAnimatorSpace(int index, int parentIndex);
    /// The general case: the joint's world frame, turned back into the parent's space.
    void FollowInWorldSpace(int index, int parentIndex);

    std::optional<int> jointIndex;
    std::string resolvedJoint; ///< the `joint` that jointIndex was resolved from
    bool isResolved = false;
    bool isReported = false;
    bool isBehind = false; ///< a LateUpdate waited, so the object may not be on the joint's latest pose
};

} // namespace engine
