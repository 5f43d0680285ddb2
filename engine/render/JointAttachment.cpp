#include "engine/render/JointAttachment.h"

#include "engine/anim/Joint.h"
#include "engine/core/Log.h"
#include "engine/render/StickFigureRenderer.h"

#include <cmath>

namespace engine
{
namespace
{
// Below this length a bone has no usable direction (a collapsed pose); the figure's own up is used.
constexpr float kShortestBone = 1e-4f;
} // namespace

void JointAttachment::Reflect(TypeBuilder<JointAttachment>& t)
{
    t.Field("joint", &JointAttachment::joint)
        .Field("figure", &JointAttachment::figure)
        .Field("offset", &JointAttachment::offset)
        .Field("sizeByHead", &JointAttachment::sizeByHead);
}

void JointAttachment::Awake()
{
    if (!figure)
    {
        // Not this object's own renderer: the attachment sits under the figure, never on it.
        const Transform* parent = transform()->parent();
        if (parent != nullptr)
        {
            figure = Ref<StickFigureRenderer>(parent->gameObject()->GetComponentInParent<StickFigureRenderer>());
        }
    }
}

void JointAttachment::LateUpdate()
{
    Follow();
}

void JointAttachment::Follow()
{
    if (!jointIndex)
    {
        if (const std::optional<Joint> found = FindJoint(joint))
        {
            jointIndex = JointIndex(*found);
        }
    }
    if (!jointIndex || !figure)
    {
        if (!isReported)
        {
            isReported = true;
            Log::Warning("render", gameObject()->Path() + ": JointAttachment " +
                                       (!jointIndex ? "names no joint \"" + joint + "\"" : "finds no stick figure"));
        }
        return;
    }
    const int index = *jointIndex;
    const int parentIndex = JointParents[static_cast<std::size_t>(index)];
    // Only the joint and its parent are read: a figure nobody draws is sampled up to this joint alone.
    const auto joints = figure->JointWorldPositions(JointBit(static_cast<Joint>(index)) |
                                                    (parentIndex >= 0 ? JointBit(static_cast<Joint>(parentIndex)) : 0));
    const Vector3 at = joints[static_cast<std::size_t>(index)];
    const Transform* body = figure->transform();
    // The figure's turn, walked up its hierarchy once for its up, forward and right.
    const Quaternion bodyRotation = body->rotation();
    Vector3 up = bodyRotation * Vec3::up;
    if (parentIndex >= 0)
    {
        const Vector3 bone = at - joints[static_cast<std::size_t>(parentIndex)];
        if (glm::length(bone) > kShortestBone)
        {
            up = glm::normalize(bone);
        }
    }
    // Forward is the figure's facing made square to the bone, so a hat tilts with a nodding head.
    Vector3 right = glm::cross(up, bodyRotation * Vec3::forward);
    if (glm::length(right) < kShortestBone)
    {
        right = bodyRotation * Vec3::right;
    }
    right = glm::normalize(right);
    const Vector3 forward = glm::normalize(glm::cross(right, up));
    const Quaternion rotation = Quat::LookRotation(forward, up);
    float unit = 0.0f;
    if (!sizeByHead)
    {
        unit = std::abs(body->lossyScale().y);
    }
    else
    {
        unit = figure->DrawnHeadRadius();
        const Transform* parent = transform()->parent();
        const float parentScale = parent != nullptr ? std::abs(parent->lossyScale().y) : 1.0f;
        if (parentScale > kShortestBone)
        {
            transform()->localScale = Vector3(unit / parentScale);
        }
    }
    transform()->SetPosition(at + rotation * (offset * unit));
    transform()->SetRotation(rotation);
}

INK_REGISTER_COMPONENT(JointAttachment)

} // namespace engine
