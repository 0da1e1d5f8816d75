/*
 * Adds a child object with its own handler for each weapon, then passes shooting, damage ratio and
 * move direction on to all of them. The handlers update themselves; this container only sets their
 * state.
 */
#include "weapons/WeaponsContainerSimple.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAim.h"
#include "weapons/WeaponHandlerSimple.h"

namespace Wavecity {

WeaponHandlerSimple* WeaponsContainerSimple::AddWeapon(Engine::TemplateRef weapon,
                                                       std::shared_ptr<StatsHandler> statsHandler) {
    std::string name = "WeaponHandler_";
    // An unnamed template lends its id instead. A null weapon leaves the bare prefix, and its
    // handler gets an aim and stats but no weapon.
    if (weapon) name += weapon->Name().empty() ? weapon->Id() : weapon->Name();
    Engine::SceneObject* holder = GetScene().CreateObject(std::move(name), &Object());
    auto* handler = holder->AddComponent<WeaponHandlerSimple>();
    handler->Setup(weapon, std::move(statsHandler));
    if (Weapon* w = handler->GetWeapon()) w->SetDamagesRatio(damagesRatio);
    AllHandlers.push_back(Engine::HandleOf(handler));
    return handler;
}

// Unlike the damage ratio, this state is not stored: a weapon added later starts out shooting,
// because its handler's Setup switches it on.
void WeaponsContainerSimple::SetShooting(bool shooting) {
    for (const auto& handle : AllHandlers)
        if (WeaponHandlerSimple* handler = handle.Get())
            if (Weapon* w = handler->GetWeapon()) w->SetShooting(shooting);
}

void WeaponsContainerSimple::SetDamagesRatio(float ratio) {
    damagesRatio = ratio;
    for (const auto& handle : AllHandlers)
        if (WeaponHandlerSimple* handler = handle.Get())
            if (Weapon* w = handler->GetWeapon()) w->SetDamagesRatio(ratio);
}

void WeaponsContainerSimple::UpdateMove(const Engine::Vector3& move) {
    for (const auto& handle : AllHandlers)
        if (WeaponHandlerSimple* handler = handle.Get())
            if (WeaponAim* a = handler->Aim()) a->SetMoveDir(move);
}

} // namespace Wavecity
