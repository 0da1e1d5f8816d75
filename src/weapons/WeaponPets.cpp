/*
 * Spawns pets until their number reaches the weapon's count stat, and keeps their damage in step
 * with the damage stat and ratio. UpdatePets is the common path: it runs when shooting is switched
 * on and when an overriding stat changes, and does nothing while the weapon is locked. Pets are
 * held by handle, so each use checks that the pet is still there.
 */
#include "weapons/WeaponPets.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "health/CharacterTarget.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/EngineRandom.h"
#include "weapons/Pet.h"

namespace Wavecity {

void WeaponPets::VisitFields(Engine::FieldVisitor& v) {
    Weapon::VisitFields(v);
    v.Field("petList", petList);
    v.Field("petCount", petCount);
    v.Field("petsDamages", petsDamages);
}

void WeaponPets::Start() {
    if (UpgradableStat* count = petCount.Override())
        count->onValueUpdated.Subscribe(this, &WeaponPets::UpdatePets);
    if (UpgradableStat* dmg = petsDamages.Override())
        dmg->onValueUpdated.Subscribe(this, &WeaponPets::UpdatePets);
}

void WeaponPets::SetShooting(bool on) {
    // Only the change from off to on tops up the pets; repeating true does not.
    if (on && !shooting) {
        shooting = on;
        UpdatePets();
    }
    shooting = on;
}

void WeaponPets::UpdatePets() {
    if (!IsUnlocked()) return;
    // The count is truncated, so 2.9 asks for two pets. A failed spawn ends the loop, which would
    // otherwise never finish.
    const int32_t n = Engine::Mathf::TruncToInt(petCount.Value());
    while (int32_t(pets.size()) < n)
        if (!SpawnPet()) break;
    ApplyDamages();
}

void WeaponPets::SetDamagesRatio(float ratio) {
    Weapon::SetDamagesRatio(ratio);
    ApplyDamages();
}

void WeaponPets::ApplyDamages() {
    // Pet damages of 3 with a ratio of 1.5 give 4.5 to each pet.
    const float dmg = petsDamages.Value() * DamagesRatio;
    for (const auto& handle : pets)
        if (Pet* pet = handle.Get()) pet->damages = dmg;
}

bool WeaponPets::SpawnPet() {
    if (petList.empty()) return false;
    CharacterTarget* player = GetComponentInParent<CharacterTarget>(true);
    if (!player) return false;
    const Engine::TemplateRef& chosen = Toolkit::EngineRandom::ListElem(petList);
    Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
        chosen, player->Object().Parent(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
    if (!copy) return false;
    // The copy sits beside the player in the hierarchy, not below it, so it does not inherit the
    // player's movement. It is placed before being activated.
    copy->GetTransform().SetPosition(player->GetTransform().Position());
    copy->SetActive(true);
    Pet* pet = copy->GetComponent<Pet>();
    if (!pet) {
        // A template without a Pet on its root is given back to the pool and counts as a failed
        // spawn.
        Toolkit::PoolsManager::ReleaseObject(copy);
        return false;
    }
    pet->Setup(player, false);
    pets.push_back(Engine::HandleOf(pet));
    return true;
}

void WeaponPets::ComeBack() {
    for (const auto& handle : pets)
        if (Pet* pet = handle.Get()) pet->TeleportNearTarget(true, true);
}

void WeaponPets::OnDestroy() {
    // The pets go with their weapon.
    for (const auto& handle : pets)
        if (Pet* pet = handle.Get()) Toolkit::PoolsManager::ReleaseObject(&pet->Object());
    pets.clear();
}

} // namespace Wavecity
