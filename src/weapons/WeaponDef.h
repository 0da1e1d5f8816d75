#pragma once
// A weapon the player can own and choose between runs, unlocked by progress and bought with coins.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Wavecity {

class ItemDef;

class WeaponDef : public Engine::Asset {
public:
    WAVECITY_ASSET(WeaponDef)

    // Price in coins; 0 is free.
    int64_t purchaseCost = 0;
    // Can be bought (or is owned) from the start.
    bool unlocked = false;
    // Sprite name shown by the interface.
    std::string thumbnail;
    // A template carrying a Weapon.
    Engine::TemplateRef prefab;
    // The arm item that puts this weapon in the character's hands when it is the run's base weapon;
    // empty: the weapon is only ever offered by level-ups.
    Engine::AssetRef<ItemDef> armItem;
    int64_t unlockAfterLevel = 10;
    int32_t spawnAmmunitions = 0;
    int32_t maxAmmunitions = 0;

    int64_t GetPurchaseCost() const { return purchaseCost; }
    int64_t GetUnlockLevel() const { return unlockAfterLevel; }
    const std::string& GetThumbnail() const { return thumbnail; }
    // The asset's own name: the last segment of its id ("weapons/Shotgun" -> "Shotgun").
    std::string AssetName() const;
    // Localizes "weapon_" + the name, lower-cased.
    std::string GetLocalizedName() const;
    static std::string GetLocalizedName(std::string_view weaponId);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
