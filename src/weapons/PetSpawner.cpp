/*
 * Spawns one pet, picked at random from a list, when its object starts, and hands it to a player
 * through Pet::Setup. The player is found through the launcher of the enclosing special attack or,
 * without such an attack, among the children of the parent object. The handle to the pet is kept
 * so that an effect can be played on it when the attack object is destroyed.
 */
#include "weapons/PetSpawner.h"

#include "engine/scene/Scene.h"
#include "health/CharacterTarget.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/EngineRandom.h"
#include "weapons/Pet.h"
#include "weapons/SpecialAttackSpawned.h"

namespace Wavecity {

void PetSpawner::VisitFields(Engine::FieldVisitor& v) {
    v.Field("petList", petList);
    v.Field("spawnFx", spawnFx);
    v.Field("destroyFx", destroyFx);
}

void PetSpawner::Start() {
    if (petList.empty()) return;
    const Engine::TemplateRef& chosen = Toolkit::EngineRandom::ListElem(petList);

    CharacterTarget* player = nullptr;
    if (SpecialAttackSpawned* spawned = GetComponentInParent<SpecialAttackSpawned>(true)) {
        spawned->OnDestroying.Subscribe(this, &PetSpawner::OnSpawnedDestroying);
        if (Engine::SceneObject* launcher = spawned->launcher.Get())
            player = launcher->GetComponentInParent<CharacterTarget>(true);
    } else if (Engine::SceneObject* parent = Object().Parent()) {
        player = parent->GetComponentInChildren<CharacterTarget>();
    }
    if (!player) return;

    const Engine::Vector3 here = GetTransform().Position();
    // A spot off the ground or inside an obstacle is swapped for the player's own position.
    const Engine::Vector3 at =
        Pet::ValidPosition(GetScene(), here) ? here : player->GetTransform().Position();
    Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
        chosen, &Object(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
    if (!copy) return;
    // The position is set before activation, so whatever runs on activation finds the pet in
    // place.
    copy->GetTransform().SetPosition(at);
    copy->SetActive(true);
    Pet* pet = copy->GetComponent<Pet>();
    if (!pet) return;
    pet->Setup(player, false);
    spawnedPet = Engine::HandleOf(pet);
    Toolkit::FX::TryPlayInstance(spawnFx, copy, Object().Parent());
}

void PetSpawner::OnSpawnedDestroying() {
    // The handle is empty if Start gave up before Setup, and then no effect plays.
    if (Pet* pet = spawnedPet.Get())
        Toolkit::FX::TryPlayInstance(destroyFx, &pet->Object(), Object().Parent());
}

} // namespace Wavecity
