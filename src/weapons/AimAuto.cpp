/*
 * Turns an enemy picked by the helper into a rotation for the weapon. The two search methods
 * differ only in which enemy they ask for, and both finish in ApplyAim. The search is centred on
 * the aim centre, or on this object without one, but the direction is measured from this object
 * itself.
 */
#include "weapons/AimAuto.h"

#include "enemies/AI.h"
#include "engine/scene/SceneObject.h"
#include "weapons/AimHelper.h"

namespace Wavecity {

void AimAuto::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("aimCenter", aimCenter);
    v.Field("aimHelper", aimHelper);
}

Engine::Vector3 AimAuto::CenterPosition() const {
    if (Engine::SceneObject* center = aimCenter.Get()) return center->GetTransform().Position();
    return GetTransform().Position();
}

Engine::Quaternion AimAuto::ApplyAimNearest(const Engine::Quaternion& currentRotation, float maxDist,
                                            bool& targetFound, AI*& nearest) {
    // Cleared first, so that without a helper the caller gets null, no target and its own rotation
    // back.
    nearest = nullptr;
    if (AimHelper* helper = aimHelper.Get()) nearest = helper->GetNearestAI(CenterPosition(), maxDist);
    return ApplyAim(currentRotation, targetFound, nearest);
}

Engine::Quaternion AimAuto::ApplyAimRandom(const Engine::Quaternion& currentRotation, float maxDist,
                                           bool& targetFound, AI*& nearest) {
    nearest = nullptr;
    // Drawn anew on each call, so successive calls may name different enemies.
    if (AimHelper* helper = aimHelper.Get()) nearest = helper->GetRandomAi(CenterPosition(), maxDist);
    return ApplyAim(currentRotation, targetFound, nearest);
}

Engine::Quaternion AimAuto::ApplyAim(const Engine::Quaternion& currentRotation, bool& targetFound, AI* ai) {
    if (!ai) {
        targetFound = false;
        return currentRotation;
    }
    // Set before the distance test below, so an enemy on the very same spot still counts as found.
    targetFound = true;
    const Engine::Vector3 flat = (ai->GetTransform().Position() - GetTransform().Position()).Flat();
    // An enemy standing exactly on the weapon gives no direction: keep the current one.
    if (flat.SqrMagnitude() < 1e-10f) return currentRotation;
    return Engine::Quaternion::LookRotation(flat, Engine::Vector3::Up());
}

} // namespace Wavecity
