#pragma once
// A projectile dropped by a boss pattern: it appears `startHeight` above the point it was placed at,
// falls straight down, and on reaching the ground reports it (explosions and impact zones listen),
// switches its impact zone on for a moment and then goes.
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class BossFallingProjectile : public Engine::Component {
    WAVECITY_COMPONENT(BossFallingProjectile)
public:
    float startHeight = 12;
    // Falling speed, units per second.
    float speed = 18;
    // Shown from the landing on (a hurting zone: DeathZone with a trigger collider).
    Engine::ObjectHandle impactZone;
    // Seconds the impact zone stays before the projectile goes.
    float impactDuration = 0.25f;

    // Raised once, at the landing point.
    Engine::Event<Engine::Vector3> onReachTarget;

    bool Landed() const { return landed; }
    const Engine::Vector3& TargetPosition() const { return target; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    Engine::Vector3 target;
    bool landed = false;
    float landedAt = 0;
};

} // namespace Wavecity
