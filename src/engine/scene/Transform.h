#pragma once
// Where an object is: local position, rotation and scale relative to its parent, and the ordered list
// of its children. World values are derived and cached; a change marks the object and everything
// below it dirty, and the matrix is rebuilt only when someone asks for it, so moving a parent with a
// thousand children costs a thousand flag writes, not a thousand matrix products.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

class SceneObject;
class Scene;

class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner; }

    // ---- hierarchy
    Transform* Parent() const { return parent; }
    // Moves the object under `newParent` (null: to the scene's roots, last). With
    // `worldPositionStays` the object keeps its world position, rotation and (as far as a parent's
    // scale allows) scale; otherwise it keeps its local values. Parenting to itself, to one of its
    // own descendants or to an object of another scene throws std::logic_error.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t ChildCount() const { return children.size(); }
    Transform* GetChild(size_t index) const { return index < children.size() ? children[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return children; }
    // Position among the parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    // Clamped to the valid range; -1 or past the end means last.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // A descendant by name or by path of names ("Arms/Left/Hand"); the first match in child order.
    Transform* Find(std::string_view path) const;
    // True when `ancestor` is this transform or one of its parents.
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // ---- local values
    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& r);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);

    // ---- world values
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    // The world scale as the product of the local scales up the chain (exact without rotated
    // non-uniform parents, an approximation otherwise).
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    // World axes of the object.
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Turns the object so that its forward is `direction` (a zero direction changes nothing).
    void SetForward(const Vector3& direction);
    // Turns the object to face `worldPoint`, its up as close to `worldUp` as possible.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::Up());
    // Moves by `delta` in world space.
    void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }

    const Matrix4x4& LocalToWorldMatrix() const;
    // Counts the changes of the local values and of the parent: equal counts mean the same place
    // relative to the same parent.
    uint32_t LocalVersion() const { return localVersion; }
    const Matrix4x4& WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    // Directions rotate only; vectors rotate and scale.
    Vector3 TransformDirection(const Vector3& localDirection) const;
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
    Vector3 TransformVector(const Vector3& localVector) const;
    Vector3 InverseTransformVector(const Vector3& worldVector) const;

    // Set by any change of this transform or of a parent; cleared by whoever consumes it (the
    // physics glue syncing kinematic bodies, for instance).
    bool HasChanged() const { return hasChanged; }
    void SetHasChanged(bool changed) { hasChanged = changed; }

private:
    friend class SceneObject;
    friend class Scene;
    explicit Transform(SceneObject* owner) : owner(owner) {}

    void MarkDirty();
    // A local value changed: the local matrix is rebuilt on the next read, and everything below moves.
    void LocalChanged();
    void UpdateWorld() const;
    // The world rotation and scale, kept apart from the matrix: the renderer asks only for the
    // matrix of most objects, the game for the rotation of a few.
    void UpdateRotation() const;
    void AttachTo(Transform* newParent, int index); // no value changes, no lifecycle

    SceneObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();

    // Kept apart from the world matrix: most children never move on their own, so when their parent
    // moves only the product is computed again.
    mutable Matrix4x4 localMatrix;
    mutable Matrix4x4 localToWorld;
    mutable Matrix4x4 worldToLocal;
    mutable Quaternion worldRotation;
    mutable Vector3 lossyScale = Vector3::One();
    mutable bool dirty = false;
    mutable bool rotationDirty = false;
    mutable bool localDirty = true;
    uint32_t localVersion = 0;
    mutable bool inverseDirty = false;
    bool hasChanged = true;
};

} // namespace Engine
