/*
 * Lists the fields of the meta definitions for the visitor, checks the upgrade numbers, and
 * answers which core item a player level unlocks and how far the next one is. Both lookups scan
 * the whole list and skip empty references, so the core items need not be sorted by level.
 */
#include "meta/items/MetaDef.h"

#include "player/PlayerSkinDef.h"
#include "player/progress/ItemDef.h"
#include "stats/BuffDef.h"
#include "weapons/PetDef.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/WeaponDef.h"

#include <algorithm>
#include <limits>

namespace Wavecity {

void MetaItemsDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("coreItems", coreItems);
    v.Field("metaItems", metaItems);
    v.Field("baseUpgradeCost", baseUpgradeCost);
    v.Field("incUpgradeCost", incUpgradeCost);
    v.Field("freeUpgradeMinStatLevelIdx", freeUpgradeMinStatLevelIdx);
    v.Field("freeUpgradeChance", freeUpgradeChance);
    v.Field("freeUpgradeMinPlayerLevel", freeUpgradeMinPlayerLevel);
    v.Field("freeUpgradeMinDelay", freeUpgradeMinDelay);
    v.Field("minLevelToDisplayMetaItems", minLevelToDisplayMetaItems);
    v.Field("minBuildingCompletionToDisplayMetaItems", minBuildingCompletionToDisplayMetaItems);
    v.Field("idleItem", idleItem);
    v.Field("idleRewardsStatsId", idleRewardsStatsId);
}

void MetaItemsDef::Validate(Engine::FieldValidation& v) const {
    if (baseUpgradeCost < 0) v.Fail("baseUpgradeCost", "an upgrade cannot pay the player");
    if (incUpgradeCost < 0) v.Fail("incUpgradeCost", "an upgrade cannot get cheaper with its level");
    // Both ends are allowed: 0 turns the chance off and 1 makes it certain.
    if (freeUpgradeChance < 0 || freeUpgradeChance > 1) v.Fail("freeUpgradeChance", "a chance is in [0, 1]");
}

void MetaDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("metaItems", metaItems);
    v.Field("playerSkins", playerSkins);
    v.Field("pets", pets);
    v.Field("weapons", weapons);
    v.Field("specialAttacks", specialAttacks);
    v.Field("buffs", buffs);
}

void MetaDef::Validate(Engine::FieldValidation& v) const {
    metaItems.Validate(v);
}

// Matches the exact level, so an item whose level was passed is not reported later. Of several
// items at one level the first in the list is returned.
const ItemDef* MetaDef::GetUnlockedItem(int64_t playerLevel) const {
    for (const auto& ref : metaItems.coreItems)
        if (const ItemDef* item = ref.Get(); item && item->GetUnlockLevel() == playerLevel) return item;
    return nullptr;
}

// Measures progress from the highest unlock level below the player's to the lowest one at or above
// it. With items at 2, 5 and 9, level 3 gives the item of 5 and (3 - 2) / (5 - 2), about 0.33;
// level 5 gives the same item and 1.
std::pair<const ItemDef*, float> MetaDef::GetRatioForNextItemUnlock(int64_t playerLevel) const {
    int64_t previous = 0;
    int64_t next = std::numeric_limits<int64_t>::max();
    const ItemDef* found = nullptr;
    for (const auto& ref : metaItems.coreItems) {
        const ItemDef* item = ref.Get();
        if (!item) continue;
        const int64_t level = item->GetUnlockLevel();
        if (level < playerLevel)
            previous = std::max(previous, level);
        else if (level < next) {
            found = item;
            next = level;
        }
    }
    // No item lies at or above the player level, so there is no next unlock to show.
    if (!found) return {nullptr, 0.f};
    if (next == previous) return {found, 1.f}; // reached at level 0: nothing left to go
    return {found, float(playerLevel - previous) / float(next - previous)};
}

} // namespace Wavecity
