#pragma once
// What a world gives as its city grows: each reward sits at a place along the city's completion and
// is granted once that place has been passed (the meta game's WorldRewardsController decides when).
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

enum class WorldRewardType : int32_t { UNLOCK_SKIN = 0, UNLOCK_ITEM = 1, CURRENCY = 2 };
WAVECITY_ENUM_NAMES(WorldRewardType, UNLOCK_SKIN, UNLOCK_ITEM, CURRENCY)

struct WorldRewardUnitDef {
    // A city completion ratio in (0, 1]: the reward is granted once the city is built past it.
    float worldRatio = 1;
    WorldRewardType type = WorldRewardType::CURRENCY;
    // The item name (UNLOCK_ITEM) or the player skin's definition name (UNLOCK_SKIN).
    std::string id;
    // Coins (CURRENCY).
    int32_t qty = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("worldRatio", worldRatio, Engine::FieldRule::Range(0, 1));
        v.Field("type", type);
        v.Field("id", id);
        v.Field("qty", qty, Engine::FieldRule::AtLeast(0));
    }
};

struct WorldRewardsDef {
    // In display order.
    std::vector<WorldRewardUnitDef> rewards;

    void VisitFields(Engine::FieldVisitor& v) { v.Field("rewards", rewards); }
};

} // namespace Wavecity
