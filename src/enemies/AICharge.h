#pragma once
// A charging enemy: every `initCooldown` seconds it stops, shows a danger strip in front of it for
// `chargeDelay` seconds, then dashes along it until `chargeDuration` or `maxDistance` is reached. A
// freeze during the wind-up or the dash breaks the charge.
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"

#include <string>

namespace Wavecity {

class AI;
class AiAnim;
class AIVisualHP;
class DeathZone;

class AICharge : public Engine::Component {
    WAVECITY_COMPONENT(AICharge)
public:
    // Seconds between charges; also the upper bound of the first wait.
    float initCooldown = 5;
    // Wind-up time, seconds.
    float chargeDelay = 0.5f;
    // Longest dash, seconds and units.
    float chargeDuration = 1;
    float maxDistance = 30;
    // Dash impulse.
    float strengthCharge = 500;
    // Shared materials (by name) shown during the wind-up and the dash.
    std::string windUpMaterial;
    std::string chargeMaterial;
    Engine::ComponentHandle<AIVisualHP> visualHP;
    // The enemy; found among the parents when left empty.
    Engine::ComponentHandle<AI> ai;
    // The object on which a freeze is looked for; the enemy's own object when empty.
    Engine::ComponentHandle<DeathZone> freezeHolder;
    // The danger strip, stretched along the dash.
    Engine::ObjectHandle chargeWindupVisual;
    // Shorten the strip at obstacles.
    bool raycastToUpdateDangerZone = false;
    // Objects whose particle systems play during the wind-up.
    std::vector<Engine::ObjectHandle> windupParticles;

    // ---- run time
    float cooldown = 5;
    bool inCharge = false;
    // Every layer but "GroundZone".
    uint32_t layerMask = 0xFFFFFFFFu;
    // The distance the strip was last sized to.
    float dangerLength = 0;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Routine ChargeRoutine();
    bool IsFrozen() const;
    void UpdateDangerZone();
    void SetStripVisible(bool visible);
    void SetWindupParticles(bool playing);
    void StopCharge(bool brokenByFreeze);
    Engine::MaterialId FindMaterial(const std::string& name) const;

    Engine::ComponentHandle<AiAnim> anim;
    Engine::RoutineHandle chargeRoutine;
};

} // namespace Wavecity
