#pragma once
// The meta game's tuning in one asset: the meta items and the core items the player level unlocks,
// and the lists of what the player can own (skins, pets, weapons — the first is the base weapon —,
// special attacks and buffs).
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Wavecity {

class BuffDef;
class ItemDef;
class PetDef;
class PlayerSkinDef;
class SpecialAttackDef;
class WeaponDef;

struct MetaItemsDef {
    // In-run items offered on level-ups once the player level reaches theirs.
    std::vector<Engine::AssetRef<ItemDef>> coreItems;
    // The items upgraded with coins between runs, in display order.
    std::vector<Engine::AssetRef<ItemDef>> metaItems;
    int32_t baseUpgradeCost = 100;
    // Added to the cost for each level already reached.
    int32_t incUpgradeCost = 50;
    // Free offers: only for items at this saved level or above, each eligible item with this chance
    // per draw, from this player level, and at least this many seconds after the last change.
    int32_t freeUpgradeMinStatLevelIdx = 0;
    float freeUpgradeChance = 0.3f;
    int32_t freeUpgradeMinPlayerLevel = 1;
    float freeUpgradeMinDelay = 5;
    // From when the main menu shows the meta items.
    int64_t minLevelToDisplayMetaItems = 0;
    float minBuildingCompletionToDisplayMetaItems = 0.01f;
    // The meta item whose stat gives the idle income, and that stat's name.
    Engine::AssetRef<ItemDef> idleItem;
    std::string idleRewardsStatsId;

    void VisitFields(Engine::FieldVisitor& v);
    void Validate(Engine::FieldValidation& v) const;
};

class MetaDef : public Engine::Asset {
public:
    WAVECITY_ASSET(MetaDef)

    MetaItemsDef metaItems;
    std::vector<Engine::AssetRef<PlayerSkinDef>> playerSkins;
    std::vector<Engine::AssetRef<PetDef>> pets;
    std::vector<Engine::AssetRef<WeaponDef>> weapons;
    std::vector<Engine::AssetRef<SpecialAttackDef>> specialAttacks;
    std::vector<Engine::AssetRef<BuffDef>> buffs;

    // The first core item whose unlock level is exactly `playerLevel`; null when none.
    const ItemDef* GetUnlockedItem(int64_t playerLevel) const;
    // The next core item to unlock (one unlocking at `playerLevel` counts as next) and how far the
    // player is from the previous unlock level to its: (level - previous) / (next - previous).
    // (null, 0) when none is left. When the next unlock level equals the previous one (a core item
    // unlocking at level 0, the player at level 0) the item is reached: the ratio is 1.
    std::pair<const ItemDef*, float> GetRatioForNextItemUnlock(int64_t playerLevel) const;
    // Skins are unlocked by world rewards, never by the player level.
    const PlayerSkinDef* GetUnlockedSkin(int64_t /*playerLevel*/) const { return nullptr; }
    std::pair<const PlayerSkinDef*, float> GetRatioForNextSkinUnlock(int64_t /*playerLevel*/) const {
        return {nullptr, 0.f};
    }

    void VisitFields(Engine::FieldVisitor& v) override;
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
