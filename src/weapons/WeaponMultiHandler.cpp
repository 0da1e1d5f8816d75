/*
 * Drives a set of arm handlers as one. Setup, shooting, pinning, damage ratio and move direction
 * are passed on to each handler in weaponHandlers, skipping empty handles and absent weapons or
 * aims. In the other direction, the arms' headings are averaged to turn the body. The damage ratio
 * is kept here because a later Setup must give it to the new weapons.
 */
#include "weapons/WeaponMultiHandler.h"

#include "engine/scene/Scene.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAim.h"
#include "weapons/WeaponHandlerArms.h"

namespace Wavecity {

void WeaponMultiHandler::VisitFields(Engine::FieldVisitor& v) {
    v.Field("weaponHandlers", weaponHandlers);
    v.Field("damagesRatio", _damagesRatio);
    v.Field("AverageWeaponsDir", AverageWeaponsDir);
    v.Field("AverageWeaponsDirMaxRotSpeed", AverageWeaponsDirMaxRotSpeed);
    v.Field("CanShoot", CanShoot);
}

void WeaponMultiHandler::Awake() {
    rememberedRotations.reserve(weaponHandlers.size());
    UpdateWeapons(CanShoot, false);
}

void WeaponMultiHandler::SetDamagesRatio(float ratio) {
    _damagesRatio = ratio;
    for (const auto& handle : weaponHandlers)
        if (WeaponHandlerArms* handler = handle.Get())
            if (Weapon* w = handler->GetWeapon()) w->SetDamagesRatio(ratio);
}

void WeaponMultiHandler::Setup(Engine::TemplateRef weaponPrefab, std::shared_ptr<StatsHandler> statsHandler) {
    for (const auto& handle : weaponHandlers)
        if (WeaponHandlerArms* handler = handle.Get()) {
            // The shared pointer is copied, not moved, because the next arm needs it too.
            handler->Setup(weaponPrefab, statsHandler);
            if (Weapon* w = handler->GetWeapon()) w->SetDamagesRatio(_damagesRatio);
        }
    // The base handler's Setup switches a new weapon's shooting on, so CanShoot is applied again
    // here. Listeners are told last and find the weapons already pinned.
    UpdateWeapons(CanShoot, true);
    onWeaponChanged.Raise(*this);
}

void WeaponMultiHandler::UpdateWeapons(bool shooting, std::optional<bool> constraint) {
    IsShooting = shooting;
    for (const auto& handle : weaponHandlers) {
        WeaponHandlerArms* handler = handle.Get();
        if (!handler) continue;
        if (Weapon* w = handler->GetWeapon()) w->SetShooting(shooting);
        // This tests whether a value was given, not the value itself: an optional holding false
        // still enters and frees the weapon.
        if (constraint) {
            if (*constraint)
                handler->ConstraintCurrentDir();
            else
                handler->Unconstrain();
        }
    }
}

void WeaponMultiHandler::UpdateMove(const Engine::Vector3& move) {
    moveDir = move;
    for (const auto& handle : weaponHandlers)
        if (WeaponHandlerArms* handler = handle.Get())
            if (WeaponAim* a = handler->Aim()) a->SetMoveDir(move);
}

bool WeaponMultiHandler::AnyWeaponHasTarget() const {
    for (const auto& handle : weaponHandlers)
        if (const WeaponHandlerArms* handler = handle.Get())
            if (const WeaponAim* a = handler->Aim(); a && a->HasTarget()) return true;
    return false;
}

void WeaponMultiHandler::OrientToAverageWeaponsDir(Engine::Transform* playerTransform) {
    if (!AverageWeaponsDir) return;
    float sumX = 0, sumZ = 0;
    rememberedRotations.clear();
    for (const auto& handle : weaponHandlers) {
        const WeaponHandlerArms* handler = handle.Get();
        const Engine::Quaternion rotation =
            handler ? handler->GetTransform().Rotation() : Engine::Quaternion::Identity();
        if (handler) {
            const Engine::Vector3 forward = rotation * Engine::Vector3::Forward();
            sumX += forward.x;
            sumZ += forward.z;
        }
        // An empty handle still stores an identity rotation, which keeps the indices equal to
        // those of weaponHandlers for the restore at the end.
        rememberedRotations.push_back(rotation);
    }
    if (!playerTransform) return;

    const WeaponHandlerArms* first = weaponHandlers.empty() ? nullptr : weaponHandlers.front().Get();
    if (!first || !first->GetWeapon()) {
        // With no weapon in the first arm the body faces the last move direction at once, without
        // the turn speed limit.
        playerTransform->SetForward(moveDir);
        return;
    }
    // Arms facing (1,0,0) and (0,0,1) give a mean of (0.5,0,0.5), halfway between them. Empty
    // handles count in n, which shortens the mean but does not change its direction.
    const float n = float(weaponHandlers.size());
    const Engine::Vector3 mean{sumX / n, 0, sumZ / n};
    // Arms pointing exactly apart give no mean direction: the body keeps its heading.
    if (mean.SqrMagnitude() < 1e-10f) return;
    const Engine::Quaternion desired = Engine::Quaternion::LookRotation(mean, Engine::Vector3::Up());
    // The turn is capped per frame: 540 degrees per second over a 1/60 s frame allows 9 degrees.
    playerTransform->SetRotation(Engine::Quaternion::RotateTowards(
        playerTransform->Rotation(), desired, AverageWeaponsDirMaxRotSpeed * GetTime().DeltaTime()));
    // Turning the body also swings any handler parented below it, so the rotations read before the
    // turn are put back and the arms keep their aim.
    for (size_t i = 0; i < weaponHandlers.size(); ++i)
        if (WeaponHandlerArms* handler = weaponHandlers[i].Get())
            handler->GetTransform().SetRotation(rememberedRotations[i]);
}

} // namespace Wavecity
