#pragma once
// A pet the player can own and choose between runs; the chosen one joins every run.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>

namespace Wavecity {

class PetDef : public Engine::Asset {
public:
    WAVECITY_ASSET(PetDef)

    // Price in coins; 0 is free.
    int64_t purchaseCost = 0;
    // Can be bought (or is owned) from the start.
    bool unlocked = false;
    // Sprite name shown by the interface.
    std::string thumbnail;
    // A template carrying Pet.
    Engine::TemplateRef petPrefab;

    int64_t GetPurchaseCost() const { return purchaseCost; }
    // The asset's own name: the last segment of its id ("pets/Pup" -> "Pup").
    std::string AssetName() const;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
