/*
 * Turns body speed, hits and attacks into animator parameters, and those into a pose of the model.
 * OnHit and SpecialAttack only set triggers; Update writes the speed, consumes the triggers to
 * start timers, then lets Walk, Flash and Squash turn speed and timers into position, rotation,
 * flash and scale. Poses are built from the rest pose taken in Awake, not from the last frame, so
 * errors do not pile up. With a ProceduralMotion, Walk and Flash are left out but Squash still
 * runs.
 */
#include "enemies/AiAnim.h"

#include "enemies/AI.h"
#include "engine/render/AnimatorComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMotion.h"
#include "engine/scene/Transform.h"
#include "health/Damageable.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

void AiAnim::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ai", ai);
    v.Field("animator", animator);
    v.Field("motion", motion);
    v.Field("model", model);
    v.Field("fullSpeed", fullSpeed);
    v.Field("strideLength", strideLength);
    v.Field("bobHeight", bobHeight);
    v.Field("sway", sway);
    v.Field("leanDegrees", leanDegrees);
    v.Field("hitFlashColor", hitFlashColor);
    v.Field("hitFlashDuration", hitFlashDuration);
    v.Field("hitFlashStrength", hitFlashStrength);
    v.Field("hitFlashInterval", hitFlashInterval);
    v.Field("hitSquash", hitSquash);
    v.Field("hitSquashDuration", hitSquashDuration);
    v.Field("attackStretch", attackStretch);
    v.Field("attackStretchDuration", attackStretchDuration);
}

Engine::Animator& AiAnim::Anim() {
    Engine::AnimatorComponent* a = animator.Get();
    // Whoever takes the state to change it may set a trigger: the next frame reads them.
    triggerFired = true;
    return a ? a->State() : anim;
}

const Engine::Animator& AiAnim::Anim() const {
    const Engine::AnimatorComponent* a = animator.Get();
    return a ? a->State() : anim;
}

Engine::Transform* AiAnim::Model() const {
    Engine::SceneObject* o = model.Get();
    return o ? &o->GetTransform() : nullptr;
}

void AiAnim::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    if (!animator) animator = Engine::HandleOf(GetComponentInChildren<Engine::AnimatorComponent>(true));
    if (!motion) motion = Engine::HandleOf(GetComponentInChildren<Engine::ProceduralMotion>(true));
    if (!model) {
        if (Engine::ProceduralMotion* m = motion.Get())
            model = m->Object().Handle();
        else if (GetTransform().ChildCount() > 0)
            model = GetTransform().GetChild(0)->Object().Handle();
    }
    using Engine::AnimatorParamType;
    Engine::Animator& a = Anim();
    if (!a.HasParameter("MoveSpeed")) a.AddParameter("MoveSpeed", AnimatorParamType::Float);
    for (const char* trigger : {"Hit", "SpecialAttack"})
        if (!a.HasParameter(trigger)) a.AddParameter(trigger, AnimatorParamType::Trigger);
    // Must be read before the first Update moves the model, or a bent pose would become the rest
    // pose.
    if (Engine::Transform* t = Model()) {
        restPosition = t->LocalPosition();
        restRotation = leanRotation = t->LocalRotation();
        restScale = t->LocalScale();
    }
}

void AiAnim::Start() {
    AI* enemy = ai.Get();
    if (Damageable* health = enemy ? enemy->GetDamageable() : nullptr)
        health->onHit.Subscribe(this, &AiAnim::OnHit);
    // The motion component flashes its own renderers.
    if (motion) return;
    if (Engine::SceneObject* o = model.Get()) {
        std::vector<Engine::MeshRenderer*> found;
        o->GetComponentsInChildren(found, true);
        renderers.clear();
        renderers.reserve(found.size());
        for (Engine::MeshRenderer* r : found)
            renderers.push_back(Engine::HandleOf(r));
    }
}

void AiAnim::OnHit(Engine::Transform*, int32_t) {
    Anim().SetTrigger("Hit");
}

void AiAnim::SpecialAttack() {
    ++specialAttackCount;
    Anim().SetTrigger("SpecialAttack");
}

