#pragma once
// A projectile circling its launcher (the weapon) at a fixed radius and stat-bound angular speed,
// for `duration` seconds or, with no duration, until its weapon clears it.
#include "stats/FloatValue.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

class ProjectileOrbiting : public ProjectileBase {
    WAVECITY_COMPONENT(ProjectileOrbiting)
public:
    // Degrees per second.
    FloatValue angularSpeedUp{180, {}};
    float radius = 2.5f;
    // Seconds; 0 or less circles for ever.
    float duration = 0;
    float currentAngleRad = 0;
    double endTime = 0;

    // Starts circling `launcherTransform` at `angle` degrees.
    virtual void Launch(float angle, Engine::Transform& launcherTransform, float damagesRatio);
    // The fan launch is not used by orbiting projectiles: it starts circling at angle 0.
    void Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                const Engine::Vector3& dir, float damagesRatio) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Step(float deltaTime, double now) override;
};

} // namespace Wavecity
