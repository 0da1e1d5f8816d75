#pragma once
// A motion trail behind an enemy whose width and colour follow the enemy's health look; it stays
// behind and fades when the enemy dies.
#include "engine/render/Trail.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class AIVisualHP;
class Damageable;

class AITrail : public Engine::Component {
    WAVECITY_COMPONENT(AITrail)
public:
    Engine::ComponentHandle<AIVisualHP> visualHP;
    Engine::ComponentHandle<Damageable> damageable;
    float timeTrailScaleMultiplier = 0.3f;
    float startWidthTrail = 1.2f;
    // Seconds a trail point stays, before the size factor.
    float baseLifetime = 0.3f;
    // Seconds the trail lingers after its enemy died.
    float fadeDuration = 0.5f;

    // What the renderer draws.
    const Engine::Trail& GetTrail() const { return trail; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    void OnOwnerDestroyed(bool hardDestroy);
    Engine::Trail trail;
    bool orphaned = false;
    float orphanedAt = 0;
};

} // namespace Wavecity
