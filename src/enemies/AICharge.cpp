/*
 * Runs an enemy's charge as a cooldown in Update plus one coroutine that goes through wind-up,
 * dash and clean-up. While `inCharge` is set, Update leaves the cooldown alone, so charges cannot
 * overlap. The coroutine looks the enemy up again after its waits in the dash, since handles may
 * have gone empty, and polls for a freeze in both phases. StopCharge then restores the look and
 * restarts the cooldown, and hands movement back only if no freeze broke the charge.
 */
#include "enemies/AICharge.h"

#include "enemies/AI.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/AIVisualHP.h"
#include "enemies/AiAnim.h"
#include "enemies/EnemyPhysics.h"
#include "enemies/FreezeAI.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "health/DeathZone.h"
#include "toolkit/fx/FX.h"
#include "toolkit/random/RandomExtensions.h"

#include <algorithm>

namespace Wavecity {

void AICharge::VisitFields(Engine::FieldVisitor& v) {
    v.Field("initCooldown", initCooldown);
    v.Field("chargeDelay", chargeDelay);
    v.Field("chargeDuration", chargeDuration);
    v.Field("maxDistance", maxDistance);
    v.Field("strengthCharge", strengthCharge);
    v.Field("windUpMaterial", windUpMaterial);
    v.Field("chargeMaterial", chargeMaterial);
    v.Field("visualHP", visualHP);
    v.Field("ai", ai);
    v.Field("freezeHolder", freezeHolder);
    v.Field("chargeWindupVisual", chargeWindupVisual);
    v.Field("raycastToUpdateDangerZone", raycastToUpdateDangerZone);
    v.Field("windupParticles", windupParticles);
}

void AICharge::Start() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    // The first charge's delay changes play: drawn from the enemy's seeded generator.
    cooldown = ai ? Toolkit::RandomExtensions::MinMax(ai->GetRandom(), 0.1f, initCooldown) : initCooldown;
    int groundZone = GetScene().LayerIndex("GroundZone");
    // Clears one bit of a full mask: a layer index of 3 gives 0xFFFFFFF7. A negative index means
    // the scene has no such layer, and the mask keeps every bit.
    layerMask = groundZone >= 0 ? ~(1u << groundZone) : 0xFFFFFFFFu;
    SetStripVisible(false);
    if (AI* enemy = ai.Get()) anim = Engine::HandleOf(enemy->Object().GetComponentInChildren<AiAnim>(true));
}

void AICharge::Update() {
    AI* enemy = ai.Get();
    // The cooldown stands still until the enemy is activated, and again for as long as a charge
    // runs.
    if (!enemy || !enemy->activated || inCharge) return;
    cooldown -= GetTime().DeltaTime();
    if (cooldown <= 0) chargeRoutine = StartRoutine(ChargeRoutine());
}

// A freeze is the mere presence of a FreezeAI component on the holder. The handles are resolved on
// each call, so if the DeathZone goes away the check falls back to the enemy's object.
bool AICharge::IsFrozen() const {
    const Engine::SceneObject* holder = nullptr;
    if (const DeathZone* zone = freezeHolder.Get())
        holder = &zone->Object();
    else if (const AI* enemy = ai.Get())
        holder = &enemy->Object();
    return holder && holder->GetComponent<FreezeAI>() != nullptr;
}

Engine::MaterialId AICharge::FindMaterial(const std::string& name) const {
    Engine::MaterialLibrary* library = AIMaterialsProvider::GetMaterialLibrary();
    // An empty id is also what StopCharge passes to remove the override, so a charge without a
    // material name shows no special material.
    if (!library || name.empty()) return {};
    return library->Find(name);
}

void AICharge::SetStripVisible(bool visible) {
    if (Engine::SceneObject* strip = chargeWindupVisual.Get()) strip->SetActive(visible);
}

void AICharge::SetWindupParticles(bool playing) {
    for (const Engine::ObjectHandle& handle : windupParticles)
        if (Engine::SceneObject* object = handle.Get())
            if (Toolkit::FX* fx = object->GetComponent<Toolkit::FX>()) {
                if (playing)
                    fx->PlayParticles();
                else
                    fx->StopParticles();
            }
}

