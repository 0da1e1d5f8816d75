/*
 * Drives a companion that trails a player and dashes at enemies; Setup has to supply the player,
 * since Update does nothing without a target. Each Update may pick an enemy through the player's
 * AimHelper, then either advances the dash or follows, steering through SetVelocity. That velocity
 * goes to the character body if there is one, and otherwise Update moves the transform itself.
 * RageRatio, changed by buff events from the player's handler, scales the dash, the bite and the
 * follow speed.
 */
#include "weapons/Pet.h"

#include "enemies/AI.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/AnimatorComponent.h"
#include "engine/scene/Scene.h"
#include "gamecore/BodyCharacterController.h"
#include "gamecore/CoreDef.h"
#include "health/CharacterTarget.h"
#include "health/Damageable.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "toolkit/fx/FX.h"
#include "toolkit/random/EngineRandom.h"
#include "weapons/AimHelper.h"

#include <cmath>
#include <stdexcept>

namespace Wavecity {

void Pet::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("charac", charac);
    v.Field("anim", anim);
    v.Field("buffRageFx", buffRageFx);
    v.Field("damages", damages);
    v.Field("fallbackDef", fallbackDef);
}

void Pet::Awake() {
    if (!charac) charac = Engine::HandleOf(GetComponent<BodyCharacterController>());
    if (!anim) anim = Engine::HandleOf(GetComponentInChildren<Engine::AnimatorComponent>(true));
}

// The core definition is looked up once and its pets record is kept by pointer. If none is found
// on that first call, fallbackDef stays in use for the life of this component.
const PetsDef& Pet::Def() {
    if (!defResolved) {
        defResolved = true;
        if (const CoreDef* core = GetCoreDef()) def = &core->pets;
    }
    return def ? *def : fallbackDef;
}

bool Pet::IsDashing() const {
    return currentAttacking.Get() != nullptr;
}

// The old registration is dropped first, so that the pet does not listen to two players' buffs. A
// null player leaves it without a target.
void Pet::Setup(CharacterTarget* player, bool teleport) {
    UnregisterBuffs();
    target = Engine::HandleOf(player);
    aimHelper.Reset();
    // Only a negative value takes the tuning's damage, so an OverrideDamages made before Setup
    // survives it.
    if (damages < 0) damages = float(Def().attackDamages);
    if (player)
        if (BuffsHandler* buffs = player->Buffs()) {
            buffs->RegisterListener(this);
            buffsRegisteredOn = Engine::HandleOf(buffs);
        }
    if (teleport) TeleportNearTarget(true, false);
}

void Pet::UnregisterBuffs() {
    if (BuffsHandler* buffs = buffsRegisteredOn.Get()) buffs->UnRegisterListener(this);
    buffsRegisteredOn.Reset();
}

void Pet::OnDestroy() {
    UnregisterBuffs();
}

