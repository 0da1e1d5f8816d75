#pragma once
// The character's special attack: it charges from play time and kills up to the attack's maximum,
// sizes the wave's aim circle by the charge, and releases the wave: the equipped attack when the
// player asks (TryAttack), or any attack at any charge (the revive blast).
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

namespace Wavecity {

class AI;
class SpecialAttackDef;
class SpecialAttackInput;
class SpecialWave;

class SpecialAttackHandler : public CoreBehaviour {
    WAVECITY_COMPONENT(SpecialAttackHandler)
public:
    // The wave; the first one on this object or below when empty.
    Engine::ComponentHandle<SpecialWave> specialWave;
    // Raised with the charge ratio at every release.
    Engine::Event<float> onSpecialAttack;
    float CurrentPoints = 0;
    // The charge reads as full.
    bool ForceAtMax = false;
    float DamagesRatio = 1;
    // Per-second charging on. Its input component (added with the handler) keeps it on exactly while
    // the run is being played; Go and Stop serve a handler without one.
    bool started = false;
    Engine::AssetRef<SpecialAttackDef> mainAttackDef;
    Engine::AssetRef<SpecialAttackDef> currentAttackDef;

    void SetAttackDef(const SpecialAttackDef* def);
    // Per-second charging on / off.
    void Go() { started = true; }
    void Stop() { started = false; }
    // Releases the equipped attack at the current charge (nothing without one or while a wave runs).
    void TryAttack();
    void Attack(float ratio, float damageMult, const SpecialAttackDef* attackDef);
    void OnKill(AI& ai);
    void SetVisible(bool visible);
    void AddPoints(float points);

    float ReadyRatio() const;
    // Fully charged: the player may release it.
    bool IsCharged() const { return ReadyRatio() >= 1; }
    bool IsWaveRunning() const;
    SpecialWave* Wave() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::ComponentHandle<SpecialAttackInput> input;
};

} // namespace Wavecity
