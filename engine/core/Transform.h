#pragma once
// Position, rotation and scale of a scene object and its place in the hierarchy. Owned by its GameObject;
// a Ref<Transform> lives and dies with that object.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine
{

class GameObject;

class Transform
{
public:
    explicit Transform(GameObject& ownerObject) : owner(ownerObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject* gameObject() const { return &owner; }
    [[nodiscard]] const std::shared_ptr<LifeToken>& Life() const;

    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale{1.0f};

    [[nodiscard]] Vector3 position() const;
    void SetPosition(const Vector3& worldPosition);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    [[nodiscard]] Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    [[nodiscard]] Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    [[nodiscard]] Vector3 lossyScale() const;
    /// Names the world pose and scale as they are now: it stays the same number while nothing here or up the
    /// parent chain changes, and never comes back once it has changed. One check of the chain (as for the
    /// world matrix) tells a reader that position, rotation and lossyScale are all as it last saw them.
    [[nodiscard]] std::uint64_t WorldStamp() const;

    [[nodiscard]] Vector3 forward() const;
    [[nodiscard]] Vector3 right() const;
    [[nodiscard]] Vector3 up() const;
    void SetForward(const Vector3& direction);

    [[nodiscard]] Matrix4 localToWorldMatrix() const;
    [[nodiscard]] Matrix4 worldToLocalMatrix() const;
    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) { LookAt(target.position(), worldUp); }

    [[nodiscard]] Transform* parent() const { return parentTransform; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one. The object (with
    /// its children) moves into the new parent's scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(children.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& Children() const { return children; }
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// Finds a descendant by a slash-separated path of child names ("Model/Hand_R").
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* root();
    [[nodiscard]] bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject& owner;
    /// The world matrix, computed again only when a local value here or up the parent chain has changed
    /// since. The local values are public fields, so the check compares them with the ones last used.
    [[nodiscard]] const Matrix4& WorldMatrix() const;
    [[nodiscard]] bool IsWorldCurrent(std::uint64_t parentStamp) const;
    /// The world rotation, kept the same way as the matrix (apart from it: a turn is cheaper to redo).
    [[nodiscard]] const Quaternion& WorldRotation() const;

    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;

    // The cache behind WorldMatrix. A stamp names one computation of a world matrix and is never reused
    // (0: none yet), so a child knows its parent's matrix is the one it was built from, even when the parent
    // was replaced by another transform at the same address.
    mutable Matrix4 worldCache{1.0f};
    mutable Matrix4 worldInverse{1.0f};
    mutable Vector3 worldFromPosition{0.0f};
    mutable Quaternion worldFromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 worldFromScale{1.0f};
    mutable std::uint64_t worldStamp = 0;
    mutable std::uint64_t worldFromParentStamp = 0;
    mutable std::uint64_t inverseStamp = 0; ///< the worldStamp worldInverse was taken from
    mutable bool isWorldInvertible = false;
    mutable Quaternion rotationCache{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Quaternion rotationFrom{1.0f, 0.0f, 0.0f, 0.0f}; ///< the localRotation rotationCache was built from
    mutable std::uint64_t rotationStamp = 0;
    mutable std::uint64_t rotationFromParentStamp = 0;
};

} // namespace engine
