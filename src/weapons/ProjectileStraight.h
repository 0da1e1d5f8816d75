#pragma once
// A projectile flying in a straight line at a stat-bound speed until it leaves the range of its
// launcher; one going down slides along the floor height.
#include "stats/FloatValue.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

class ProjectileStraight : public ProjectileBase {
    WAVECITY_COMPONENT(ProjectileStraight)
public:
    // Authored, not read: piercing belongs to the damage part.
    bool passThrow = false;
    // Units per second, read once per launch.
    FloatValue speedForward{10, {}};
    // The floor height.
    float minY = -1;
    float maxSqrDist = 0;

    Engine::Vector3 SpeedVect() const override { return speedVect; }
    void Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                const Engine::Vector3& dir, float damagesRatio) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Step(float deltaTime, double now) override;

    Engine::Vector3 speedVect;
};

} // namespace Wavecity
