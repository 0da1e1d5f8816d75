/*
 * Grows a sphere from the object's position and applies the attack's actions to the bodies its
 * edge reaches. SetAttackDef prepares the layer mask and the aim circle, and UpdateRatio sizes
 * that circle while no wave runs. Attack resets the state of the wave and takes a first step at
 * radius 0; FixedUpdate then drives WaveStep until the full radius is reached, when onDone is
 * raised and the end actions run. The sorted list alreadyHit keeps a body from being hit twice by
 * one wave.
 */
#include "weapons/SpecialWave.h"

#include "enemies/AI.h"
#include "enemies/FreezeAI.h"
#include "enemies/SlowDownAI.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/EngineRandom.h"
#include "weapons/IWaveCollectable.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackSpawned.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Wavecity {

namespace {
constexpr float kTwoPi = 6.2831855f;

// Packs the handle into one sortable number: index 3 with generation 2 becomes 0x0000000300000002.
// The generation keeps a reused index from being taken for the collider that had it before.
uint64_t KeyOf(const Engine::Collider& collider) {
    const Engine::HandleId id = collider.Id();
    return (uint64_t(id.index) << 32) | uint64_t(id.generation);
}

// The authored particle systems of an effect, in the order its copy builds them.
void TemplateSystems(const Toolkit::FX& fx, std::vector<const Toolkit::FXParticles*>& out) {
    out.clear();
    // PlayReleaseFx pairs this list with the copy's systems by position, so a main system without
    // particles must be left out, not listed as an empty entry.
    if (fx.particles.maxParticles > 0) out.push_back(&fx.particles);
    for (const Toolkit::FXParticles& p : fx.particlesArray)
        out.push_back(&p);
}
} // namespace

void SpecialWave::VisitFields(Engine::FieldVisitor& v) {
    v.Field("maxGrowSpeed", maxGrowSpeed);
    v.Field("waveContainer", waveContainer);
    v.Field("def", def);
}

void SpecialWave::Awake() {
    alreadyHit.reserve(kResultsCapacity);
    if (!waveContainer) {
        // The aim circle gets a parent of its own, so that hiding it never stops the wave.
        waveContainer = GetScene().CreateObject("WaveContainer", &Object())->Handle();
    }
    // Comes after the container is made, because the aim circle is created under it.
    if (const SpecialAttackDef* authored = def.Get()) SetAttackDef(authored);
}

Engine::SceneObject& SpecialWave::Container() {
    if (Engine::SceneObject* c = waveContainer.Get()) return *c;
    return Object();
}

float SpecialWave::FullRadius(float ratio) const {
    const SpecialAttackDef* d = def.Get();
    return d ? d->RadiusAt(ratio) : 0;
}

void SpecialWave::SetAttackDef(const SpecialAttackDef* newDef) {
    float scale = 0;
    // The old circle's size is read before it is destroyed and given to the new one, so that a
    // change of attack does not make the circle jump to zero. The first circle starts at 0.
    if (const Engine::SceneObject* circle = aimCircle.Get()) scale = circle->GetTransform().LocalScale().x;
    def = Engine::AssetRef<SpecialAttackDef>(newDef);
    Engine::SceneObject& container = Container();
    for (const Engine::Transform* child : container.GetTransform().Children())
        GetScene().Destroy(&child->Object());
    aimCircle.Reset();
    // A mask of 0 makes WaveStep skip the sweep. It stays 0 when there is no physics world or the
    // layer is unknown; such a wave still grows and ends, but hits nothing.
    layerMask = 0;
    if (!newDef) return;
    if (const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene())) {
        try {
            layerMask = physics->MaskOf({newDef->collisionLayer});
        } catch (const std::invalid_argument&) {
            Engine::Log::ErrorIn(newDef->Id(), "SpecialWave: unknown collision layer \"{}\"",
                                 newDef->collisionLayer);
        }
    }
    if (newDef->wavePrefab) {
        Engine::SceneObject* circle = Toolkit::PoolsManager::InstantiatePrefab(
            newDef->wavePrefab, &container, Engine::Vector3::Zero(), Engine::Quaternion::Identity(), true);
        if (circle) {
            circle->GetTransform().SetLocalScale({scale, scale, scale});
            aimCircle = circle->Handle();
        }
    }
}

void SpecialWave::UpdateRatio(float ratio) {
    if (attacking) return;
    Engine::SceneObject* circle = aimCircle.Get();
    if (!circle) return;
    const float target = FullRadius(ratio);
    float s = circle->GetTransform().LocalScale().x;
    // Growth is limited to maxGrowSpeed units per second, while shrinking is immediate, as after a
    // release has emptied the charge.
    if (s < target)
        s = Engine::Mathf::MoveTowards(s, target, maxGrowSpeed * GetTime().DeltaTime());
    else
        s = target;
    circle->GetTransform().SetLocalScale({s, s, s});
}

void SpecialWave::SetVisible(bool visible) {
    Container().SetActive(visible);
}

