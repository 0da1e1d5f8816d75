/*
 * Moves an enemy in two halves: the frame step picks a facing and a wanted velocity, and the
 * physics step turns that velocity into a change on the body. Awake prepares health, limits and a
 * kinematic body; Setup then enters the enemy in AIManager, and SetTarget gives it someone to
 * chase. Without a target the frame step returns at once, so the enemy is never activated and its
 * velocity is never corrected. Hits act beside the steering, through an impulse and a tilt that
 * the frame step relaxes.
 */
#include "enemies/AI.h"

#include "enemies/AIManager.h"
#include "enemies/AiKillSounds.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/AIDef.h"
#include "gamecore/defs/AiSpawningDef.h"
#include "health/CharacterTarget.h"
#include "health/Damageable.h"
#include "toolkit/random/RandomExtensions.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

namespace {
// Turns `current` toward `target` by at most `maxRadians`, keeping the length of `current`.
Engine::Vector3 RotateTowards(const Engine::Vector3& current, const Engine::Vector3& target,
                              float maxRadians) {
    float currentLength = current.Magnitude();
    float targetLength = target.Magnitude();
    // A zero vector has no direction to turn to or from, as when the character is straight above
    // and the flattened steering is zero: the facing is kept.
    if (currentLength <= Engine::kEpsilon || targetLength <= Engine::kEpsilon) return current;
    Engine::Vector3 from = current / currentLength;
    Engine::Vector3 to = target / targetLength;
    float cosAngle = std::clamp(Engine::Vector3::Dot(from, to), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    // Within reach the result lands exactly on the target direction, so the turn never overshoots
    // and the division by a tiny axis length is avoided.
    if (angle <= maxRadians || angle <= 1e-6f) return to * currentLength;
    Engine::Vector3 axis = Engine::Vector3::Cross(from, to);
    if (axis.SqrMagnitude() <= 1e-12f) axis = Engine::Vector3::Up(); // opposite directions: turn about up
    axis = axis.Normalized();
    // Rodrigues' rotation of `from` about `axis` by maxRadians.
    float c = std::cos(maxRadians), s = std::sin(maxRadians);
    Engine::Vector3 rotated = from * c + Engine::Vector3::Cross(axis, from) * s +
                              axis * (Engine::Vector3::Dot(axis, from) * (1 - c));
    return rotated * currentLength;
}
} // namespace

void AI::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("difficulty", difficulty, Engine::FieldRule::AtLeast(0));
    v.Field("raceId", raceId, Engine::FieldRule::Defines("race"));
    v.Field("minWorldIdx", minWorldIdx);
    v.Field("maxSpeed", maxSpeed);
    v.Field("acceleration", acceleration);
    v.Field("hitForce", hitForce);
    v.Field("hitLeanAngleBackSpeed", hitLeanAngleBackSpeed);
    v.Field("hitLeanAngle", hitLeanAngle);
    v.Field("hitLeanAngleMax", hitLeanAngleMax);
    v.Field("leanTransform", leanTransform);
    v.Field("damageable", damageable);
    v.Field("body", body);
    v.Field("collider", collider);
    v.Field("forceAIDef", forceAIDef);
    v.Field("forcePickupCount", forcePickupCount, Engine::FieldRule::Range(0, 100));
    v.Field("radiusPickupSpawn", radiusPickupSpawn, Engine::FieldRule::AtLeast(0));
    v.Field("pickupDropRate", pickupDropRate, Engine::FieldRule::Range(0, 1));
    v.Field("pickupType", pickupType);
    v.Field("initRotationSpeed", initRotationSpeed);
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("randomDirectionDuration", randomDirectionDuration);
    v.Field("spawnGroupSizeMax", spawnGroupSizeMax, Engine::FieldRule::Range(0, 1000));
}

