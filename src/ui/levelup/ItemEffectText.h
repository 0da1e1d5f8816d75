#pragma once
// What taking an item does, as the level-up card says it: the stat upgrades of the level the item
// would reach, each as "<stat> +10%" or "<stat> +1" in the current language ("stat_<name>" keys),
// joined by ", ".
#include <cstdint>
#include <string>

namespace Wavecity {

class ItemDef;

// The effect of reaching `level` (from 0: the first level is the item's arrival); levels beyond the
// list repeat the last one. A first level without upgrades says the item joins the kit; empty for an
// item without levels.
std::string ItemLevelEffectText(const ItemDef& item, int32_t level);

} // namespace Wavecity
