/*
 * Moves a projectile by a velocity fixed at launch. Each step advances it, checks its horizontal
 * range and holds it at the floor.
 */
#include "weapons/ProjectileStraight.h"

#include "engine/scene/Scene.h"

namespace Wavecity {

void ProjectileStraight::VisitFields(Engine::FieldVisitor& v) {
    ProjectileBase::VisitFields(v);
    v.Field("passThrow", passThrow);
    v.Field("speedForward", speedForward);
    v.Field("minY", minY);
}

void ProjectileStraight::Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                                const Engine::Vector3& dir, float ratio) {
    ProjectileBase::Launch(launcherTransform, target, dir, ratio);
    // Squared once so Step needs no square root: range 20 gives 400, and an offset of (12, 16) is
    // still inside.
    maxSqrDist = maxDistance * maxDistance;
    speedVect = dir * speedForward.Value();
    SetForward(dir);
}

void ProjectileStraight::Step(float deltaTime, double /*now*/) {
    Engine::Vector3 position = GetTransform().Position() + speedVect * deltaTime;
    SetForward(speedVect);
    const Engine::Transform* from = LauncherTransform();
    // The range follows a launcher that moves; the launch point serves when there is none.
    const Engine::Vector3 origin = from ? from->Position() : launchPos;
    const float dx = position.x - origin.x, dz = position.z - origin.z;
    if (dx * dx + dz * dz > maxSqrDist) Disable();
    if (position.y < minY) {
        position.y = minY;
        // Only the vertical part is dropped, so later steps slide on at the unchanged horizontal
        // speed.
        speedVect.y = 0;
    }
    MoveTo(position);
}

} // namespace Wavecity
