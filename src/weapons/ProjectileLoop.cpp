/*
 * Flies a closed ellipse out from the launcher and back. Launch freezes the launcher's frame, Step
 * computes the point on the ellipse from elapsed time, and the launcher's movement since then is
 * blended in.
 */
#include "weapons/ProjectileLoop.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace Wavecity {

void ProjectileLoop::VisitFields(Engine::FieldVisitor& v) {
    ProjectileBase::VisitFields(v);
    v.Field("duration", duration);
    v.Field("zDistMax", zDistMax);
    v.Field("xRatio", xRatio);
}

void ProjectileLoop::Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                            const Engine::Vector3& dir, float ratio) {
    ProjectileBase::Launch(launcherTransform, target, dir, ratio);
    launchTime = GetTime().Now();
    SetForward(dir);
    initLocalToWorld = launcherTransform.LocalToWorldMatrix();
    initWorldtoLocal = launcherTransform.WorldToLocalMatrix();
    initRot = launcherTransform.Rotation();
    startPos = launcherTransform.Position();
}

void ProjectileLoop::Step(float /*deltaTime*/, double now) {
    const float t =
        duration > 0 ? Engine::Mathf::Clamp01(float((now - launchTime) / double(duration))) : 1.0f;
    // Starting at -PI/2 puts the first point at the launcher. With the defaults, local (x, z) is
    // (0, 0) at t = 0, (2, 4) at 0.25, (0, 8) at 0.5 and (0, 0) again at 1.
    const float a = 2 * Engine::Mathf::PI * t - Engine::Mathf::PI / 2;
    const float h = zDistMax / 2;
    const Engine::Vector3 local{xRatio * h * std::cos(a), 0, h + h * std::sin(a)};
    Engine::Vector3 position = initLocalToWorld.MultiplyPoint3x4(local);
    if (t > 0.01f) {
        if (const Engine::Transform* from = LauncherTransform()) {
            // The weight grows from 0 to 1, so a launcher that moved 3 units shifts the last point
            // by the full 3. If it is gone, the loop closes at its launch position.
            const float w = Engine::Mathf::Clamp01((t - 0.01f) / 0.99f);
            const Engine::Vector3 moved = from->Position() - startPos;
            position.x += moved.x * w;
            position.z += moved.z * w;
        }
    }
    MoveTo(position);
    if (t >= 1) {
        // Reported before disabling, because listeners such as the explosive part ignore a
        // projectile that is already disabled.
        ReachTarget();
        Disable();
    }
}

} // namespace Wavecity
