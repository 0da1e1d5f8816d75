/*
 * Builds an owned item's stats from its definition's base values and tells when it can gain no
 * further level.
 */
#include "player/progress/ItemHandler.h"

#include "player/progress/ItemDef.h"

namespace Wavecity {

ItemHandler::ItemHandler(const ItemDef& item)
    : Item(&item), Stats(std::make_shared<StatsHandler>(item.selfBaseStats)) {}

bool ItemHandler::AtMax() const {
    // The size is cast before the subtraction so that an empty list gives -1, not a huge unsigned
    // value; such an item is at max from level 0. With five levels, the maximum is reached at
    // Level 4.
    return !Item->infinite && Level >= int32_t(Item->levels.size()) - 1;
}

} // namespace Wavecity
