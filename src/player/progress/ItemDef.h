#pragma once
// An item: base stat values and a list of levels, each level a list of stat upgrades; owning an item
// at level L applies the upgrades of levels 0..L. In-run items (weapons, passive raises, the
// character's own stats) and the meta game's permanent items share this definition.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"
#include "stats/StatUpgrade.h"
#include "stats/StatValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

struct ItemLevelDef {
    std::vector<StatUpgrade> upgrades;

    void VisitFields(Engine::FieldVisitor& v) { v.Field("upgrades", upgrades); }
};

class ItemDef : public Engine::Asset {
public:
    WAVECITY_ASSET(ItemDef)

    // Localization key of the name.
    std::string itemName;
    // Icon (a sprite name).
    std::string sprite;
    // The weapon this item gives, if any.
    Engine::TemplateRef weaponPrefab;
    // The weapon goes to the arms instead of the weapon container.
    bool isArmWeapon = false;
    // The item's stats are the character's own stats.
    bool characterItem = false;
    // Used by the meta game's permanent items.
    bool globalItem = false;
    // Player level from which the meta game unlocks the item (the alternative one under "Alt_Unlock").
    int32_t unlockLevel = 0;
    int32_t unlockLevelAlt = 0;
    // Draw weight on the level-up offer.
    int32_t baseWeight = 1;
    // Ownership and unlock bonuses add to the weight.
    bool cumulWeight = true;
    // Played on the character when the item is picked on the level-up panel.
    Engine::TemplateRef fxToPlay;
    // Offered only while this item is owned.
    Engine::AssetRef<ItemDef> required_item_to_appear;
    std::vector<StatValue> selfBaseStats;
    // Level index 0 is the first ownership.
    std::vector<ItemLevelDef> levels;
    // Levels beyond the list repeat the last level.
    bool infinite = false;

    // `unlockLevelAlt` while the feature "Alt_Unlock" is active, else `unlockLevel`.
    int32_t GetUnlockLevel() const;
    // The localized `itemName` ("#key#" when the key is missing).
    std::string GetLocalizedName() const;
    // The asset's own name: the last segment of its id ("items/Magnet" -> "Magnet").
    std::string AssetName() const;
    const std::vector<ItemLevelDef>& GetLevels() const { return levels; }
    // Authoring tools only: definitions are read-only while the game runs.
    void SetLevels(std::vector<ItemLevelDef> newLevels) { levels = std::move(newLevels); }

    void VisitFields(Engine::FieldVisitor& v) override;
    // An infinite item needs a level to repeat.
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
