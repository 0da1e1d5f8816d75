#pragma once
// A motion trail behind an enemy, drawn by a TrailRenderer: its length, width and colour follow the
// enemy's health look (bigger enemies leave longer, wider ribbons in their current tint). When the
// enemy dies the trail stays behind, stops emitting and fades before it goes. Put it on a child of
// the enemy that carries the TrailRenderer, so that it can outlive the enemy.
#include "engine/render/Trail.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class TrailRenderer;
}

namespace Wavecity {

class AIVisualHP;
class Damageable;

class AITrail : public Engine::Component {
    WAVECITY_COMPONENT(AITrail)
public:
    Engine::ComponentHandle<AIVisualHP> visualHP;
    // The ribbon; found on this object or its children when left empty.
    Engine::ComponentHandle<Engine::TrailRenderer> trailRenderer;
    // The enemy's health; found among the parents when left empty.
    Engine::ComponentHandle<Damageable> damageable;
    float timeTrailScaleMultiplier = 0.3f;
    // Width at the head for an enemy of scale 1; taken from the trail renderer's width at the first
    // frame.
    float startWidthTrail = 1.2f;
    // Seconds the trail lingers after its enemy died.
    float fadeDuration = 0.5f;

    // What is drawn (an empty trail without a trail renderer).
    const Engine::Trail& GetTrail() const;
    // The enemy died and the trail is fading on its own.
    bool IsOrphaned() const { return orphaned; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    void OnOwnerDestroyed(bool hardDestroy);
    Engine::Trail none;
    bool orphaned = false;
    float orphanedAt = 0;
};

} // namespace Wavecity
