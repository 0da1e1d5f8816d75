/*
 * Drives a warning marker from Setup to its release. Setup sizes the outline and starts the clock;
 * Update then grows the fill and hands the object to the pool manager once the total time has
 * passed.
 */
#include "enemies/BossWarningZone.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "toolkit/pooling/PoolsManager.h"

#include <algorithm>

namespace Wavecity {

void BossWarningZone::VisitFields(Engine::FieldVisitor& v) {
    v.Field("container", container);
    v.Field("gauge", gauge);
    v.Field("scaleMax", scaleMax);
    v.Field("postDuration", postDuration);
    v.Field("scaleX", scaleX);
    v.Field("scaleY", scaleY);
    v.Field("scaleZ", scaleZ);
}

// Axes that are not selected keep scale 1: with only scaleZ on, 4 gives (1, 1, 4).
Engine::Vector3 BossWarningZone::ScaledBy(float s) const {
    return {scaleX ? s : 1.0f, scaleY ? s : 1.0f, scaleZ ? s : 1.0f};
}

void BossWarningZone::Setup(float warn) {
    warnDuration = warn;
    // For example, a warning of 1 and a postDuration of 0.2 give 1.2 seconds; at 0.5 seconds the
    // fill is half of scaleMax.
    totalDuration = postDuration + warnDuration;
    if (Engine::SceneObject* outline = container.Get())
        outline->GetTransform().SetLocalScale(ScaledBy(scaleMax));
    startTime = float(GetTime().Now());
    fill = 0;
    setUp = true;
    if (Engine::SceneObject* fillObject = gauge.Get()) fillObject->GetTransform().SetLocalScale(ScaledBy(0));
}

void BossWarningZone::Update() {
    if (!setUp) return;
    float elapsed = float(GetTime().Now()) - startTime;
    // A warning of no duration shows full at once rather than dividing by zero.
    fill = warnDuration > 0 ? std::clamp(elapsed / warnDuration, 0.0f, 1.0f) : 1.0f;
    if (Engine::SceneObject* fillObject = gauge.Get())
        fillObject->GetTransform().SetLocalScale(ScaledBy(scaleMax * fill));
    if (elapsed > totalDuration) {
        // Cleared before the release, so a reused marker stays idle until its next Setup.
        setUp = false;
        Toolkit::PoolsManager::ReleaseObject(&Object());
    }
}

} // namespace Wavecity
