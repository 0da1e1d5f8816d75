/*
 * Keeps a projectile on a circle around its launcher by advancing an angle each step and placing
 * it from the launcher's current position, so the ring follows the launcher. Both Launch forms end
 * in the angle one, which sets angle, end time and position before the base launch.
 */
#include "weapons/ProjectileOrbiting.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace Wavecity {

void ProjectileOrbiting::VisitFields(Engine::FieldVisitor& v) {
    ProjectileBase::VisitFields(v);
    v.Field("angularSpeedUp", angularSpeedUp);
    v.Field("radius", radius);
    v.Field("duration", duration);
}

void ProjectileOrbiting::Launch(float angle, Engine::Transform& launcherTransform, float ratio) {
    currentAngleRad = angle * Engine::Mathf::Deg2Rad;
    endTime = GetTime().Now() + double(duration);
    // On its circle before the launch, so that its first swept step does not cross the ring.
    const Engine::Vector3 center = launcherTransform.Position();
    GetTransform().SetPosition(
        center + Engine::Vector3{radius * std::cos(currentAngleRad), 0, radius * std::sin(currentAngleRad)});
    ProjectileBase::Launch(launcherTransform, center, Engine::Vector3::Zero(), ratio);
    // A step of zero time leaves the angle as it is but sets the rotation, which the base launch
    // has just reset because of the zero direction.
    Step(0, GetTime().Now());
}

void ProjectileOrbiting::Launch(Engine::Transform& launcherTransform, const Engine::Vector3& /*target*/,
                                const Engine::Vector3& /*dir*/, float ratio) {
    Launch(0, launcherTransform, ratio);
}

void ProjectileOrbiting::Step(float deltaTime, double now) {
    const float twoPi = 2 * Engine::Mathf::PI;
    currentAngleRad =
        std::fmod(currentAngleRad + angularSpeedUp.Value() * Engine::Mathf::Deg2Rad * deltaTime, twoPi);
    // fmod keeps the sign, so a negative speed needs this to stay within one turn: -3.6 degrees
    // becomes 356.4.
    if (currentAngleRad < 0) currentAngleRad += twoPi;
    const Engine::Transform* from = LauncherTransform();
    const Engine::Vector3 center = from ? from->Position() : launchPos;
    const Engine::Vector3 outward{std::cos(currentAngleRad), 0, std::sin(currentAngleRad)};
    // The right axis points away from the centre.
    GetTransform().SetRotation(Engine::Quaternion::LookRotation(
        Engine::Vector3::Cross(outward, Engine::Vector3::Up()), Engine::Vector3::Up()));
    MoveTo(center + outward * radius);
    // With no duration endTime is the launch moment itself, so the duration test is what keeps the
    // projectile circling. onReachTarget is not raised here.
    if (duration > 0 && now > endTime) Disable();
}

} // namespace Wavecity
