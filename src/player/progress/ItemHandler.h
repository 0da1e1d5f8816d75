#pragma once
// One owned item: its definition, its level (0 at first ownership) and its stats, built from the
// definition's base values and recomputed by the items controller after every gain.
#include "stats/StatsHandler.h"

#include <cstdint>
#include <memory>

namespace Wavecity {

class ItemDef;

class ItemHandler {
public:
    explicit ItemHandler(const ItemDef& item);

    const ItemDef* Item;
    int32_t Level = 0;
    // Shared with the weapons and projectiles that read the item's stats.
    std::shared_ptr<StatsHandler> Stats;

    void LevelUp() { ++Level; }
    // Not infinite, and at or past its last level.
    bool AtMax() const;
};

} // namespace Wavecity
