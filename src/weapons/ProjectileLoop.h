#pragma once
// A returning projectile: a closed loop in the launcher's frame at launch that leaves forward, reaches
// `zDistMax` at half time and comes back, bent toward the launcher's later position so that it ends
// where the launcher is.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

class ProjectileLoop : public ProjectileBase {
    WAVECITY_COMPONENT(ProjectileLoop)
public:
    float duration = 1.2f;
    // Loop length and width ratio.
    float zDistMax = 8;
    float xRatio = 0.5f;
    double launchTime = 0;
    Engine::Matrix4x4 initLocalToWorld;
    Engine::Matrix4x4 initWorldtoLocal;
    Engine::Quaternion initRot;
    Engine::Vector3 startPos;

    void Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                const Engine::Vector3& dir, float damagesRatio) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Step(float deltaTime, double now) override;
};

} // namespace Wavecity
