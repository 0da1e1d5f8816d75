#pragma once
// A projectile that releases a shock wave of its own, once per flight, centred where the projectile
// lands: the first time its motion reaches its end (a lobbed shell's landing point). With
// `releaseWhereLands` off, or on a kind that never lands, the wave starts at the launch instead. The
// projectile is finished (and so goes back to its pool) when its wave has reached its full radius.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"

namespace Wavecity {

class ProjectileBase;
class SpecialAttackDef;
class SpecialWave;

class ProjectileSpecialAttack : public Engine::Component {
    WAVECITY_COMPONENT(ProjectileSpecialAttack)
public:
    Engine::ComponentHandle<ProjectileBase> projectile;
    Engine::AssetRef<SpecialAttackDef> specialWaveDef;
    // The wave; the first one on this object or below when empty.
    Engine::ComponentHandle<SpecialWave> specialWave;
    // Charge of the wave in percent.
    FloatValue radius{100, {}};
    FloatValue damages{1, {}};
    // Release at the landing point (true) or at the launch point (false).
    bool releaseWhereLands = true;
    // A wave was released in this flight.
    bool released = false;

    // Releases the wave now (every launch does it).
    void Release();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void OnLaunch();
    void OnReachTarget();
    void OnWaveDone();
};

} // namespace Wavecity
