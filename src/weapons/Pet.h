#pragma once
// A small companion of the character: it follows at a distance-dependent speed, teleports back when
// it falls too far behind, and dashes at the nearest enemy to bite it, then waits before the next
// bite. The pet-rage buff makes it faster, more far-sighted and harder-biting.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"
#include "gamecore/defs/PetsDef.h"
#include "stats/IBuffListener.h"

namespace Engine {
class AnimatorComponent;
}

namespace Wavecity {

class AI;
class AimHelper;
class BodyCharacterController;
class BuffsHandler;
class CharacterTarget;

class Pet : public CoreBehaviour, public IBuffListener {
    WAVECITY_COMPONENT(Pet)
public:
    // The pet's body; the one on the pet when empty.
    Engine::ComponentHandle<BodyCharacterController> charac;
    // Float "MoveSpeed" = body speed; optional.
    Engine::ComponentHandle<Engine::AnimatorComponent> anim;
    // An effect on the pet, played while enraged.
    Engine::ObjectHandle buffRageFx;
    float RageRatio = 1;
    Engine::ComponentHandle<CharacterTarget> target;
    // Bite damage; the tuning's attackDamages until a pet weapon or an override sets it.
    float damages = -1;
    double currentAttackStartTime = 0;
    double lastAttackTime = -3.4028235e38;
    Engine::ComponentHandle<AI> currentAttacking;
    // The tuning when the pet is used without a core definition (tests, the shop); the core
    // definition's pets record otherwise.
    PetsDef fallbackDef;

    void Setup(CharacterTarget* player, bool teleport);
    void TeleportNearTarget(bool force, bool random);
    void OverrideDamages(float newDamages) { damages = newDamages; }
    // True when a sphere of radius 1 at `position` touches the ground zone and no obstacle.
    static bool ValidPosition(Engine::Scene& scene, const Engine::Vector3& position);
    // Dashing at an enemy that still exists.
    bool IsDashing() const;
    // The tuning in use.
    const PetsDef& Def();

    void StartBuff(const BuffDef& buff) override;
    void StopBuff(const BuffDef& buff) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void DamageAi(AI& ai);
    void SetVelocity(const Engine::Vector3& velocity);
    Engine::Vector3 Velocity() const;
    void Face(const Engine::Vector3& direction);
    void UnregisterBuffs();

    Engine::ComponentHandle<BuffsHandler> buffsRegisteredOn;
    Engine::ComponentHandle<AimHelper> aimHelper;
    const PetsDef* def = nullptr;
    Engine::Vector3 freeVelocity;
    bool defResolved = false;
};

} // namespace Wavecity
