#pragma once
// The run's item tuning, held by the core definition: the items every character starts a run with
// and the weight bonuses of the level-up offer.
#include "engine/scene/Fields.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class ItemDef;

struct ItemsDef {
    // Given to every run's character at its setup.
    std::vector<Engine::AssetRef<ItemDef>> baseItem;
    int32_t itemOwnedAddWeight = 0;
    int32_t itemLevelAddWeight = 0;
    int32_t itemJustUnlockedAddWeight = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("baseItem", baseItem);
        v.Field("itemOwnedAddWeight", itemOwnedAddWeight);
        v.Field("itemLevelAddWeight", itemLevelAddWeight);
        v.Field("itemJustUnlockedAddWeight", itemJustUnlockedAddWeight);
    }
};

} // namespace Wavecity
