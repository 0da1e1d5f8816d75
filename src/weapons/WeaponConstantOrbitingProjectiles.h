#pragma once
// A weapon that keeps a ring of projectiles circling the character while it shoots, rebuilt from
// scratch whenever its projectile count or unlock state changes. A ring member that finishes by
// itself leaves the ring when it goes back to its pool, so that clearing never takes back a copy that
// has since been handed to someone else.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "weapons/Weapon.h"

#include <vector>

namespace Wavecity {

class ProjectileOrbiting;

class WeaponConstantOrbitingProjectiles : public Weapon {
    WAVECITY_COMPONENT(WeaponConstantOrbitingProjectiles)
public:
    // A template carrying ProjectileOrbiting.
    Engine::TemplateRef projectilePrefab;
    // The ring now, in launch order.
    std::vector<Engine::ComponentHandle<ProjectileOrbiting>> projectiles;

    void SetShooting(bool shooting) override;
    // The ring is launched again with the new ratio.
    void SetDamagesRatio(float ratio) override;
    void BuildRing();
    void ClearRing();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Rebuild();
    // A ring member went back to its pool (its duration ran out): it is no longer ours.
    void OnMemberReleased(Engine::HandleId member);

    // One per entry of `projectiles`: the member's release notice.
    std::vector<Engine::Subscription> memberReleases;
    std::vector<Engine::ComponentHandle<ProjectileOrbiting>> clearing;
};

} // namespace Wavecity
