#pragma once
// A character skin the player can own and choose between runs: the chosen one is the character
// template of every run.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>

namespace Wavecity {

class PlayerSkinDef : public Engine::Asset {
public:
    WAVECITY_ASSET(PlayerSkinDef)

    // Price in coins; 0 is free.
    int64_t purchaseCost = 0;
    // Can be bought (or is owned) from the start.
    bool unlocked = false;
    // Sprite name shown by the interface.
    std::string thumbnail;
    // The character template (a template carrying Player).
    Engine::TemplateRef prefab;
    // The picture of the skin's special power in the shop.
    std::string specialSprite;

    int64_t GetPurchaseCost() const { return purchaseCost; }

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("purchaseCost", purchaseCost);
        v.Field("unlocked", unlocked);
        v.Field("thumbnail", thumbnail);
        v.Field("prefab", prefab);
        v.Field("specialSprite", specialSprite);
    }
    void Validate(Engine::FieldValidation& v) const override {
        if (purchaseCost < 0) v.Fail("purchaseCost", "a price cannot be negative");
    }
};

} // namespace Wavecity
