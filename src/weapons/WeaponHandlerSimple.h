#pragma once
// Holds one weapon of the character: its instance, the aim that points it and the stats provider that
// exposes the weapon item's stats to it and to everything it launches. Every frame: aim, then fire.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

#include <memory>

namespace Wavecity {

class StatsHandler;
class StatsProvider;
class Weapon;
class WeaponAim;

class WeaponHandlerSimple : public CoreBehaviour {
    WAVECITY_COMPONENT(WeaponHandlerSimple)
public:
    // Where the weapon is instantiated; the handler's own object when empty.
    Engine::ObjectHandle weaponCont;

    Weapon* GetWeapon() const;
    WeaponAim* Aim() const;
    StatsProvider* Stats() const;

    // Replaces the weapon by a copy of `weaponPrefab` (none: only the aim and stats are prepared).
    // The stats provider of the first setup is kept by later ones.
    virtual void Setup(Engine::TemplateRef weaponPrefab, std::shared_ptr<StatsHandler> statsHandler);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

    Engine::ComponentHandle<Weapon> weapon;
    Engine::ComponentHandle<WeaponAim> aim;
    Engine::ComponentHandle<StatsProvider> stats;
};

} // namespace Wavecity
