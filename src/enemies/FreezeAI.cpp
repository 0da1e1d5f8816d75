/*
 * Holds an enemy still for a time, then releases it and removes itself. FreezeNow switches off
 * movement, velocity updates and the enemy's DeathZone, and with block also the body and its
 * turning; Unfreeze waits, restores these and deals the stored damage.
 */
#include "enemies/FreezeAI.h"

#include "enemies/AI.h"
#include "engine/scene/Transform.h"
#include "health/Damageable.h"
#include "health/DeathZone.h"

namespace Wavecity {

void FreezeAI::VisitFields(Engine::FieldVisitor& v) {
    v.Field("damages", damages);
}

void FreezeAI::FreezeNow(float duration, bool block, int32_t damages_) {
    damages = damages_;
    AI* enemy = GetComponentInParent<AI>();
    if (!enemy) {
        DestroyComponent();
        return;
    }
    ai = Engine::HandleOf(enemy);
    enemy->SetCanMove(false);
    if (block) {
        enemy->SetBlocked(true);
        enemy->SetBodyKinematic(true);
        enemy->SetBodyVelocity(Engine::Vector3::Zero());
        enemy->SetRotationSpeed(0);
    }
    // A frozen enemy does not hurt the character.
    if (DeathZone* zone = enemy->Object().GetComponentInChildren<DeathZone>(true)) {
        deathZone = Engine::HandleOf(zone);
        zone->SetEnabled(false);
    }
    enemy->updateVelocity = false;
    running = true;
    StartRoutine(Unfreeze(duration));
}

Engine::Routine FreezeAI::Unfreeze(float duration) {
    co_await Engine::WaitForSeconds(duration);
    running = false;
    // The enemy may have gone during the wait; then there is nothing to restore and only the
    // component is removed.
    if (AI* enemy = ai.Get()) {
        enemy->SetBodyKinematic(false);
        enemy->SetCanMove(true);
        enemy->SetBlocked(false);
        enemy->ResetRotationSpeed();
        enemy->updateVelocity = true;
        if (DeathZone* zone = deathZone.Get()) zone->SetEnabled(true);
        // Damage comes last, once movement and the DeathZone are back; zero or less deals none.
        if (damages > 0)
            if (Damageable* health = enemy->GetDamageable())
                health->TakeDamages(damages, &GetTransform(), true);
    }
    DestroyComponent();
}

} // namespace Wavecity
