/*
 * Keeps the charge of a special attack and passes it on to the wave. Points come in through
 * AddPoints, from Update and from OnKill; ReadyRatio turns them into a ratio, which Update sends
 * to the wave each frame and TryAttack uses for the release. Attack spends the whole charge
 * whatever the ratio was. While a wave runs no points are gained, so the next charge starts from
 * zero once it ends.
 */
#include "weapons/SpecialAttackHandler.h"

#include "enemies/AI.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackInput.h"
#include "weapons/SpecialWave.h"

namespace Wavecity {

void SpecialAttackHandler::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("specialWave", specialWave);
    v.Field("ForceAtMax", ForceAtMax);
    v.Field("mainAttackDef", mainAttackDef);
}

void SpecialAttackHandler::Awake() {
    if (!specialWave) specialWave = Engine::HandleOf(GetComponentInChildren<SpecialWave>(true));
    // The player's release, and the switch of per-second charging, come with the handler.
    SpecialAttackInput* in = GetComponent<SpecialAttackInput>();
    if (!in) in = Object().AddComponent<SpecialAttackInput>();
    input = Engine::HandleOf(in);
    // Has to follow the lookup of the wave, since SetAttackDef passes the definition on only to a
    // wave that is already known.
    if (const SpecialAttackDef* authored = mainAttackDef.Get()) SetAttackDef(authored);
}

SpecialWave* SpecialAttackHandler::Wave() const {
    return specialWave.Get();
}

bool SpecialAttackHandler::IsWaveRunning() const {
    const SpecialWave* wave = specialWave.Get();
    return wave && wave->Attacking();
}

void SpecialAttackHandler::SetAttackDef(const SpecialAttackDef* def) {
    mainAttackDef = Engine::AssetRef<SpecialAttackDef>(def);
    if (SpecialWave* wave = specialWave.Get()) wave->SetAttackDef(def);
}

float SpecialAttackHandler::ReadyRatio() const {
    if (ForceAtMax) return 1;
    const SpecialAttackDef* def = mainAttackDef.Get();
    if (!def) return 0;
    // Loading refuses a maximum that is not positive; one built in code reads as full.
    if (!(def->pointsMax > 0)) return 1;
    // 25 points of a maximum of 100 read as 0.25.
    return CurrentPoints / def->pointsMax;
}

void SpecialAttackHandler::AddPoints(float points) {
    if (IsWaveRunning()) return;
    const SpecialAttackDef* def = mainAttackDef.Get();
    // Without a definition the maximum is 0, so the clamp also empties points left from before.
    const float max = def ? def->pointsMax : 0;
    CurrentPoints = Engine::Mathf::Clamp(CurrentPoints + points, 0.0f, max);
}

void SpecialAttackHandler::Update() {
    const SpecialAttackDef* def = mainAttackDef.Get();
    if (!def) return;
    // Overwrites the flag each frame, so with an input component a call to Go or Stop lasts only
    // until the next update.
    if (const SpecialAttackInput* in = input.Get()) started = in->IsRunPlaying();
    if (started) AddPoints(def->pointsPerSec * GetTime().DeltaTime());
    if (SpecialWave* wave = specialWave.Get()) wave->UpdateRatio(ReadyRatio());
}

void SpecialAttackHandler::OnKill(AI& ai) {
    const SpecialAttackDef* def = mainAttackDef.Get();
    if (!def || IsWaveRunning()) return;
    const Damageable* damageable = ai.GetDamageable();
    if (!damageable) return;
    // With 0.5 points per HP, an enemy that started with 40 HP is worth 20 points, however much
    // damage the last hit did.
    AddPoints(def->pointsPerKillHp * float(damageable->InitHp()));
}

void SpecialAttackHandler::Attack(float ratio, float damageMult, const SpecialAttackDef* attackDef) {
    currentAttackDef = Engine::AssetRef<SpecialAttackDef>(attackDef);
    if (SpecialWave* wave = specialWave.Get()) {
        // Setting a definition rebuilds the wave's aim circle, so it is done only when the attack
        // differs from the one the wave holds.
        if (wave->def.Get() != attackDef) wave->SetAttackDef(attackDef);
        wave->Attack(ratio, damageMult);
    }
    onSpecialAttack.Raise(ratio);
    // Cleared after the event, so its listeners can still read the points being spent.
    CurrentPoints = 0;
}

void SpecialAttackHandler::TryAttack() {
    const SpecialAttackDef* def = mainAttackDef.Get();
    // A second release while the wave runs would sweep the same bodies again.
    if (!def || IsWaveRunning()) return;
    const float ratio = ReadyRatio();
    // A partial charge is enough here; the demand for a full one is made in
    // SpecialAttackInput::Release.
    if (ratio >= 0) Attack(ratio, DamagesRatio, def);
}

void SpecialAttackHandler::SetVisible(bool visible) {
    if (SpecialWave* wave = specialWave.Get()) wave->SetVisible(visible);
}

} // namespace Wavecity
