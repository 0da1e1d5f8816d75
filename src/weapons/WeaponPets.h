#pragma once
// A weapon that keeps a number of pets beside the character. Raising the count spawns more; pets are
// never taken away by it and live until the weapon goes.
#include "weapons/Weapon.h"

#include <vector>

namespace Wavecity {

class Pet;

class WeaponPets : public Weapon {
    WAVECITY_COMPONENT(WeaponPets)
public:
    // Pet templates, drawn uniformly.
    std::vector<Engine::TemplateRef> petList;
    FloatValue petCount{1, {}};
    FloatValue petsDamages{3, {}};
    std::vector<Engine::ComponentHandle<Pet>> pets;

    void SetShooting(bool shooting) override;
    // The damage buff's ratio reaches the bites of every pet, those to come too.
    void SetDamagesRatio(float ratio) override;
    void UpdatePets();
    // Every pet teleports next to the character.
    void ComeBack();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool SpawnPet();
    // Each pet's bite: the weapon's pet damages times the damage ratio.
    void ApplyDamages();
};

} // namespace Wavecity
