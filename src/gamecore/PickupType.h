#pragma once
// The kinds of collectibles of a run. What a caught pickup gives is decided by the run controller,
// by kind; the values are stored as 32-bit integers in templates.
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

enum class PickupType : int32_t {
    PT_COIN = 0,
    PT_WEAPON = 1,
    PT_BUFF = 2,
    PT_XP = 3,
    PT_CHEST = 4,
    // Bursts into pickups of another kind that carry its quantity in groups.
    PT_PICKUP_SPAWNER = 5,
    PT_CHEST_KEY = 6,
    PT_CITY_COIN = 7,
};
WAVECITY_ENUM_NAMES(PickupType, PT_COIN, PT_WEAPON, PT_BUFF, PT_XP, PT_CHEST, PT_PICKUP_SPAWNER, PT_CHEST_KEY,
                    PT_CITY_COIN)

} // namespace Wavecity
