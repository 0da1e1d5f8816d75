/*
 * Flies a projectile over a straight ground line with a height curve added, computing each
 * position from the elapsed time instead of adding up steps.
 */
#include "weapons/ProjectileCurve.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

ProjectileCurve::ProjectileCurve() : yCurve({{0, 0}, {0.5f, 1}, {1, 0}}) {}

void ProjectileCurve::VisitFields(Engine::FieldVisitor& v) {
    ProjectileBase::VisitFields(v);
    v.Field("duration", duration);
    v.Field("yDeltaMax", yDeltaMax);
    v.Field("yCurve", yCurve);
}

void ProjectileCurve::Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                             const Engine::Vector3& dir, float ratio) {
    const Engine::Vector3 position = GetTransform().Position();
    const float dist = Engine::Vector3::Distance(position, target);
    // Only the distance comes from the target, so a shot turned aside by the fan lands as far away
    // as the straight one: a target 5 units off gives a landing point 5 units along dir.
    targetPos = position + dir.Normalized() * dist;
    ProjectileBase::Launch(launcherTransform, target, dir, ratio);
    launchTime = GetTime().Now();
    SetForward(dir);
}

void ProjectileCurve::Step(float /*deltaTime*/, double now) {
    // A flight of no duration lands at once.
    const float t = duration > 0 ? float((now - launchTime) / double(duration)) : 1.0f;
    const float c = Engine::Mathf::Clamp01(t);
    Engine::Vector3 position = launchPos + (targetPos - launchPos) * c;
    // With the default curve and yDeltaMax 3, the lift is 3 at half time and 0 at both ends.
    position.y += yDeltaMax * yCurve.Evaluate(t);
    MoveTo(position);
    if (t >= 1) ReachTarget();
}

} // namespace Wavecity
