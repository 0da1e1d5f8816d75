#pragma once
// A weapon carried by the character: stat-bound timing and volley size, a launcher that fires the
// projectiles, and the aim of its holder. The holder calls UpdateShoot every frame after the aim
// update; a volley fires when the aim is on target and the delay since the last one has passed.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"
#include "weapons/AimDef.h"

namespace Wavecity {

class ProjectileLauncher;
class WeaponAim;

class Weapon : public Engine::Component {
    WAVECITY_COMPONENT(Weapon)
public:
    static constexpr double kNever = -3.4028235e38;
    // Distance of the target point ahead of the launcher for weapons that do not aim at a point.
    static constexpr float kForwardTargetDistance = 10;

    // Seconds between volleys.
    FloatValue autoShootDelay{1, {}};
    // Projectiles per volley; a fractional count rounds up.
    FloatValue projectileCount{1, {}};
    // The weapon works only while this is above 0.
    FloatValue unlockState{1, {}};
    // Without one the weapon never fires.
    Engine::ComponentHandle<ProjectileLauncher> projectileLauncher;
    AimDef aimDef;
    // The holder's aim, set by SetAim.
    Engine::ComponentHandle<WeaponAim> aim;
    // Game and real time of the last volley.
    double LastShotTime = kNever;
    double LastShotUnscaledTime = kNever;
    // Damage multiplier handed to every launch and to the damage zones it carries (the damage buff);
    // set through SetDamagesRatio.
    float DamagesRatio = 1;
    bool shooting = false;

    void SetAim(WeaponAim* newAim);
    virtual void SetShooting(bool shooting);
    virtual void SetDamagesRatio(float ratio);
    bool IsUnlocked() const { return unlockState.Value() > 0; }
    void UpdateShoot();
    virtual void Shoot();

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
