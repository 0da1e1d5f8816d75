#pragma once
// A weapon's pointing: each frame it picks a desired direction by its aim type, turns toward it at a
// limited angular speed, may sweep while it holds a target, and publishes whether it is on target and
// the point it aims at. The weapon holder calls UpdateAim once per frame.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "weapons/AimDef.h"

namespace Wavecity {

class AimAuto;

class WeaponAim : public Engine::Component {
    WAVECITY_COMPONENT(WeaponAim)
public:
    // Distance of the aimed point ahead of a nearest-enemy weapon without an enemy.
    static constexpr float kNoTargetDistance = 10;

    Engine::ComponentHandle<AimAuto> autoAim;
    AimDef aimDef;
    // The rotation after the last turn, before the sweep.
    Engine::Quaternion lastRotation;
    // The character's last move velocity (zero until it first moves) and last non-zero one.
    Engine::Vector3 moveDir;
    Engine::Vector3 lastValidAimDir{0, 0, 1};
    Engine::Vector3 target;

    bool HasTarget() const { return hasTarget; }
    void SetAimDef(const AimDef& def) { aimDef = def; }
    void SetMoveDir(const Engine::Vector3& dir);
    void UpdateAim();
    Engine::Vector3 GetTarget() const { return target; }
    // `rotation` turned by `angle` degrees about the vertical axis (on the right).
    static Engine::Quaternion Rotate(const Engine::Quaternion& rotation, float angle);
    // The sweep of the current game time around `rotation`.
    Engine::Quaternion Spread(const Engine::Quaternion& rotation) const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void ResolveAdapter();
    Engine::Quaternion AddConstantAngle(const Engine::Quaternion& rotation) const;
    Engine::Vector3 RandomPointAlong(const Engine::Quaternion& rotation) const;

    bool hasTarget = false;
};

} // namespace Wavecity