void AI::Awake() {
    int enemyLayer = GetScene().LayerIndex("Enemy");
    // A bit mask, not an index: layer 8 gives 256, and a scene without the layer gives 0, which
    // matches nothing.
    layer = enemyLayer >= 0 ? (1u << enemyLayer) : 0u;
    currentSpeed = 0;
    if (!damageable) damageable = Engine::HandleOf(GetComponent<Damageable>());
    if (Damageable* d = damageable.Get()) {
        d->onHit.Subscribe(this, &AI::OnHit);
        d->onDie.Subscribe(this, &AI::OnDie);
    }
    float destroyDist = 0;
    if (const CoreDef* core = GetCoreDef()) destroyDist = core->aiSpawningDef.destroyDist;
    aiDisableSqrDist = destroyDist * destroyDist;
    activated = false;
    AttachBody();
    // The body stays fixed until the first managed update that has a target, or until ResumeMove.
    SetBodyKinematic(true);
    rotationSpeed = initRotationSpeed;
}

// Clearing the flag keeps the destructor, which runs later, from unregistering a second time.
void AI::OnDestroy() {
    if (registered)
        if (AIManager* manager = AIManager::Instance()) manager->UnRegister(this);
    registered = false;
}

// An enemy set up but never woken (a split piece cleared before it appeared) gets no OnDestroy: it
// leaves the registry here instead.
AI::~AI() {
    if (registered)
        if (AIManager* manager = AIManager::Instance()) manager->UnRegister(this);
}

CharacterTarget* AI::Target() const {
    return target.Get();
}

Damageable* AI::GetDamageable() const {
    if (Damageable* health = damageable.Get()) return health;
    // Serves callers that come before Awake has filled the handle; a component not yet on an
    // object gives null.
    return IsAttached() ? GetComponent<Damageable>() : nullptr;
}

void AI::Setup() {
    AIManager* manager = AIManager::Instance();
    if (!manager) {
        Engine::Log::ErrorIn(Object().Path(), "No AIManager in the scene: the enemy stays still");
        return;
    }
    manager->Register(this);
    registered = true;
}

void AI::SetTarget(CharacterTarget* player) {
    target = Engine::HandleOf(player);
    if (!player) return;
    Engine::Vector3 forward = player->GetTransform().Position() - GetTransform().Position();
    GetTransform().SetForward(forward);
}

// Dropping updateVelocity keeps the physics step from putting targetVelocity back. currentSpeed is
// not reset, so ResumeMove carries on from the speed held before the stop.
void AI::StopMove() {
    updateVelocity = false;
    canMove = false;
    blocked = true;
    SetBodyVelocity(Engine::Vector3::Zero());
    SetBodyKinematic(true);
    rotationSpeed = 0;
}

void AI::ResumeMove() {
    canMove = true;
    blocked = false;
    updateVelocity = true;
    SetBodyKinematic(false);
    rotationSpeed = initRotationSpeed;
}

const AIDef* AI::GetAIDef() {
    if (forceAIDef) return forceAIDef.Get();
    if (const CoreDef* core = GetCoreDef()) return core->aiDef.Get();
    return nullptr;
}

