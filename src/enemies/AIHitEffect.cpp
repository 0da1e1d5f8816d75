/*
 * Reacts to the health component's hit effect event by playing the given effect on the enemy and
 * recolouring the instance straight away. The health ratio at that moment picks both the colour
 * and the material, so the tint follows the enemy's current look.
 */
#include "enemies/AIHitEffect.h"

#include "enemies/AI.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/MaterialMatchAI.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Transform.h"
#include "gamecore/defs/AIDef.h"
#include "health/Damageable.h"
#include "toolkit/fx/FX.h"

namespace Wavecity {

void AIHitEffect::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ai", ai);
    v.Field("damageable", damageable);
}

void AIHitEffect::Start() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    if (!damageable) damageable = Engine::HandleOf(GetComponentInParent<Damageable>(true));
    if (Damageable* health = damageable.Get()) health->onPlayHitFx.Subscribe(this, &AIHitEffect::PlayHitFx);
}

void AIHitEffect::PlayHitFx(Engine::TemplateRef fx) {
    AI* enemy = ai.Get();
    Damageable* health = damageable.Get();
    // The handles are resolved on each hit, so an event that arrives after the enemy or its health
    // is gone plays nothing.
    if (!fx || !enemy || !health) return;
    Engine::SceneObject& enemyObject = enemy->Object();
    Engine::SceneObject* parent = enemyObject.Parent();
    Toolkit::FX* played = Toolkit::FX::TryPlayInstance(fx, &enemyObject, parent);
    if (!played) return;
    // Sizes the effect like the enemy. This comes before the definition check, so it applies to
    // untinted effects too.
    played->GetTransform().SetLocalScale(enemyObject.GetTransform().LocalScale());
    const AIDef* def = enemy->GetAIDef();
    // Without a definition the effect keeps its own colours and `lastColor` keeps its previous
    // value.
    if (!def) return;
    // The cast keeps the division fractional: 25 of 100 gives 0.25. The ratio is not clamped here.
    const float ratio = float(health->CurrentHp()) / def->aiVisualMaxHp;
    lastColor = AIMaterialsProvider::GetAiColor(ratio, *def);
    // Particles take their colour when drawn, so tinting right after the start colours the first
    // burst too.
    for (Engine::ParticleSystem& system : played->MutableParticleSystems())
        system.Settings().startColor = lastColor;
    played->GetComponentsInChildren(emitters, true);
    for (Engine::ParticleEmitter* emitter : emitters) {
        emitter->startColor = lastColor;
        emitter->System().Settings().startColor = lastColor;
    }
    played->GetComponentsInChildren(matches, true);
    if (!matches.empty())
        if (AIMaterialsProvider* provider = AIMaterialsProvider::Instance()) {
            // Looked up once per hit, and only if the effect has marked renderers, then shared by
            // all of them.
            const Engine::MaterialId material = provider->GetMaterial(*def, ratio);
            for (MaterialMatchAI* match : matches)
                match->Apply(material);
        }
}

} // namespace Wavecity
