#pragma once
// The enemy agent. It steers its body toward the character with a limited turn rate and an
// accelerating speed, is knocked back and tilted when hit, despawns when it falls too far behind and
// wanders while the character is invisible to enemies. AIManager drives every live enemy from one
// loop per frame and per physics step, so the run can freeze them all with one switch.
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"
#include "gamecore/PickupType.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <string>

namespace Engine {
class Body;
class CapsuleCollider;
class Transform;
} // namespace Engine

namespace Wavecity {

class AIDef;
class Damageable;
class CharacterTarget;

class AI : public CoreBehaviour {
    WAVECITY_COMPONENT(AI)
public:
    // ---- authored
    // Difficulty tier and race (enemy family) matched by the spawner's race bursts.
    int32_t difficulty = 0;
    std::string raceId;
    // Lowest world meant for this enemy (authoring aid; no rule reads it).
    int32_t minWorldIdx = 0;
    // Top speed (units per second) and acceleration, both before SpeedRatio.
    float maxSpeed = 0;
    float acceleration = 0;
    // Knock-back impulse per hit.
    float hitForce = 0;
    // Hit tilt: degrees per point of damage, largest tilt, relaxation in degrees per second.
    float hitLeanAngleBackSpeed = 0;
    float hitLeanAngle = 0;
    float hitLeanAngleMax = 0;
    // Child that is tilted by hits.
    Engine::ObjectHandle leanTransform;
    // The enemy's health; found on the enemy when left empty.
    Engine::ComponentHandle<Damageable> damageable;
    // The physical body that is moved, and the capsule giving the collision radius; found on the
    // enemy (the capsule also among its children) when left empty.
    Engine::ComponentHandle<Engine::Body> body;
    Engine::ComponentHandle<Engine::CapsuleCollider> collider;
    // Visual definition; the core definition's default when empty.
    Engine::AssetRef<AIDef> forceAIDef;
    // What the kill drops (handed to the pickups by the run controller).
    int32_t forcePickupCount = 0;
    float radiusPickupSpawn = 0;
    float pickupDropRate = 0.8f;
    PickupType pickupType = PickupType::PT_XP;
    // Turn rate, degrees per second: the authored one and the current one.
    float initRotationSpeed = 500;
    float rotationSpeed = 500;
    // Longest time a wander direction is held, seconds.
    float randomDirectionDuration = 1;
    // How many further enemies of one spawn call share a spawn point.
    int32_t spawnGroupSizeMax = 0;

    // ---- run time
    // Set by the spawner on the level's final boss: it never despawns by distance.
    bool finalBoss = false;
    float currentSpeed = 0;
    float currentLeanAngle = 0;
    Engine::Vector3 lastHitDir;
    Engine::Vector3 targetVelocity;
    // The physics step must apply targetVelocity.
    bool updateVelocity = false;
    // Becomes true at the first managed update.
    bool activated = false;
    // Layer mask of "Enemy".
    uint32_t layer = 0;
    float aiDisableSqrDist = 0;
    Engine::Vector3 lastRandomDir;
    float nextRandomDirTime = -1;
    // Fixed until the spawner seeds it: an enemy placed by hand behaves the same on every run.
    Toolkit::Random random{1};

    // Debug switch: enemies test a small overlap ahead instead of colliding with each other.
    static inline bool TestOverlap = false;

    // ---- properties
    bool CanMove() const { return canMove; }
    void SetCanMove(bool on) { canMove = on; }
    bool Blocked() const { return blocked; }
    void SetBlocked(bool on) { blocked = on; }
    float SpeedRatio() const { return speedRatio; }
    void SetSpeedRatio(float ratio) { speedRatio = ratio; }
    CharacterTarget* Target() const;

    // ---- operations
    // Registers the enemy with the manager; every creator calls it once the enemy is placed and active.
    void Setup();
    // The enemy's own generator, for every draw that changes play (wander, charge and state timings,
    // split pieces): the spawner seeds it from its own seeded sequence at each spawn, so that a run
    // repeats from its seed and an enemy's draws never depend on what else drew before.
    void SeedRandom(int32_t seed) { random = Toolkit::Random(seed); }
    Toolkit::Random& GetRandom() { return random; }
    // Chases `player` and turns to face it at once.
    void SetTarget(CharacterTarget* player);
    // Stands still on a kinematic body with no turn, until ResumeMove (bosses, charges).
    void StopMove();
    void ResumeMove();
    void SetRotationSpeed(float degreesPerSecond) { rotationSpeed = degreesPerSecond; }
    void ResetRotationSpeed() { rotationSpeed = initRotationSpeed; }
    // The collider's radius in world units (x scale), or the enemy's x scale without a collider.
    float GetCollisionRadius() const;
    // forceAIDef, else the core definition's aiDef.
    const AIDef* GetAIDef();
    // The enemy's health, resolved at creation.
    Damageable* GetDamageable() const;

    // Called by AIManager only.
    void ManagedUpdate();
    void ManagedFixedUpdate();

    // ---- the physical body (dynamic, moved by velocity; kinematic while blocked)
    Engine::Vector3 GetBodyVelocity() const;
    void SetBodyVelocity(const Engine::Vector3& velocity);
    void AddBodyVelocityChange(const Engine::Vector3& delta);
    void AddBodyImpulse(const Engine::Vector3& impulse);
    void SetBodyKinematic(bool kinematic);
    bool IsBodyKinematic() const;

    void VisitFields(Engine::FieldVisitor& v) override;

    ~AI() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnHit(Engine::Transform* from, int32_t damage);
    void OnDie();
    Engine::Vector3 GetRandomDirection();
    // ---- body glue (AIBody.cpp)
    void AttachBody();
    // More than one enemy collider inside the small sphere at `center`.
    bool OverlapAhead(const Engine::Vector3& center) const;
    // Impulses of the frame reach the body at the next physics step, on top of the velocity
    // correction, as a push rather than being corrected away at once.
    void FlushImpulses();

    bool canMove = false;
    bool blocked = false;
    float speedRatio = 1;
    Engine::ComponentHandle<CharacterTarget> target;
    Engine::ObjectHandle targetObject;
    bool bodyKinematic = true;
    Engine::Vector3 fallbackVelocity; // the velocity kept when the enemy has no physical body
    Engine::Vector3 pendingImpulse;
    bool registered = false;
};

} // namespace Wavecity
