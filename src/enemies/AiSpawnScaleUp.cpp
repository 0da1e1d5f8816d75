/*
 * Hides an object on enable, scales it up linearly over a set time, then disables itself and hands
 * scaling back to AIVisualHP.
 */
#include "enemies/AiSpawnScaleUp.h"

#include "enemies/AIVisualHP.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Wavecity {

void AiSpawnScaleUp::VisitFields(Engine::FieldVisitor& v) {
    v.Field("visualHp", visualHp);
    v.Field("duration", duration);
}

void AiSpawnScaleUp::OnEnable() {
    spawnTime = float(GetTime().Now());
    initScale = GetTransform().LocalScale().x;
    // Keeps a hit during the growth from snapping the enemy to its full size.
    if (AIVisualHP* visual = visualHp.Get()) visual->changeScale = false;
    GetTransform().SetLocalScale(Engine::Vector3::Zero());
}

void AiSpawnScaleUp::Update() {
    float t = duration > 0 ? std::clamp((float(GetTime().Now()) - spawnTime) / duration, 0.0f, 1.0f) : 1.0f;
    AIVisualHP* visual = visualHp.Get();
    // Scale() is read every frame, so a hit changes the size being grown to: halfway to 1.4 gives
    // 0.7.
    float s = t * (visual ? visual->Scale() : initScale);
    GetTransform().SetLocalScale({s, s, s});
    if (t >= 1) {
        SetEnabled(false);
        if (visual) visual->changeScale = true;
    }
}

} // namespace Wavecity
