#include "enemies/AITrail.h"

#include "enemies/AIVisualHP.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "player/Damageable.h"

namespace Wavecity {

void AITrail::VisitFields(Engine::FieldVisitor& v) {
    v.Field("visualHP", visualHP);
    v.Field("damageable", damageable);
    v.Field("timeTrailScaleMultiplier", timeTrailScaleMultiplier);
    v.Field("startWidthTrail", startWidthTrail);
    v.Field("baseLifetime", baseLifetime);
    v.Field("fadeDuration", fadeDuration);
}

void AITrail::Start() {
    if (!damageable) damageable = Engine::HandleOf(GetComponentInParent<Damageable>(true));
    if (Damageable* health = damageable.Get()) health->onDestroy.Subscribe(this, &AITrail::OnOwnerDestroyed);
    Engine::TrailSettings settings;
    settings.startWidth = startWidthTrail;
    settings.lifetime = baseLifetime;
    trail = Engine::Trail(settings);
}

void AITrail::Update() {
    const float dt = GetTime().DeltaTime();
    if (orphaned) {
        trail.emitting = false;
        trail.Update(GetTransform().Position(), dt);
        if (float(GetTime().Now()) - orphanedAt > fadeDuration) Object().Destroy();
        return;
    }
    if (AIVisualHP* visual = visualHP.Get()) {
        const Engine::Vector3& scale = visual->GetTransform().LocalScale();
        trail.Settings().lifetime = scale.z * timeTrailScaleMultiplier;
        trail.Settings().startColor = visual->GetColor();
        trail.Settings().startWidth = startWidthTrail * scale.x;
    }
    trail.Update(GetTransform().Position(), dt);
}

void AITrail::OnOwnerDestroyed(bool) {
    // The trail stays behind its dead enemy and fades out on its own.
    Engine::SceneObject* enemy = damageable ? &damageable->Object() : nullptr;
    Engine::Transform* parent = enemy ? enemy->GetTransform().Parent() : nullptr;
    GetTransform().SetParent(parent, true);
    orphaned = true;
    orphanedAt = float(GetTime().Now());
}

} // namespace Wavecity
