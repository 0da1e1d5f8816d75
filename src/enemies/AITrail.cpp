/*
 * Copies the scale and colour shown by AIVisualHP into a TrailRenderer while the enemy lives.
 * Start fills empty handles and subscribes to the health's onDestroy. That event switches the
 * component to an orphaned state, in which Update only waits out fadeDuration and then destroys
 * this object.
 */
#include "enemies/AITrail.h"

#include "enemies/AIVisualHP.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "health/Damageable.h"

namespace Wavecity {

void AITrail::VisitFields(Engine::FieldVisitor& v) {
    v.Field("visualHP", visualHP);
    v.Field("trailRenderer", trailRenderer);
    v.Field("damageable", damageable);
    v.Field("timeTrailScaleMultiplier", timeTrailScaleMultiplier);
    v.Field("startWidthTrail", startWidthTrail);
    v.Field("fadeDuration", fadeDuration);
}

const Engine::Trail& AITrail::GetTrail() const {
    const Engine::TrailRenderer* r = trailRenderer.Get();
    return r ? r->GetTrail() : none;
}

void AITrail::Start() {
    if (!trailRenderer) trailRenderer = Engine::HandleOf(GetComponentInChildren<Engine::TrailRenderer>(true));
    if (!damageable) damageable = Engine::HandleOf(GetComponentInParent<Damageable>(true));
    if (Damageable* health = damageable.Get()) health->onDestroy.Subscribe(this, &AITrail::OnOwnerDestroyed);
    // Kept as a fixed base: Update multiplies it by the scale, so writing the renderer's width
    // does not compound from frame to frame.
    if (const Engine::TrailRenderer* r = trailRenderer.Get()) startWidthTrail = r->width;
}

void AITrail::Update() {
    Engine::TrailRenderer* r = trailRenderer.Get();
    if (orphaned) {
        if (float(GetTime().Now()) - orphanedAt > fadeDuration) Object().Destroy();
        return;
    }
    // Comes after the orphan branch, so the object is still destroyed on time without a renderer.
    if (!r) return;
    if (AIVisualHP* visual = visualHP.Get()) {
        const Engine::Vector3& scale = visual->GetTransform().LocalScale();
        r->SetTime(scale.z * timeTrailScaleMultiplier);
        r->SetStartColor(visual->GetColor());
        r->SetWidth(startWidthTrail * scale.x);
    }
}

void AITrail::OnOwnerDestroyed(bool) {
    if (orphaned) return;
    // The trail stays where its enemy died, under the enemy's parent, and fades out on its own.
    Engine::SceneObject* enemy = damageable ? &damageable->Object() : nullptr;
    Engine::Transform* parent = enemy ? enemy->GetTransform().Parent() : nullptr;
    // A trail on the enemy's own object is not moved, since it would be reparented together with
    // the enemy.
    if (enemy != &Object()) GetTransform().SetParent(parent, true);
    if (Engine::TrailRenderer* r = trailRenderer.Get()) r->SetEmitting(false);
    orphaned = true;
    orphanedAt = float(GetTime().Now());
}

} // namespace Wavecity
