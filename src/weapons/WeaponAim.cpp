/*
 * Turns an aim type into a rotation, a target point and an on-target flag. UpdateAim first picks
 * the desired rotation and point, then limits the turn from lastRotation, judges the flag, and
 * last adds the sweep and writes the transform. SetMoveDir feeds the movement direction that some
 * aim types start from, so it should run before UpdateAim. Enemy searches go through the AimAuto
 * adapter, which ResolveAdapter finds or creates on the same object.
 */
#include "weapons/WeaponAim.h"

#include "enemies/AI.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "toolkit/random/EngineRandom.h"
#include "weapons/AimAuto.h"
#include "weapons/AimHelper.h"

#include <cmath>

namespace Wavecity {

namespace {
// Rotations this close are the same rotation.
bool SameRotation(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    // A quaternion and its negation describe the same rotation, so the sign of the dot product is
    // ignored.
    return std::fabs(Engine::Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

Engine::Vector3 NormalisedEuler(const Engine::Quaternion& q) {
    const Engine::Vector3 e = q.EulerAngles();
    return {Engine::Mathf::Repeat(e.x, 360), Engine::Mathf::Repeat(e.y, 360),
            Engine::Mathf::Repeat(e.z, 360)};
}
} // namespace

void WeaponAim::VisitFields(Engine::FieldVisitor& v) {
    v.Field("autoAim", autoAim);
    v.Field("aimDef", aimDef);
}

void WeaponAim::Awake() {
    // The first speed-limited turn starts from the parent's rotation; without a parent it starts
    // from the default one.
    if (Engine::SceneObject* parent = Object().Parent()) lastRotation = parent->GetTransform().Rotation();
    ResolveAdapter();
}

void WeaponAim::ResolveAdapter() {
    AimAuto* adapter = autoAim.Get();
    if (!adapter) {
        adapter = GetComponent<AimAuto>();
        if (!adapter) adapter = Object().AddComponent<AimAuto>();
        autoAim = Engine::HandleOf(adapter);
    }
    // Only empty links are filled, so an aim centre or helper set beforehand is kept.
    if (!adapter->aimCenter) adapter->aimCenter = Object().Handle();
    if (!adapter->aimHelper) adapter->aimHelper = Engine::HandleOf(GetComponentInParent<AimHelper>(true));
}

void WeaponAim::SetMoveDir(const Engine::Vector3& dir) {
    moveDir = dir;
    // A stop updates moveDir but keeps the last real direction, because LookRotation in UpdateAim
    // needs a non-zero vector.
    if (dir.SqrMagnitude() >= 1e-10f) lastValidAimDir = dir;
}

Engine::Quaternion WeaponAim::Rotate(const Engine::Quaternion& rotation, float angle) {
    return rotation * Engine::Quaternion::Euler(0, angle, 0);
}

Engine::Quaternion WeaponAim::Spread(const Engine::Quaternion& rotation) const {
    const double now = GetTime().Now();
    // The cosine runs from 1 to -1, so a spread angle of 30 sweeps from 30 degrees on one side to
    // 30 on the other. It depends on game time alone and keeps no state.
    return Rotate(rotation, aimDef.aimSpreadAngle * float(std::cos(now * double(aimDef.aimSpreadSpeed))));
}

Engine::Quaternion WeaponAim::AddConstantAngle(const Engine::Quaternion& rotation) const {
    if (aimDef.constantAngleAdd == 0) return rotation;
    return Rotate(rotation, aimDef.constantAngleAdd);
}

Engine::Vector3 WeaponAim::RandomPointAlong(const Engine::Quaternion& rotation) const {
    const float distance = Toolkit::EngineRandom::MinMax(aimDef.rndMinDist, aimDef.rndMaxDist);
    return GetTransform().Position() + (rotation * Engine::Vector3::Forward()) * distance;
}

void WeaponAim::UpdateAim() {
    Engine::Transform& t = GetTransform();
    // A weapon built before its character was complete finds the enemy finder late.
    if (AimAuto* adapter = autoAim.Get(); adapter && !adapter->aimHelper)
        adapter->aimHelper = Engine::HandleOf(GetComponentInParent<AimHelper>(true));

    const Engine::Quaternion prev = Engine::Quaternion::LookRotation(lastValidAimDir, Engine::Vector3::Up());
    bool targetFound = false;
    Engine::Vector3 point;
    Engine::Quaternion aim = prev;

    auto randomAim = [&] {
        const int32_t degrees = Toolkit::EngineRandom::MinMax(0, 359);
        aim = Engine::Quaternion::Euler(0, float(degrees), 0);
        targetFound = true;
        point = RandomPointAlong(aim);
    };

    switch (aimDef.type) {
    case AimType::AIM_AUTO_NEAR: {
        AI* ai = nullptr;
        if (AimAuto* adapter = autoAim.Get())
            aim = adapter->ApplyAimNearest(prev, aimDef.aimAutoRadius, targetFound, ai);
        // The enemy is read only when targetFound is set, so the adapter must supply one whenever
        // it reports a target. Otherwise the point lies along the transform's forward from before
        // this frame's turn.
        point = targetFound ? ai->GetTransform().Position() : t.Position() + t.Forward() * kNoTargetDistance;
        break;
    }
    case AimType::AIM_FORWARD_MOVE: {
        // With no movement the aim falls back to world forward, not to the last valid direction.
        const Engine::Vector3 dir = moveDir.SqrMagnitude() > 0 ? moveDir : Engine::Vector3::Forward();
        aim = AddConstantAngle(Engine::Quaternion::LookRotation(dir, Engine::Vector3::Up()));
        targetFound = true;
        point = RandomPointAlong(aim);
        break;
    }
    case AimType::AIM_FORWARD_CHAR:
        aim = AddConstantAngle(Engine::Quaternion::LookRotation(t.Forward(), Engine::Vector3::Up()));
        targetFound = true;
        point = RandomPointAlong(aim);
        break;
    case AimType::AIM_CONSTANT:
        aim = AddConstantAngle(Engine::Quaternion::Identity());
        targetFound = true;
        point = RandomPointAlong(aim);
        break;
    case AimType::AIM_AUTO_RANDOM_AI: {
        AI* ai = nullptr;
        if (AimAuto* adapter = autoAim.Get())
            aim = adapter->ApplyAimRandom(prev, aimDef.aimAutoRadius, targetFound, ai);
        // When no enemy is in reach the weapon aims at random instead, which counts as a target,
        // so this type keeps firing where the nearest-enemy type would hold.
        if (targetFound)
            point = ai->GetTransform().Position();
        else
            randomAim();
        break;
    }
    case AimType::AIM_RANDOM:
        randomAim();
        break;
    }

    Engine::Quaternion rotation = aim;
    // A negative speed means no limit and the aim is taken at once. At 180 degrees per second and
    // a frame of 0.02 seconds, the turn is at most 3.6 degrees; a speed of 0 never turns.
    if (aimDef.aimMaxSpeed >= 0) {
        rotation =
            Engine::Quaternion::RotateTowards(lastRotation, aim, aimDef.aimMaxSpeed * GetTime().DeltaTime());
        // Snapping makes the two rotations identical at the end of a turn. Otherwise nearly equal
        // ones could give Euler angles of 0 and 359.99, which the comparison below would take as
        // far apart.
        if (SameRotation(rotation, aim)) rotation = aim;
    }

    hasTarget = targetFound && (!aimDef.perfectTarget ||
                                (NormalisedEuler(rotation) - NormalisedEuler(aim)).SqrMagnitude() < 1e-10f);
    // Stored before the sweep is added; otherwise the next turn would start from the swept
    // rotation and the sweep would feed back into the aim.
    lastRotation = rotation;
    if (targetFound && aimDef.aimSpread) rotation = Spread(rotation);
    t.SetRotation(rotation);
    target = point;
}

} // namespace Wavecity
