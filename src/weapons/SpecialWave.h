#pragma once
// The shock wave of a special attack. While the attack charges, an aim circle shows how far the wave
// would reach; a release grows a circle outward from the wave's object and applies the attack's hit
// actions once to each body of the attack's layer that it sweeps, then its end actions.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {
class Collider;
}
namespace Toolkit {
struct FXParticles;
}

namespace Wavecity {

class SpecialAttackDef;
struct SpecialAttackAction;

class SpecialWave : public Engine::Component {
    WAVECITY_COMPONENT(SpecialWave)
public:
    static constexpr int kResultsCapacity = 512;

    // The current aim circle (a copy of the definition's wavePrefab).
    Engine::ObjectHandle aimCircle;
    // Fastest growth of the aim circle, units per second.
    float maxGrowSpeed = 20;
    // Parent of the aim circle, shown or hidden as a whole; this object when empty.
    Engine::ObjectHandle waveContainer;
    Engine::Event<> onDone;
    float currentAttackRadius = 0;
    float currentAttackRatio = 0;
    float currentAttackDamagesMult = 1;
    float currentAttackFxRatio = 1;
    Engine::AssetRef<SpecialAttackDef> def;
    std::array<Engine::Collider*, kResultsCapacity> results{};
    // Colliders the running wave has affected, by id (kept sorted).
    std::vector<uint64_t> alreadyHit;

    bool Attacking() const { return attacking; }
    void SetAttackDef(const SpecialAttackDef* newDef);
    void UpdateRatio(float ratio);
    void Attack(float ratio, float damagesMult);
    void SetVisible(bool visible);
    // The full radius of a charge ratio with the current definition (0 without one).
    float FullRadius(float ratio) const;
    // One growth step over `deltaTime` (the physics step runs it while attacking).
    void WaveStep(float deltaTime);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void ApplyHitActions(Engine::Collider& collider, float radiusRatio);
    void RunEndActions(float radius);
    void PlayReleaseFx(float fxRatio);
    Engine::SceneObject& Container();
    bool WasHit(uint64_t key) const;
    void MarkHit(uint64_t key);

    bool attacking = false;
    uint32_t layerMask = 0;
    std::vector<const Toolkit::FXParticles*> fxScratch;
};

} // namespace Wavecity