void AICharge::UpdateDangerZone() {
    AI* enemy = ai.Get();
    if (!enemy) return;
    Engine::Transform& t = enemy->GetTransform();
    float d = maxDistance;
    if (raycastToUpdateDangerZone) {
        Engine::Vector3 forward = t.Forward();
        // The ray starts slightly more than half the enemy's local depth ahead of its position: a
        // z scale of 3.8 puts the origin 2 units forward.
        Engine::Vector3 origin = t.Position() + forward * (t.LocalScale().z / 1.9f);
        float hit = 0;
        // The hit distance counts from the ray's origin, so it is converted to a distance from the
        // enemy. With the origin 2 units ahead, a hit at 5 gives 7, and a hit at 29 gives 31,
        // which is capped to a `maxDistance` of 30.
        if (EnemyRaycast(GetScene(), origin, forward, maxDistance, layerMask, hit))
            d = std::min(maxDistance, Engine::Vector3::Distance(t.Position(), origin + forward * hit));
    }
    dangerLength = d;
    Engine::SceneObject* strip = chargeWindupVisual.Get();
    if (!strip) return;
    Engine::Transform& s = strip->GetTransform();
    float parentScale = s.Parent() ? s.Parent()->LossyScale().z : 1.0f;
    // Local scale is multiplied by the parent's, so the world length is divided by it first: 30
    // units under a parent scaled by 2 become 15. A parent scale of 0 skips the division.
    float length = parentScale != 0 ? d / parentScale : d;
    Engine::Vector3 scale = s.LocalScale();
    s.SetLocalScale({scale.x, scale.y, length});
    // Half the length forward puts the near end of a strip centred on its pivot at the parent's
    // origin: a length of 15 moves it by 7.5. The height is kept.
    s.SetLocalPosition({0, s.LocalPosition().y, length / 2});
}

Engine::Routine AICharge::ChargeRoutine() {
    AI* enemy = ai.Get();
    if (!enemy) co_return;
    // A freeze found here costs a full cooldown, before any visual or movement has been touched.
    if (IsFrozen()) {
        cooldown = initCooldown;
        co_return;
    }
    SetStripVisible(true);
    UpdateDangerZone();
    inCharge = true;
    enemy->StopMove();
    if (AIVisualHP* visual = visualHP.Get()) visual->SetOverrideMaterial(FindMaterial(windUpMaterial));

    // Wind-up: the strip follows the enemy until the dash, unless a freeze breaks the charge.
    bool broken = false;
    SetWindupParticles(true);
    const double windupStart = GetTime().Now();
    while (GetTime().Now() - windupStart < chargeDelay) {
        // Resizing at the end of the frame uses the position and heading the enemy has reached by
        // then.
        co_await Engine::EndOfFrame();
        if (IsFrozen()) {
            // Clearing `inCharge` makes the dash block below be skipped, while `broken` tells
            // StopCharge why.
            inCharge = false;
            broken = true;
            break;
        }
        UpdateDangerZone();
    }
    SetWindupParticles(false);

    if (inCharge) {
        enemy = ai.Get();
        if (!enemy) co_return;
        // A kinematic body does not respond to impulses, so this has to come before
        // AddBodyImpulse.
        enemy->SetBodyKinematic(false);
        enemy->SetBlocked(false);
        if (AIVisualHP* visual = visualHP.Get()) visual->SetOverrideMaterial(FindMaterial(chargeMaterial));
        enemy->AddBodyImpulse(enemy->GetTransform().Forward() * strengthCharge);
        SetStripVisible(false);
        if (AiAnim* a = anim.Get()) a->SpecialAttack();
        const Engine::Vector3 start = enemy->GetTransform().Position();
        // Subtracting the radius lets the body's front edge, not its centre, end at `maxDistance`:
        // 30 with a radius of 0.5 stops the dash at 29.5 from the start. A strip shortened by the
        // raycast does not change this limit.
        const float reach = maxDistance - enemy->GetCollisionRadius();
        float elapsed = 0;
        while (elapsed < chargeDuration &&
               Engine::Vector3::Distance(start, enemy->GetTransform().Position()) < reach) {
            // The dash is timed in physics steps because the impulse moves the body there, so the
            // distance is tested after each step.
            co_await Engine::NextFixedStep();
            elapsed += GetTime().FixedDeltaTime();
            enemy = ai.Get();
            if (!enemy) co_return;
            if (IsFrozen()) {
                inCharge = false;
                broken = true;
                break;
            }
        }
    }
    StopCharge(broken);
}

void AICharge::StopCharge(bool brokenByFreeze) {
    inCharge = false;
    // The next wait is counted from the end of this charge, not from its start.
    cooldown = initCooldown;
    SetStripVisible(false);
    if (AIVisualHP* visual = visualHP.Get()) visual->SetOverrideMaterial({});
    // After a freeze only the charge's own state and visuals are reset; velocity, movement and
    // rotation are left as they are.
    if (brokenByFreeze) return;
    if (AI* enemy = ai.Get()) {
        // Removes what is left of the dash impulse, so the enemy does not slide on when it may
        // move again.
        enemy->SetBodyVelocity(Engine::Vector3::Zero());
        enemy->SetCanMove(true);
        enemy->updateVelocity = true;
        enemy->ResetRotationSpeed();
    }
}

} // namespace Wavecity
