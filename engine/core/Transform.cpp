/*
 * Stores each pose as local values and derives the world pose by walking up the parent chain.
 * World matrices and rotations are cached lazily: a read first brings the parent up to date, then
 * compares the parent's stamp and the local values with those last used. Nothing has to be marked
 * dirty, so the public local fields can be written directly. World setters work the other way,
 * converting through the parent's inverse into local values. The caches and the stamp counter
 * change even in const reads, which ties reads to one thread as well.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine
{
namespace
{
// Transforms are read and written on the frame loop's thread only.
std::uint64_t lastWorldStamp = 0;

// Bitwise, not ==: a cached matrix is reused only when a fresh one would come out identical to the bit.
template <class T> bool SameBits(const T& a, const T& b)
{
    // Tells 0.0 from -0.0, but finds identical NaN bits equal, so a NaN does not force a rebuild
    // on every read.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

const std::shared_ptr<LifeToken>& Transform::Life() const
{
    return owner.Life();
}

bool Transform::IsWorldCurrent(std::uint64_t parentStamp) const
{
    // The zero test matters for a new root: its default values and parent stamp 0 would otherwise
    // match, and its stamp would stay 0, which children read as having no parent.
    return worldStamp != 0 && parentStamp == worldFromParentStamp && SameBits(localPosition, worldFromPosition) &&
           SameBits(localRotation, worldFromRotation) && SameBits(localScale, worldFromScale);
}

const Matrix4& Transform::WorldMatrix() const
{
    // The recursion must come before the parent's stamp is read, because it may renew that stamp.
    // In the other order a change further up the chain would go unnoticed for one read.
    const Matrix4* parentWorld = parentTransform != nullptr ? &parentTransform->WorldMatrix() : nullptr;
    const std::uint64_t parentStamp = parentTransform != nullptr ? parentTransform->worldStamp : 0;
    if (IsWorldCurrent(parentStamp))
    {
        return worldCache;
    }
    const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(Matrix4(1.0f), localScale);
    // Column-vector order: a point is scaled, turned and moved locally, and then taken through the
    // parent.
    worldCache = parentWorld != nullptr ? *parentWorld * local : local;
    worldFromPosition = localPosition;
    worldFromRotation = localRotation;
    worldFromScale = localScale;
    worldFromParentStamp = parentStamp;
    // Incrementing first makes 1 the first stamp, so 0 keeps meaning "never computed". Children
    // see a new number and rebuild on their next read.
    worldStamp = ++lastWorldStamp;
    return worldCache;
}

Matrix4 Transform::localToWorldMatrix() const
{
    return WorldMatrix();
}

Matrix4 Transform::worldToLocalMatrix() const
{
    // Refreshes worldStamp too, so the inverse is checked against the current matrix.
    const Matrix4& toWorld = WorldMatrix();
    if (inverseStamp != worldStamp)
    {
        // 1e-24 is a scale of 1e-8 on every axis: anything flatter counts as no inverse at all.
        constexpr float kMinDeterminant = 1e-24f;
        // The result is cached either way, so a flattened matrix is not tested again until its
        // stamp changes.
        isWorldInvertible = std::fabs(glm::determinant(toWorld)) > kMinDeterminant;
        if (isWorldInvertible)
        {
            worldInverse = glm::inverse(toWorld);
        }
        inverseStamp = worldStamp;
    }
    if (isWorldInvertible)
    {
        return worldInverse;
    }
    // A zero scale up the chain (a panel popping in from scale 0) flattens space. Undo the move and the
    // turn and leave the flattened axes at 0, rather than filling positions with NaN.
    const Vector3 s = lossyScale();
    auto inverse = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; };
    // Applied right to left: undo the move, then the turn, then the scale. A world scale of (0, 2,
    // 1) gives factors (0, 0.5, 1), so every point lands at 0 on the local x axis.
    return glm::scale(Matrix4(1.0f), Vector3(inverse(s.x), inverse(s.y), inverse(s.z))) *
           glm::mat4_cast(glm::inverse(rotation())) * glm::translate(Matrix4(1.0f), -position());
}

Vector3 Transform::position() const
{
    if (parentTransform == nullptr)
    {
        return localPosition;
    }
    return parentTransform->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vector3& worldPosition)
{
    // Under a parent flattened on an axis, the local coordinate on that axis becomes 0.
    localPosition = parentTransform == nullptr ? worldPosition : parentTransform->InverseTransformPoint(worldPosition);
}

const Quaternion& Transform::WorldRotation() const
{
    const Quaternion* parentRotation = parentTransform != nullptr ? &parentTransform->WorldRotation() : nullptr;
    const std::uint64_t parentStamp = parentTransform != nullptr ? parentTransform->rotationStamp : 0;
    if (rotationStamp != 0 && parentStamp == rotationFromParentStamp && SameBits(localRotation, rotationFrom))
    {
        return rotationCache;
    }
    rotationCache = parentRotation != nullptr ? *parentRotation * localRotation : localRotation;
    rotationFrom = localRotation;
    rotationFromParentStamp = parentStamp;
    // Rotation stamps share the matrix counter but are compared only with other rotation stamps.
    // Moving or scaling a parent therefore leaves its children's cached rotations valid.
    rotationStamp = ++lastWorldStamp;
    return rotationCache;
}

Quaternion Transform::rotation() const
{
    return parentTransform == nullptr ? localRotation : WorldRotation();
}

void Transform::SetRotation(const Quaternion& worldRotation)
{
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation =
        parentTransform == nullptr ? worldRotation : glm::inverse(parentTransform->rotation()) * worldRotation;
}

Vector3 Transform::eulerAngles() const
{
    return Quat::ToEuler(rotation());
}

void Transform::SetEulerAngles(const Vector3& degrees)
{
    SetRotation(Quat::Euler(degrees));
}

Vector3 Transform::localEulerAngles() const
{
    return Quat::ToEuler(localRotation);
}

void Transform::SetLocalEulerAngles(const Vector3& degrees)
{
    localRotation = Quat::Euler(degrees);
}

Vector3 Transform::lossyScale() const
{
    // Multiplies per axis and ignores rotation, so it is approximate when a turned child sits
    // under an unevenly scaled parent.
    return parentTransform == nullptr ? localScale : parentTransform->lossyScale() * localScale;
}

std::uint64_t Transform::WorldStamp() const
{
    (void)WorldMatrix();
    return worldStamp;
}

Vector3 Transform::forward() const
{
    return rotation() * Vec3::forward;
}

Vector3 Transform::right() const
{
    return rotation() * Vec3::right;
}

Vector3 Transform::up() const
{
    return rotation() * Vec3::up;
}

void Transform::SetForward(const Vector3& direction)
{
    SetRotation(Quat::LookRotation(direction));
}

Vector3 Transform::TransformPoint(const Vector3& local) const
{
    return Vector3(WorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const
{
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const
{
    return rotation() * local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const
{
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const Vector3& delta, bool worldSpace)
{
    // TransformDirection only rotates, so the distance ignores this object's scale: a local delta
    // of (0, 0, 1) moves it one world unit even at scale 5.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace)
{
    const Quaternion q = Quat::Euler(eulerDegrees);
    if (worldSpace)
    {
        // Multiplying on the left turns about the world axes; the local branch multiplies on the
        // right to turn about the object's own axes.
        SetRotation(q * rotation());
    }
    else
    {
        localRotation = localRotation * q;
    }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp)
{
    const Vector3 dir = worldPoint - position();
    // A target at this very position gives no direction to face, so the rotation is left as it is.
    if (glm::length(dir) > 1e-6f)
    {
        SetRotation(Quat::LookRotation(dir, worldUp));
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parentTransform || newParent == this)
    {
        return;
    }
    if (newParent != nullptr && newParent->IsChildOf(*this))
    {
        return; // would make a cycle
    }
    // The world pose walks the whole parent chain: take it only when it is to be kept.
    const Vector3 worldPos = worldPositionStays ? position() : Vector3(0.0f);
    const Quaternion worldRot = worldPositionStays ? rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    const Vector3 worldScale = worldPositionStays ? lossyScale() : Vector3(1.0f);
    // Read before the parent changes, so the closing OnHierarchyActiveMaybeChanged call receives
    // the state from before the move.
    const bool wasActive = owner.activeInHierarchy();
    if (parentTransform != nullptr)
    {
        auto& siblings = parentTransform->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentTransform = newParent;
    if (newParent != nullptr)
    {
        // The object becomes the last sibling under its new parent.
        newParent->children.push_back(this);
        // An object lives in its parent's scene; otherwise unloading one scene would free a child the other
        // still points at.
        if (&newParent->owner.scene() != &owner.scene())
        {
            owner.MoveToScene(newParent->owner.scene());
        }
    }
    if (worldPositionStays)
    {
        // These setters convert through the new parent, so they must run after parentTransform is
        // replaced. Without worldPositionStays the local values stay untouched and the world pose
        // follows the new parent.
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = newParent != nullptr ? newParent->lossyScale() : Vec3::one;
        // A world scale of 3 under a parent scale of 2 gives 1.5. On an axis where the parent's
        // scale is 0 no local value can restore the world scale, so that scale is stored
        // undivided.
        localScale = Vector3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                             parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                             parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
    }
    owner.OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
    {
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const
{
    if (parentTransform == nullptr)
    {
        // A root has no sibling list here, so it reports 0.
        return 0;
    }
    const auto& siblings = parentTransform->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (parentTransform == nullptr)
    {
        return;
    }
    auto& siblings = parentTransform->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts places after removal: in A, B, C, moving A to 2 gives B, C, A. Clamping
    // afterwards makes size() the last valid insertion point.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty())
    {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // For "Model/Hand_R" the part is "Model" and "Hand_R" remains; without a slash the part is
        // the whole path and the loop ends after it.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".")
        {
            // Leading, doubled and trailing slashes are skipped, so "/A//B/" finds the same as
            // "A/B". An empty path returns this transform.
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* child : current->children)
        {
            if (child->owner.name == part && !child->owner.IsDestroyPending())
            {
                // The first live match is final: if a later part is missing under it, a sibling of
                // the same name is not tried.
                next = child;
                break;
            }
        }
        if (next == nullptr)
        {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root()
{
    Transform* t = this;
    while (t->parentTransform != nullptr)
    {
        t = t->parentTransform;
    }
    return t;
}

bool Transform::IsChildOf(const Transform& other) const
{
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->parentTransform)
    {
        if (t == &other)
        {
            return true;
        }
    }
    return false;
}

} // namespace engine