void AI::ManagedUpdate() {
    CharacterTarget* player = target.Get();
    if (!player) return;
    if (Object().IsDestroying()) return;
    Engine::Transform& transform = GetTransform();
    Engine::Vector3 position = transform.Position();
    Engine::Vector3 d = player->GetTransform().Position() - position;

    // Squared lengths are compared, height included. With a destroyDist of 30 the limit is 900: an
    // enemy 24 and 18 units off along x and z is at exactly 900 and stays.
    if (!finalBoss && d.SqrMagnitude() > aiDisableSqrDist) {
        // Left far behind: dropped without counting as a kill.
        if (Damageable* health = damageable.Get())
            health->ForceDestroy(true);
        else
            Object().Destroy();
        return;
    }

    // Releases the body Awake left kinematic, unless the enemy was blocked in the meantime, and
    // opens the velocity correction in ManagedFixedUpdate.
    if (!activated) {
        activated = true;
        SetBodyKinematic(blocked);
    }

    Engine::Vector3 steering =
        player->IsVisibleForEnemies() ? Engine::Vector3(d.x, 0, d.z) : GetRandomDirection();

    const float dt = GetTime().DeltaTime();
    // The factor turns degrees into radians. At 500 degrees per second and 60 frames per second a
    // frame turns at most about 8.3 degrees.
    Engine::Vector3 forward = RotateTowards(transform.Forward(), steering, rotationSpeed * 0.017453292f * dt);
    transform.SetRotation(Engine::Quaternion::LookRotation(forward));

    // canMove starts false: until SetCanMove or ResumeMove turns it on, the enemy faces its target
    // but gains no speed.
    if (canMove) {
        if (TestOverlap && OverlapAhead(position + forward * 0.5f)) {
            // Another enemy stands just ahead: hold this frame's speed.
        } else {
            // The ratio scales both the gain and the cap, so the time to top speed stays the same:
            // maxSpeed 4 and acceleration 8 take half a second at ratio 1 (to 4) and at 0.5 (to
            // 2).
            currentSpeed =
                std::clamp(currentSpeed + acceleration * dt * speedRatio, 0.0f, speedRatio * maxSpeed);
            targetVelocity = forward * currentSpeed;
            // Measured against the body's real velocity, so a push or a collision calls for a
            // correction too, even at constant speed.
            if ((targetVelocity - GetBodyVelocity()).SqrMagnitude() >= 9.9999994e-11f) updateVelocity = true;
        }
    }

    if (currentLeanAngle > 0) {
        // Stopping at 0 and still writing the rotation below leaves the child exactly upright on
        // the last step.
        currentLeanAngle = std::max(currentLeanAngle - hitLeanAngleBackSpeed * dt, 0.0f);
        if (Engine::SceneObject* lean = leanTransform.Get())
            lean->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(-currentLeanAngle, 0, 0));
    }
}

void AI::ManagedFixedUpdate() {
    if (activated && updateVelocity) AddBodyVelocityChange(targetVelocity - GetBodyVelocity());
    FlushImpulses();
}

Engine::Vector3 AI::GetRandomDirection() {
    float now = float(GetTime().Now());
    // A negative time means nothing has been drawn yet. The draws below come from the enemy's own
    // generator, so changing their number or order changes seeded runs.
    if (nextRandomDirTime < 0 || nextRandomDirTime <= now) {
        // A point uniformly in the unit disc.
        float angle = Toolkit::RandomExtensions::MinMax(random, 0.0f, 6.2831855f);
        // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, whose
        // circle holds a quarter of the disc.
        float radius = std::sqrt(Toolkit::RandomExtensions::MinMax(random, 0.0f, 1.0f));
        lastRandomDir = Engine::Vector3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
        nextRandomDirTime = now + Toolkit::RandomExtensions::MinMax(random, randomDirectionDuration / 2,
                                                                    randomDirectionDuration);
    }
    return lastRandomDir;
}

void AI::OnHit(Engine::Transform* from, int32_t damage) {
    if (!from) return;
    Engine::Vector3 dir = GetTransform().Position() - from->Position();
    float length = dir.Magnitude();
    dir = length > 1e-5f ? dir / length : Engine::Vector3::Zero();
    // Flattened after normalizing, so a steep hit pushes less: direction (0.6, 0.8, 0) keeps 0.6
    // of hitForce. An attacker on the same spot gives no push, but the tilt still grows.
    lastHitDir = Engine::Vector3(dir.x, 0, dir.z);
    AddBodyImpulse(lastHitDir * hitForce);
    // Tilts add up to the cap: at 5 degrees per point and a cap of 20, two quick hits of 3 give
    // 15, then 20.
    currentLeanAngle = std::clamp(currentLeanAngle + hitLeanAngle * float(damage), 0.0f, hitLeanAngleMax);
}

void AI::OnDie() {
    if (AiKillSounds* sounds = AiKillSounds::Instance()) sounds->NotifyKill(GetTransform());
}

} // namespace Wavecity