// Calling this during a wave starts it over: the radius returns to 0 and bodies already hit can be
// hit again.
void SpecialWave::Attack(float ratio, float damagesMult) {
    const SpecialAttackDef* d = def.Get();
    if (!d) {
        Engine::Log::WarningIn(Object().Path(), "SpecialWave: no attack to release");
        return;
    }
    currentAttackRatio = ratio;
    currentAttackDamagesMult = damagesMult;
    currentAttackRadius = 0;
    attacking = true;
    // Loading refuses a base radius that is not positive; a definition built in code may still have one.
    currentAttackFxRatio = d->fxBaseRadius > 0 ? FullRadius(ratio) / d->fxBaseRadius : 1;
    PlayReleaseFx(currentAttackFxRatio);
    alreadyHit.clear();
    // A full radius of 0 is reached in this very step, so onDone can be raised before Attack
    // returns.
    WaveStep(0);
}

void SpecialWave::PlayReleaseFx(float fxRatio) {
    const SpecialAttackDef* d = def.Get();
    if (!d || !d->fx) return;
    Toolkit::FX* played = Toolkit::FX::TryPlayInstance(d->fx, &Object(), Object().Parent());
    if (!played) return;
    const Engine::SceneObject* source = d->fx->Root().Get();
    const Toolkit::FX* authored = source ? source->GetComponent<Toolkit::FX>() : nullptr;
    if (!authored) return;
    // Sized from the template's own particles, never from the copy's: a pooled copy played again
    // must not grow or shrink from its previous use.
    std::vector<const Toolkit::FXParticles*>& sizes = fxScratch;
    TemplateSystems(*authored, sizes);
    std::vector<Engine::ParticleSystem>& systems = played->MutableParticleSystems();
    // The two lists may differ in length; only the systems present in both are resized.
    const size_t n = std::min(sizes.size(), systems.size());
    for (size_t i = 0; i < n; ++i) {
        Engine::ParticleSettings& s = systems[i].Settings();
        s.sizeMin = sizes[i]->sizeMin * fxRatio;
        s.sizeMax = sizes[i]->sizeMax * fxRatio;
        // Restarted after the sizes are written, so that this playback begins with them.
        systems[i].Stop(true);
        systems[i].Play();
    }
}

bool SpecialWave::WasHit(uint64_t key) const {
    return std::binary_search(alreadyHit.begin(), alreadyHit.end(), key);
}

// Inserts in sorted position, which the binary search in WasHit depends on: with 2, 5 and 9 in the
// list, 7 goes in before 9.
void SpecialWave::MarkHit(uint64_t key) {
    alreadyHit.insert(std::lower_bound(alreadyHit.begin(), alreadyHit.end(), key), key);
}

void SpecialWave::FixedUpdate() {
    if (attacking) WaveStep(GetTime().DeltaTime());
}

void SpecialWave::OnDisable() {
    // A wave whose object is put away (a projectile back in its pool) ends without its end actions.
    attacking = false;
}

void SpecialWave::WaveStep(float deltaTime) {
    const SpecialAttackDef* d = def.Get();
    if (!attacking || !d) return;
    const float previous = currentAttackRadius;
    const float grown = previous + d->growSpeed * currentAttackFxRatio * deltaTime;
    const float full = FullRadius(currentAttackRatio);
    // The last step is cut to the full radius, so neither the sweep nor the ring of end spawns
    // goes beyond it, however long the step was.
    currentAttackRadius = std::min(grown, full);
    // A wave of no size has covered all of itself.
    const float q = full > 0 ? currentAttackRadius / full : 1;

    const Engine::Vector3 center = GetTransform().Position();
    if (const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene()); physics && layerMask) {
        const int n = physics->OverlapSphere(center, currentAttackRadius, layerMask, true, results.data(),
                                             kResultsCapacity);
        for (int i = 0; i < n; ++i) {
            Engine::Collider* collider = results[size_t(i)];
            // Taken before the actions run, so that marking the body afterwards does not need the
            // collider any more.
            const uint64_t key = KeyOf(*collider);
            if (WasHit(key)) continue;
            // Inside the disc already swept: it walked in after the wave passed. Nothing has been swept
            // before the first step, so a body right on the centre is reached then.
            const float distance = Engine::Vector3::Distance(center, collider->GetTransform().Position());
            // The overlap test goes by the collider's shape, this one by its object's position.
            // With a previous radius of 2, a body at 1.5 is skipped, while a wide one centred at 5
            // is hit as soon as its edge is touched. A skipped body is not marked and can still be
            // hit if it gets ahead of the wave.
            if (previous > 0 && !(distance > previous)) continue;
            ApplyHitActions(*collider, q);
            MarkHit(key);
        }
    }

    if (grown >= full) {
        // Cleared before the event, so that listeners find the wave finished; the end actions come
        // after them.
        attacking = false;
        onDone.Raise();
        RunEndActions(currentAttackRadius);
    }
}