void AiAnim::Update() {
    const float dt = GetTime().DeltaTime();
    Engine::AnimatorComponent* component = animator.Get();
    // Reads the state directly: the non-const Anim() would raise triggerFired every frame and make
    // the check below pointless.
    Engine::Animator& a = component ? component->State() : anim;
    AI* enemy = ai.Get();
    if (enemy) {
        const float speed = enemy->GetBodyVelocity().Magnitude();
        // A chase holds its speed: the state is written when the speed really changes.
        if (std::fabs(speed - moveSpeed) > kSpeedStep || (speed == 0 && moveSpeed != 0)) {
            // The separate test for 0 catches a stop from a very low speed. Going from 0.04 to 0
            // is less than kSpeedStep, and without it the model would keep a slight walk.
            moveSpeed = speed;
            a.SetFloat("MoveSpeed", moveSpeed);
        }
    }
    // An animator component advances its own motions.
    if (!component) a.Update(dt);

    // The model's reactions to the triggers of the frame. The component's triggers may also come
    // from events wired in data; the own state's only through this component.
    Engine::ProceduralMotion* m = motion.Get();
    if (component || triggerFired) {
        triggerFired = false;
        if (a.ConsumeTrigger("Hit")) {
            // Every consumed hit restarts the squash, even when hitFlashInterval holds the flash
            // back.
            sinceHit = 0;
            if (m) {
                m->Hit();
            } else if (sinceFlashStart >= hitFlashInterval) {
                // sinceFlashStart begins at a huge value so that the first hit flashes. With an
                // interval of 0.3, a hit 0.1 seconds after a flash began leaves that flash running
                // undisturbed.
                sinceFlash = 0;
                sinceFlashStart = 0;
            }
        }
        if (a.ConsumeTrigger("SpecialAttack")) sinceAttack = 0;
    }

    Engine::Transform* t = Model();
    if (!t) return;
    if (!m) {
        if (enemy) Walk(*enemy, *t, dt);
        sinceFlashStart += dt;
        // The flashShown test gives one more pass after the timer ends, which writes strength 0
        // and clears the flash. With a duration of 0.12 and frames of 0.05, strengths are taken at
        // 0, 0.05 and 0.10, and the fourth frame writes 0.
        if (sinceFlash >= 0 || flashShown > 0) {
            const float strength =
                sinceFlash >= 0 ? Engine::Motion::HitFlash(sinceFlash, hitFlashDuration) * hitFlashStrength
                                : 0;
            if (sinceFlash >= 0 && (sinceFlash += dt) >= hitFlashDuration) sinceFlash = -1;
            Flash(strength);
        }
    }
    if (sinceHit >= 0 || sinceAttack >= 0) Squash(*t, dt);
}

void AiAnim::Walk(const AI& enemy, Engine::Transform& t, float dt) {
    const float full = fullSpeed > 0 ? fullSpeed : enemy.maxSpeed;
    // At speed 3 with a full speed of 6 this is 0.5. A full speed of 0 means no walk rather than a
    // division by zero.
    walkAmount = full > 0 ? std::clamp(moveSpeed / full, 0.0f, 1.0f) : 0.0f;
    // Standing at rest: nothing to move.
    if (walkAmount == 0 && !posed) return;
    if (dt > 0 && strideLength > 0) {
        // The phase counts strides: speed 3, a frame of 0.02 and a stride of 1 add 0.06. Removing
        // the whole part keeps it below 1 even after a long frame, so 2.3 becomes 0.3.
        phase += moveSpeed * dt / strideLength;
        if (phase >= 1) phase -= std::floor(phase);
    }
    // The lean changes only with the speed, which in a chase is mostly steady.
    if (std::fabs(walkAmount - leanAmount) > 0.02f || walkAmount == 0) {
        // Changes of up to 0.02 reuse the last lean; an amount of 0 is let through so that
        // standing does not keep a leftover lean.
        leanAmount = walkAmount;
        leanRotation = restRotation * Engine::Motion::WalkLean(walkAmount, leanDegrees);
    }
    t.SetLocalPositionAndRotation(restPosition + Engine::Motion::WalkBob(phase, walkAmount, bobHeight, sway),
                                  leanRotation);
    // After a stop the pose is written once more with amount 0, then this turns false and later
    // calls return early.
    posed = walkAmount > 0;
}

void AiAnim::Flash(float strength) {
    for (const auto& h : renderers)
        if (Engine::MeshRenderer* r = h.Get()) r->SetFlash(hitFlashColor, strength);
    flashShown = strength;
}

void AiAnim::Squash(Engine::Transform& t, float dt) {
    // Subtracting 1 turns each pulse into an offset from rest size, so a hit and an attack running
    // together can be combined.
    const float squash =
        sinceHit >= 0 ? Engine::Motion::Pulse(sinceHit, hitSquashDuration, hitSquash) - 1 : 0;
    const float stretch =
        sinceAttack >= 0 ? Engine::Motion::Pulse(sinceAttack, attackStretchDuration, attackStretch) - 1 : 0;
    if (sinceHit >= 0 && (sinceHit += dt) >= hitSquashDuration) sinceHit = -1;
    if (sinceAttack >= 0 && (sinceAttack += dt) >= attackStretchDuration) sinceAttack = -1;
    // Writes the exact rest scale when the last reaction ends, because Update stops calling this
    // until the next trigger.
    if (sinceHit < 0 && sinceAttack < 0) {
        currentSquash = 1;
        t.SetLocalScale(restScale);
        return;
    }
    // Flattened and widened by a hit; drawn out forward, and a little lower, by an attack.
    currentSquash = 1 - squash - stretch * 0.3f;
    // A squash of 0.2 alone gives height 0.8 and width and depth 1.1. A stretch of 0.3 alone gives
    // height 0.91 and depth 1.3.
    t.SetLocalScale({restScale.x * (1 + squash * 0.5f), restScale.y * currentSquash,
                     restScale.z * (1 + squash * 0.5f + stretch)});
}

} // namespace Wavecity
