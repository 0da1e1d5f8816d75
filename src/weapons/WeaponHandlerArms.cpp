/*
 * Switches an arm weapon between two modes: pinned, where constraints make it follow the hand and
 * hand IK is off, and free, where the constraints are off and the IK is on. Setup adds the
 * constraints to the weapon and starts it free. Update then picks the mode, updates the aim, eases
 * a free weapon back to its rest pose and lets it shoot, in that order.
 */
#include "weapons/WeaponHandlerArms.h"

#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/HumanIk.h"
#include "gamecore/defs/PlayerDef.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAim.h"
#include "weapons/WeaponConstraints.h"

#include <cmath>

namespace Wavecity {

void WeaponHandlerArms::VisitFields(Engine::FieldVisitor& v) {
    WeaponHandlerSimple::VisitFields(v);
    v.Field("constraintSource", constraintSource);
    v.Field("rotationOffset", rotationOffset);
    v.Field("humanIk", humanIk);
    v.Field("forceWeaponFollowArm", forceWeaponFollowArm);
    v.Field("weaponRotationConstraint", weaponRotationConstraint);
    v.Field("positionContraint", positionContraint);
}

void WeaponHandlerArms::Awake() {
    WeaponFollowArm();
    SetHandIk(false);
}

const PlayerDef* WeaponHandlerArms::Tuning() {
    // The lookup runs once and its result is kept even when null; Update then falls back to the
    // values of a default-constructed PlayerDef.
    if (!tuningResolved) {
        tuningResolved = true;
        if (const CoreDef* core = GetCoreDef()) tuning = core->player.Get();
    }
    return tuning;
}

bool WeaponHandlerArms::IsPinned() const {
    // The position constraint alone stands for the mode, so both constraints have to be switched
    // together.
    const PositionConstraint* position = positionContraint.Get();
    return position && position->constraintActive;
}

void WeaponHandlerArms::SetHandIk(bool on) {
    if (HumanIk* ik = humanIk.Get()) ik->SetActive(on);
}

void WeaponHandlerArms::WeaponFollowArm() {
    if (RotationConstraint* rotation = weaponRotationConstraint.Get()) {
        rotation->rotationOffset = rotationOffset;
        rotation->constraintActive = true;
    }
    if (PositionConstraint* position = positionContraint.Get()) position->constraintActive = true;
    SetHandIk(false);
}

void WeaponHandlerArms::ArmFollowWeapon() {
    if (RotationConstraint* rotation = weaponRotationConstraint.Get()) rotation->constraintActive = false;
    if (PositionConstraint* position = positionContraint.Get()) position->constraintActive = false;
    SetHandIk(true);
}

void WeaponHandlerArms::Setup(Engine::TemplateRef weaponPrefab, std::shared_ptr<StatsHandler> statsHandler) {
    WeaponHandlerSimple::Setup(weaponPrefab, std::move(statsHandler));
    Weapon* w = weapon.Get();
    // The base Setup may leave no weapon, and then there is nothing to constrain.
    if (!w) return;
    auto* position = w->Object().AddComponent<PositionConstraint>();
    position->source = constraintSource;
    position->weight = 1;
    position->constraintActive = false;
    positionContraint = Engine::HandleOf(position);
    auto* rotation = w->Object().AddComponent<RotationConstraint>();
    rotation->source = constraintSource;
    rotation->weight = 1;
    rotation->constraintActive = false;
    weaponRotationConstraint = Engine::HandleOf(rotation);
    Unconstrain();
}

void WeaponHandlerArms::ConstraintCurrentDir() {
    if (!weapon.Get()) return;
    forceWeaponFollowArm = true;
    WeaponFollowArm();
    if (WeaponAim* a = aim.Get()) a->SetEnabled(false);
}

void WeaponHandlerArms::Unconstrain() {
    if (!weapon.Get()) return;
    forceWeaponFollowArm = false;
    ArmFollowWeapon();
    if (WeaponAim* a = aim.Get()) {
        a->SetEnabled(true);
        // Aims at once, so the freed weapon does not wait for the next Update to get a direction.
        a->UpdateAim();
    }
}

void WeaponHandlerArms::Update() {
    Weapon* w = weapon.Get();
    if (!w) return;
    WeaponAim* a = aim.Get();
    const PlayerDef* def = Tuning();
    const float stopAimDelay = def ? def->armStopAimDelay : PlayerDef().armStopAimDelay;
    const double now = GetTime().Now();

    // Without a force, the weapon is pinned once it has no target and its last shot is older than
    // the delay. LastShotTime starts at a huge negative value, so a weapon that has not fired yet
    // passes the delay test immediately.
    const bool pin =
        forceWeaponFollowArm || ((!a || !a->HasTarget()) && now - w->LastShotTime > stopAimDelay);
    const bool pinned = IsPinned();
    // Without a position constraint IsPinned stays false, and WeaponFollowArm would run again
    // every frame.
    if (pin && !pinned && positionContraint.Get())
        WeaponFollowArm();
    else if (!pin && pinned)
        ArmFollowWeapon();

    if (a) a->UpdateAim();

    // Following the hand moved the weapon away from its parent, so a free weapon glides back to
    // the zero local pose.
    if (!IsPinned()) {
        const float dt = GetTime().DeltaTime();
        const float rotationSpeed = def ? def->armAimRotationSpeed : PlayerDef().armAimRotationSpeed;
        const float moveSpeed = def ? def->armAimMoveSpeed : PlayerDef().armAimMoveSpeed;
        Engine::Transform& t = w->GetTransform();
        const Engine::Quaternion identity = Engine::Quaternion::Identity();
        // The absolute value is needed because q and -q are the same rotation. The threshold stops
        // the turn within about 0.16 degrees of identity.
        if (std::fabs(Engine::Quaternion::Dot(t.LocalRotation(), identity)) <= 0.999999f)
            t.SetLocalRotation(
                Engine::Quaternion::RotateTowards(t.LocalRotation(), identity, rotationSpeed * dt));
        if (t.LocalPosition().SqrMagnitude() >= 1e-10f)
            t.SetLocalPosition(
                Engine::Vector3::MoveTowards(t.LocalPosition(), Engine::Vector3::Zero(), moveSpeed * dt));
    }
    // Comes after UpdateAim so that the shot is decided on this frame's target.
    w->UpdateShoot();
}

} // namespace Wavecity