// One hit is enough to answer either question, hence the single-slot buffer. A scene without
// physics, or an invalid_argument thrown by the queries, counts as an invalid position.
bool Pet::ValidPosition(Engine::Scene& scene, const Engine::Vector3& position) {
    const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(scene);
    if (!physics) return false;
    Engine::Collider* hit[1];
    try {
        const bool onGround =
            physics->OverlapSphere(position, 1, physics->MaskOf({"GroundZone"}), true, hit, 1) > 0;
        return onGround &&
               physics->OverlapSphere(position, 1, physics->MaskOf({"Default"}), false, hit, 1) == 0;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void Pet::TeleportNearTarget(bool force, bool random) {
    const CharacterTarget* player = target.Get();
    if (!player) return;
    const Engine::Transform& t = player->GetTransform();
    Engine::Vector3 point = t.Position() - t.Forward() * Def().teleportDist;
    if (!force && !ValidPosition(GetScene(), point)) return;
    if (random) {
        // A point inside a circle of radius 2, uniformly over its area.
        const float angle = Toolkit::EngineRandom::MinMax(0.0f, 6.2831855f);
        // The square root keeps points from crowding the centre: a draw of 0.25 gives r = 1, so a
        // quarter of the draws land in the inner circle that holds a quarter of the area.
        const float r = 2 * std::sqrt(Toolkit::EngineRandom::MinMax(0.0f, 1.0f));
        point.x += r * std::cos(angle);
        point.z += r * std::sin(angle);
    }
    GetTransform().SetPosition(point);
    SetVelocity(Engine::Vector3::Zero());
}

void Pet::SetVelocity(const Engine::Vector3& velocity) {
    if (BodyCharacterController* body = charac.Get())
        body->SetVelocity(velocity);
    else
        freeVelocity = velocity;
}

Engine::Vector3 Pet::Velocity() const {
    if (const BodyCharacterController* body = charac.Get()) return body->requestVelocity;
    return freeVelocity;
}

void Pet::Face(const Engine::Vector3& direction) {
    const Engine::Vector3 flat = direction.Flat();
    if (flat.SqrMagnitude() > 1e-10f)
        GetTransform().SetRotation(Engine::Quaternion::LookRotation(flat, Engine::Vector3::Up()));
}

void Pet::DamageAi(AI& ai) {
    Damageable* damageable = ai.GetDamageable();
    if (!damageable) return;
    // The product is cut to a whole number: 5 damages at a ratio of 1.5 make 7.5, so 7 are dealt.
    damageable->TakeDamages(Engine::Mathf::TruncToInt(damages * RageRatio), &GetTransform(), false);
    lastAttackTime = GetTime().Now();
}

void Pet::Update() {
    CharacterTarget* player = target.Get();
    if (!player) return;
    const PetsDef& d = Def();
    const double now = GetTime().Now();
    const Engine::Vector3 position = GetTransform().Position();
    const Engine::Vector3 playerPosition = player->GetTransform().Position();
    // Rage shortens the wait: a delay of 1 second lasts 0.5 at a ratio of 2.
    const bool waiting = now - lastAttackTime < double(d.attackDelay / RageRatio);

    if (!IsDashing() && !waiting) {
        if (!aimHelper) aimHelper = Engine::HandleOf(player->GetComponentInChildren<AimHelper>(true));
        if (const AimHelper* helper = aimHelper.Get()) {
            const float radius = d.attackAimRadius * RageRatio;
            AI* found = helper->GetNearestAI(position, radius);
            if (!found) found = helper->GetNearestAI(playerPosition, radius);
            if (found) {
                currentAttacking = Engine::HandleOf(found);
                currentAttackStartTime = now;
            }
        }
    }

    // Tests the stored id, not IsDashing, so that a dash whose enemy has vanished still gets here
    // and is cleared.
    if (!currentAttacking.Id().IsNull()) {
        AI* enemy = currentAttacking.Get();
        if (!enemy || enemy->Object().IsDestroying() ||
            now - currentAttackStartTime > double(d.attackDuration)) {
            // The dash ends: its enemy is gone, or it took too long.
            currentAttacking.Reset();
        } else {
            const Engine::Vector3 toEnemy = enemy->GetTransform().Position() - position;
            const float distance = toEnemy.Magnitude();
            // Distance runs between the two positions, so the enemy's own radius extends the
            // reach. A bite zeroes the velocity, and as neither branch sets one during the wait,
            // the pet stands still until it is over.
            if (distance < d.attackRadius + enemy->GetCollisionRadius()) {
                DamageAi(*enemy);
                currentAttacking.Reset();
                SetVelocity(Engine::Vector3::Zero());
            } else {
                SetVelocity(toEnemy / distance * (d.attackSpeed * RageRatio));
            }
            Face(toEnemy);
        }
    } else if (!waiting) {
        const Engine::Vector3 toPlayer = (playerPosition - position).Flat();
        const float a = toPlayer.Magnitude();
        if (a > d.minDist) {
            const float band = d.maxDist - d.minDist;
            // Speed rises linearly from minDist to maxDist: with 2 and 6, a distance of 4 gives
            // half of maxSpeed. The clamp comes before the ratio, so rage can exceed maxSpeed.
            const float b = (band != 0 ? Engine::Mathf::Clamp01((a - d.minDist) / band) : 0) * RageRatio;
            SetVelocity(toPlayer / a * (b * d.maxSpeed));
            // A successful jump zeroes the velocity just set; if the spot is invalid, the pet
            // keeps running and can try again on the next Update.
            if (a > d.maxDistTeleport) TeleportNearTarget(false, false);
        } else {
            SetVelocity(Engine::Vector3::Zero());
        }
        Face(toPlayer);
    }

    // Without a body of its own the pet walks by itself.
    if (!charac) GetTransform().Translate(freeVelocity * GetTime().DeltaTime());
    if (Engine::AnimatorComponent* a = anim.Get()) a->SetFloat("MoveSpeed", Velocity().Magnitude());
}

void Pet::StartBuff(const BuffDef& buff) {
    if (buff.type != BuffType::BUFF_PET_RAGE) return;
    // The value replaces the ratio instead of multiplying it, so rage buffs do not stack.
    RageRatio = buff.value;
    if (Engine::SceneObject* fx = buffRageFx.Get())
        if (Toolkit::FX* effect = fx->GetComponent<Toolkit::FX>()) effect->PlayParticles();
}

void Pet::StopBuff(const BuffDef& buff) {
    if (buff.type != BuffType::BUFF_PET_RAGE) return;
    RageRatio = 1;
    if (Engine::SceneObject* fx = buffRageFx.Get())
        if (Toolkit::FX* effect = fx->GetComponent<Toolkit::FX>()) effect->StopParticles();
}

} // namespace Wavecity
