#include "enemies/AIInvincible.h"

#include "enemies/AI.h"
#include "player/Damageable.h"
#include "toolkit/random/EngineRandom.h"

namespace Wavecity {

AIInvincible::AIInvincible(const AIInvincible& o)
    : Engine::Component(o), ai(o.ai), mesh(o.mesh), bonusRandomTimeFirstState(o.bonusRandomTimeFirstState),
      defaultState(o.defaultState), invicibleState(o.invicibleState) {}

void AIInvincible::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ai", ai);
    v.Field("mesh", mesh);
    v.Field("bonusRandomTimeFirstState", bonusRandomTimeFirstState);
    v.Field("defaultState", defaultState);
    v.Field("invicibleState", invicibleState);
}

void AIInvincible::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    // Made current first so that entering the default state hides the invincible state's extra.
    current = &invicibleState;
    EnterState(defaultState);
    nextStateTime += Toolkit::EngineRandom::MinMax(0.0f, bonusRandomTimeFirstState);
}

void AIInvincible::EnterState(AIInvincibleState& state) {
    if (current)
        if (Engine::SceneObject* extra = current->toActivateWhileInState.Get()) extra->SetActive(false);
    current = &state;
    AI* enemy = ai.Get();
    if (enemy) enemy->SetSpeedRatio(state.speedRatio);
    nextStateTime = float(GetTime().Now()) +
                    Toolkit::EngineRandom::MinMax(state.durationMinMax.x, state.durationMinMax.y);
    if (!state.mesh.empty()) currentMesh = state.mesh;
    if (enemy)
        if (Damageable* health = enemy->GetDamageable()) health->DamagesRatio = state.takeDamagesRatio;
    if (Engine::SceneObject* extra = state.toActivateWhileInState.Get()) extra->SetActive(true);
}

void AIInvincible::Update() {
    AI* enemy = ai.Get();
    if (!enemy || !enemy->activated) return;
    if (nextStateTime < float(GetTime().Now())) EnterState(IsInvincible() ? defaultState : invicibleState);
}

} // namespace Wavecity
