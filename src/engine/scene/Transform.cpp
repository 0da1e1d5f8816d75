/*
 * Keeps an object's place in the scene tree and turns its local position, rotation and scale into
 * world values on demand. Setters write local values and call LocalChanged, which marks this
 * transform and its descendants dirty; nothing is recomputed until a getter asks. There are two
 * separate caches, the matrices (UpdateWorld) and the world rotation with the lossy scale
 * (UpdateRotation), so reading one leaves the other stale. Both refresh the parent before
 * themselves. Reparenting detaches from the old sibling list first, then attaches, then refreshes
 * the activity of the objects below.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Engine {

namespace {
// A zero divisor returns `a` unchanged, which keeps infinities and NaN out of the local scale when
// a new parent is flattened on an axis.
float SafeDivide(float a, float b) {
    return b != 0 ? a / b : a;
}

// Most objects sit under a parent at the world's origin (the enemies' container, a level's root).
bool IsExactIdentity(const Matrix4x4& m) {
    // The comparison is bitwise, so a matrix holding a negative zero does not count as identity
    // and takes the ordinary product.
    static const Matrix4x4 identity;
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

// The product of the identity with `m`, without the product: sums that start from zero turn a
// negative zero positive and leave every other value as it is.
Matrix4x4 TimesIdentity(const Matrix4x4& m) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = m.m[c][row] + 0.0f;
    return r;
}
} // namespace

void Transform::MarkDirty() {
    // A dirty transform has only dirty descendants, so the walk stops at one that is already dirty
    // (and already flagged as changed).
    if (dirty && rotationDirty && hasChanged) return;
    dirty = true;
    rotationDirty = true;
    inverseDirty = true;
    hasChanged = true;
    for (Transform* child : children)
        child->MarkDirty();
}

// Every write to a local value ends here, after the fields are set. MarkDirty alone would not do:
// it leaves `localDirty` as it is, and UpdateWorld would reuse the old local matrix.
void Transform::LocalChanged() {
    localDirty = true;
    ++localVersion;
    MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    if (localDirty) {
        localMatrix = Matrix4x4::TRS(localPosition, localRotation, localScale);
        localDirty = false;
    }
    if (parent) {
        // Refreshing upwards first means a clean transform has only clean ancestors, the rule that
        // lets MarkDirty stop early.
        parent->UpdateWorld();
        localToWorld = IsExactIdentity(parent->localToWorld) ? TimesIdentity(localMatrix)
                                                             : parent->localToWorld * localMatrix;
    } else {
        localToWorld = localMatrix;
    }
    dirty = false;
    inverseDirty = true;
}

void Transform::UpdateRotation() const {
    if (!rotationDirty) return;
    if (parent) {
        parent->UpdateRotation();
        worldRotation = parent->worldRotation * localRotation;
        // Scales multiply per axis and ignore rotation: parent (2, 1, 1) and local (3, 1, 1) give
        // (6, 1, 1).
        lossyScale = Vector3::Scale(parent->lossyScale, localScale);
    } else {
        worldRotation = localRotation;
        lossyScale = localScale;
    }
    rotationDirty = false;
}

// ---- hierarchy

void Transform::AttachTo(Transform* newParent, int index) {
    parent = newParent;
    std::vector<Transform*>& list = parent ? parent->children : owner->GetScene().roots;
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        list.push_back(this);
    else
        list.insert(list.begin() + index, this);
    ++localVersion; // a new parent: the same local values place it elsewhere
    dirty = false;  // force the walk below
    rotationDirty = false;
    MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    Scene& scene = owner->GetScene();
    if (newParent) {
        if (&newParent->owner->GetScene() != &scene)
            throw std::logic_error("SetParent: '" + owner->Name() + "' and '" + newParent->owner->Name() +
                                   "' belong to different scenes");
        // IsChildOf counts the transform itself, so parenting to itself is refused too. A cycle
        // would make the loops that climb through `parent` endless. Both checks throw before
        // anything is changed.
        if (newParent->IsChildOf(*this))
            throw std::logic_error("SetParent: '" + newParent->owner->Path() + "' is '" + owner->Name() +
                                   "' or one of its descendants");
    }
    // World values must be read before the detach, while the old parent still defines them.
    Vector3 worldPosition, worldScale;
    Quaternion worldRot;
    if (worldPositionStays) {
        worldPosition = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    scene.DetachFromParentList(*this);
    AttachTo(newParent, -1);
    if (worldPositionStays) {
        if (newParent) {
            localPosition = newParent->InverseTransformPoint(worldPosition);
            localRotation = Quaternion::Inverse(newParent->Rotation()) * worldRot;
            // Undoes the per-axis product of UpdateRotation: world scale 3 under a parent scale of
            // 2 gives local 1.5.
            Vector3 ps = newParent->LossyScale();
            localScale = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                          SafeDivide(worldScale.z, ps.z)};
        } else {
            localPosition = worldPosition;
            localRotation = worldRot;
            localScale = worldScale;
        }
        LocalChanged();
    }
    scene.UpdateActiveInHierarchy(*owner);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& list = parent ? parent->children : owner->GetScene().roots;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index counts positions after this transform is taken out: in A, B, C, D, moving A to 2 gives
// B, C, A, D.
void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& list = parent ? parent->children : owner->GetScene().roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        list.push_back(this);
    else
        list.insert(list.begin() + index, this);
}

namespace {
Transform* FindPath(const Transform& from, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Transform* child : from.Children()) {
        if (child->Object().Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // A failed branch does not end the search. With two children named "A", "A/B" tries the
        // second when the first has no "B".
        if (Transform* found = FindPath(*child, rest)) return found;
    }
    return nullptr;
}
} // namespace

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    return FindPath(*this, path);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

// ---- local values

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    LocalChanged();
}

void Transform::SetLocalRotation(const Quaternion& r) {
    localRotation = r;
    LocalChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    LocalChanged();
}

// Both values change under a single LocalChanged, so the subtree is walked once and `localVersion`
// rises by one.
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
    localPosition = p;
    localRotation = r;
    LocalChanged();
}

// ---- world values

Vector3 Transform::Position() const {
    UpdateWorld();
    return localToWorld.GetPosition();
}

Quaternion Transform::Rotation() const {
    UpdateRotation();
    return worldRotation;
}

Vector3 Transform::LossyScale() const {
    UpdateRotation();
    return lossyScale;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    LocalChanged();
}

void Transform::SetRotation(const Quaternion& r) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation = parent ? Quaternion::Inverse(parent->Rotation()) * r : r;
    LocalChanged();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    if (parent) {
        localPosition = parent->InverseTransformPoint(p);
        localRotation = Quaternion::Inverse(parent->Rotation()) * r;
    } else {
        localPosition = p;
        localRotation = r;
    }
    LocalChanged();
}

void Transform::SetForward(const Vector3& direction) {
    // A squared length of 1e-12 is a length of 1e-6; anything shorter gives no usable direction,
    // and the current rotation stays.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - Position();
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld;
}

const Matrix4x4& Transform::WorldToLocalMatrix() const {
    // Must come before the test below, because a rebuilt world matrix sets `inverseDirty`. The
    // inverse is computed only when asked for.
    UpdateWorld();
    if (inverseDirty) {
        worldToLocal = localToWorld.Inverse();
        inverseDirty = false;
    }
    return worldToLocal;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(p);
}

// Uses rotation alone, so scale has no effect; TransformVector goes through the matrix and
// includes it.
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return Rotation() * d;
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return LocalToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return WorldToLocalMatrix().MultiplyVector(v);
}

} // namespace Engine
