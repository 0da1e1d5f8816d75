/*
 * Two late-update followers that blend their object's world position or rotation toward a source
 * object by weight. Both do nothing while inactive or when the source handle is empty.
 */
#include "weapons/WeaponConstraints.h"

#include "engine/scene/SceneObject.h"

namespace Wavecity {

void PositionConstraint::VisitFields(Engine::FieldVisitor& v) {
    v.Field("source", source);
    v.Field("weight", weight, Engine::FieldRule::AtLeast(0));
    v.Field("constraintActive", constraintActive);
}

void PositionConstraint::Apply() {
    if (!constraintActive) return;
    const Engine::SceneObject* src = source.Get();
    if (!src) return;
    Engine::Transform& t = GetTransform();
    // The blend starts from the current position, so a weight between 0 and 1 closes part of the
    // gap each frame: at 0.5, a gap of 4 becomes 2.
    t.SetPosition(Engine::Vector3::Lerp(t.Position(), src->GetTransform().Position(), weight));
}

void RotationConstraint::VisitFields(Engine::FieldVisitor& v) {
    v.Field("source", source);
    v.Field("weight", weight, Engine::FieldRule::AtLeast(0));
    v.Field("constraintActive", constraintActive);
    v.Field("rotationOffset", rotationOffset);
}

void RotationConstraint::Apply() {
    if (!constraintActive) return;
    const Engine::SceneObject* src = source.Get();
    if (!src) return;
    Engine::Transform& t = GetTransform();
    // Multiplying the offset on the right turns it about the source's own axes, so it keeps its
    // meaning however the hand is turned.
    const Engine::Quaternion goal =
        src->GetTransform().Rotation() * Engine::Quaternion::Euler(rotationOffset);
    t.SetRotation(Engine::Quaternion::Slerp(t.Rotation(), goal, weight));
}

} // namespace Wavecity
