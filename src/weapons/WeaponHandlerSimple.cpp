/*
 * Builds one weapon instance below a holder object and drives it frame by frame. Setup finds or
 * adds the aim and stats components on the handler's object, instantiates the prefab and gives the
 * new weapon its aim. Update then works from the stored handles and does nothing while no weapon
 * is held.
 */
#include "weapons/WeaponHandlerSimple.h"

#include "engine/scene/Scene.h"
#include "stats/StatsProvider.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAim.h"

namespace Wavecity {

void WeaponHandlerSimple::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("weaponCont", weaponCont);
}

Weapon* WeaponHandlerSimple::GetWeapon() const {
    return weapon.Get();
}
WeaponAim* WeaponHandlerSimple::Aim() const {
    return aim.Get();
}
StatsProvider* WeaponHandlerSimple::Stats() const {
    return stats.Get();
}

void WeaponHandlerSimple::Setup(Engine::TemplateRef weaponPrefab,
                                std::shared_ptr<StatsHandler> statsHandler) {
    // The old weapon goes before anything can return early, so a null prefab or a failed
    // instantiation leaves the handler empty rather than holding the previous weapon.
    if (Weapon* old = weapon.Get()) GetScene().Destroy(&old->Object());
    weapon.Reset();

    if (!aim.Get()) {
        WeaponAim* a = GetComponent<WeaponAim>();
        if (!a) a = Object().AddComponent<WeaponAim>();
        aim = Engine::HandleOf(a);
    }
    if (!stats.Get()) {
        StatsProvider* provider = GetComponent<StatsProvider>();
        if (!provider) provider = Object().AddComponent<StatsProvider>();
        provider->Setup(std::move(statsHandler));
        stats = Engine::HandleOf(provider);
    }
    if (!weaponPrefab) return;

    Engine::SceneObject* cont = weaponCont.Get();
    if (!cont) {
        cont = &Object();
        // The fallback is written back to the field, so later setups reuse it.
        weaponCont = Object().Handle();
    }
    Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
        weaponPrefab, cont, Engine::Vector3::Zero(), Engine::Quaternion::Identity(), true);
    if (!copy) return;
    Weapon* w = copy->GetComponentInChildren<Weapon>(true);
    if (!w) return;
    weapon = Engine::HandleOf(w);
    w->SetAim(aim.Get());
    // A new weapon starts out shooting; owners that want it silent must switch it off after Setup.
    w->SetShooting(true);
}

void WeaponHandlerSimple::Update() {
    Weapon* w = weapon.Get();
    if (!w) return;
    if (WeaponAim* a = aim.Get()) a->UpdateAim();
    w->UpdateShoot();
}

} // namespace Wavecity
