#pragma once
// Brings a pet along with an object a special attack leaves behind: the pet joins the character for
// the object's life and leaves with it.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <vector>

namespace Wavecity {

class Pet;

class PetSpawner : public Engine::Component {
    WAVECITY_COMPONENT(PetSpawner)
public:
    std::vector<Engine::TemplateRef> petList;
    Engine::TemplateRef spawnFx;
    Engine::TemplateRef destroyFx;
    Engine::ComponentHandle<Pet> spawnedPet;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    void OnSpawnedDestroying();
};

} // namespace Wavecity
