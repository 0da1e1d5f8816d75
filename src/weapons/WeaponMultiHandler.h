#pragma once
// The character's arms: one arm handler per arm, all given the same arm weapon. It switches their
// firing, forwards the move direction to their aims, and turns the body toward their mean direction.
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class Transform;
}

namespace Wavecity {

class StatsHandler;
class WeaponHandlerArms;

class WeaponMultiHandler : public Engine::Component {
    WAVECITY_COMPONENT(WeaponMultiHandler)
public:
    std::vector<Engine::ComponentHandle<WeaponHandlerArms>> weaponHandlers;
    bool IsShooting = false;
    float _damagesRatio = 1;
    bool AverageWeaponsDir = true;
    // Degrees per second.
    float AverageWeaponsDirMaxRotSpeed = 540;
    bool CanShoot = false;
    Engine::Event<WeaponMultiHandler&> onWeaponChanged;
    Engine::Vector3 moveDir;

    float DamagesRatio() const { return _damagesRatio; }
    // Stores the ratio and copies it to every arm weapon.
    void SetDamagesRatio(float ratio);

    void Setup(Engine::TemplateRef weaponPrefab, std::shared_ptr<StatsHandler> statsHandler);
    // `constraint` absent leaves the pinning alone; true pins every arm weapon, false frees it.
    void UpdateWeapons(bool shooting, std::optional<bool> constraint = std::nullopt);
    void UpdateMove(const Engine::Vector3& move);
    bool AnyWeaponHasTarget() const;
    // Null while the body must not turn (during a special attack): only the arms' rotations are read.
    void OrientToAverageWeaponsDir(Engine::Transform* playerTransform);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    std::vector<Engine::Quaternion> rememberedRotations;
};

} // namespace Wavecity