void SpecialWave::ApplyHitActions(Engine::Collider& collider, float radiusRatio) {
    const SpecialAttackDef* d = def.Get();
    Engine::SceneObject& object = collider.Object();
    const Engine::Vector3 center = GetTransform().Position();
    for (const SpecialAttackAction& action : d->hitActions) {
        // A limit of 0.5 on a wave of full radius 12 lets the action apply up to and including
        // radius 6; bodies reached further out do not get it.
        if (action.maxRadiusRatio < radiusRatio) continue;
        // A body killed by an earlier action of the list takes no more.
        if (object.IsDestroying()) return;
        switch (action.type) {
        case SpecialAttackActionType::SA_HIT_DAMAGES:
            if (Damageable* damageable = object.GetComponentInParent<Damageable>()) {
                // Truncated, but never below 1: 2.9 deals 2 and 0.4 still deals 1.
                const int32_t damages =
                    std::max(1, Engine::Mathf::TruncToInt(action.value * currentAttackDamagesMult));
                damageable->TakeDamages(damages, &GetTransform(),
                                        damageable->GetTransform().Position() - center, true);
            }
            break;
        case SpecialAttackActionType::SA_HIT_FREEZE:
        case SpecialAttackActionType::SA_HIT_STUN: {
            // Freeze and stun share one path and differ only in this flag, which FreezeNow
            // receives together with the duration and the truncated damage.
            const bool block = action.type == SpecialAttackActionType::SA_HIT_FREEZE;
            object.AddComponent<FreezeAI>()->FreezeNow(action.value, block,
                                                       Engine::Mathf::TruncToInt(action.value2));
            break;
        }
        case SpecialAttackActionType::SA_HIT_SPAWN:
            if (AI* ai = object.GetComponentInParent<AI>(); ai && action.gameObject) {
                Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
                    action.gameObject, &ai->Object(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(),
                    true);
                // With a value of 0 or less no release is scheduled here, and the copy stays on
                // the enemy.
                if (copy && action.value > 0) Toolkit::PoolsManager::DelayReleaseObject(copy, action.value);
            }
            break;
        case SpecialAttackActionType::SA_HIT_PUSH_BACK:
            if (AI* ai = object.GetComponentInParent<AI>()) {
                const Engine::Vector3 away = (ai->GetTransform().Position() - center).Flat();
                const float length = away.Magnitude();
                // The offset is brought to length 1 first, so the push is equally strong at any
                // distance: an offset of 3 and 4 with a value of 10 gives 6 and 8. A body right on
                // the centre has no direction and is not pushed.
                if (length > 1e-5f) ai->AddBodyImpulse(away / length * action.value);
            }
            break;
        case SpecialAttackActionType::SA_HIT_SLOW_DOWN: {
            SlowDownAI* slow = object.GetComponent<SlowDownAI>();
            if (!slow) slow = object.AddComponent<SlowDownAI>();
            slow->SlowNow(action.value, action.value2);
            break;
        }
        case SpecialAttackActionType::SA_HIT_GAME_REWARD: {
            // The interface is searched for among all components of the object, and the first
            // match alone is collected.
            for (size_t c = 0; c < object.ComponentCount(); ++c)
                if (auto* collectable = dynamic_cast<IWaveCollectable*>(object.GetComponentAt(c))) {
                    collectable->CollectByWave();
                    break;
                }
            break;
        }
        // Does nothing on a hit; RunEndActions handles this type.
        case SpecialAttackActionType::SA_END_SPAWN:
            break;
        }
    }
}

void SpecialWave::RunEndActions(float radius) {
    const SpecialAttackDef* d = def.Get();
    if (!d) return;
    const Engine::Vector3 center = GetTransform().Position();
    for (const SpecialAttackAction& action : d->endActions) {
        if (action.type != SpecialAttackActionType::SA_END_SPAWN) continue;
        // Loading refuses a spacing that is not positive; skip one built in code.
        if (!(action.value > 0)) continue;
        // A random start angle turns the whole ring, so the copies do not land at the same angles
        // each time.
        const float start = Toolkit::EngineRandom::MinMax(0.0f, kTwoPi);
        // The circumference divided by the wanted spacing: radius 12 and spacing 10 give 75.4 /
        // 10, so 7 copies. The step below shares the full circle among them, which makes the real
        // gap a little wider than asked.
        const int32_t n = Engine::Mathf::TruncToInt(radius * kTwoPi / action.value);
        // A spacing wider than the circumference gives no copies; leaving here also keeps the step
        // from dividing by zero.
        if (n <= 0 || !action.gameObject) continue;
        const float step = kTwoPi / float(n);
        for (int32_t i = 0; i < n; ++i) {
            const float a = start + step * float(i);
            Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
                action.gameObject, Object().Parent(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(),
                false);
            if (!copy) continue;
            // Placed while inactive, so that the copy does not become active at the spot where it
            // was created.
            copy->GetTransform().SetPosition(center +
                                             Engine::Vector3{radius * std::cos(a), 0, radius * std::sin(a)});
            copy->SetActive(true);
            // A copy with this component gets value2 as its life time and ends itself. Another
            // copy is released after value2 seconds, or gets no timed release when that is 0 or
            // less.
            if (SpecialAttackSpawned* spawned = copy->GetComponent<SpecialAttackSpawned>())
                spawned->Setup(&Object(), action.value2);
            else if (action.value2 > 0)
                Toolkit::PoolsManager::DelayReleaseObject(copy, action.value2);
        }
    }
}

} // namespace Wavecity
