#pragma once
// A lobbed projectile: it travels from its launch point to a point at the target's distance along its
// launch direction in `duration` seconds, lifted by a height curve, and then keeps reporting that it
// reached its target every step until a part finishes it.
#include "engine/math/AnimationCurve.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

class ProjectileCurve : public ProjectileBase {
    WAVECITY_COMPONENT(ProjectileCurve)
public:
    float duration = 1;
    // Height scale of the curve.
    float yDeltaMax = 3;
    // Height over the flight, 0..1 in time.
    Engine::AnimationCurve yCurve;
    double launchTime = 0;
    Engine::Vector3 targetPos;

    void Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                const Engine::Vector3& dir, float damagesRatio) override;

    void VisitFields(Engine::FieldVisitor& v) override;

    ProjectileCurve();

protected:
    void Step(float deltaTime, double now) override;
};

} // namespace Wavecity
