#pragma once
// The holder of one arm weapon. While the weapon has something to shoot it is freed from the arm and
// aims by itself, the hand following it; once it has had nothing to shoot for a while it is pinned
// back to the arm's pose.
#include "engine/math/Vector.h"
#include "weapons/WeaponHandlerSimple.h"

namespace Wavecity {

class HumanIk;
class PlayerDef;
class PositionConstraint;
class RotationConstraint;

class WeaponHandlerArms : public WeaponHandlerSimple {
    WAVECITY_COMPONENT(WeaponHandlerArms)
public:
    // The arm's transform the weapon is pinned to.
    Engine::ObjectHandle constraintSource;
    // Euler degrees applied while pinned.
    Engine::Vector3 rotationOffset;
    Engine::ComponentHandle<HumanIk> humanIk;
    bool forceWeaponFollowArm = false;
    Engine::ComponentHandle<RotationConstraint> weaponRotationConstraint;
    Engine::ComponentHandle<PositionConstraint> positionContraint;

    void Setup(Engine::TemplateRef weaponPrefab, std::shared_ptr<StatsHandler> statsHandler) override;
    // Pins the weapon to the arm and switches its aim off.
    void ConstraintCurrentDir();
    // Frees the weapon, switches its aim on and updates it at once.
    void Unconstrain();
    // Pinned to the arm now.
    bool IsPinned() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void WeaponFollowArm();
    void ArmFollowWeapon();
    void SetHandIk(bool on);
    // The character's tuning, looked up once.
    const PlayerDef* Tuning();

    const PlayerDef* tuning = nullptr;
    bool tuningResolved = false;
};

} // namespace Wavecity
