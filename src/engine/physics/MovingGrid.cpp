#include "engine/physics/MovingGrid.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

void MovingGrid::Begin(float size) {
    if (!(size > 0)) throw std::invalid_argument("the broad phase cell size must be positive");
    cellSize = size;
    invCellSize = 1.0f / size;
    // A little under the cell, so that rounding never puts two overlapping items two cells apart.
    itemLimit = size * 0.999f;
    stagedCount = 0;
    layersHeld = 0;
    items.clear();
    big.clear();
    minCx = minCz = 0;
    maxCx = maxCz = -1;
}

void MovingGrid::Finish() {
    std::fill(where.begin(), where.end(), kAbsent);
    auto place = [&](uint32_t index, uint32_t at) {
        if (index >= where.size()) where.resize(index + 1 + index / 2, kAbsent);
        where[index] = at;
    };
    for (uint32_t k = 0; k < big.size(); ++k)
        place(big[k].index, k | kBigItem);
    if (stagedCount == 0) {
        bucketStart.clear();
        return;
    }
    // A dense array of cells when the occupied region is small next to the number of items.
    uint64_t w = static_cast<uint64_t>(maxCx - minCx) + 1, h = static_cast<uint64_t>(maxCz - minCz) + 1;
    uint32_t buckets;
    if (w * h <= std::max<uint64_t>(4096, stagedCount * 4)) {
        dense = true;
        width = static_cast<uint32_t>(w);
        height = static_cast<uint32_t>(h);
        buckets = static_cast<uint32_t>(w * h);
    } else {
        dense = false;
        buckets = 16;
        while (buckets < stagedCount * 2)
            buckets <<= 1;
        bucketMask = buckets - 1;
    }
    bucketStart.assign(buckets + 1, 0);
    const Item* first = staged.data();
    const Item* last = first + stagedCount;
    for (const Item* it = first; it != last; ++it)
        ++bucketStart[BucketOf(it->cx, it->cz) + 1];
    for (uint32_t b = 0; b < buckets; ++b)
        bucketStart[b + 1] += bucketStart[b];
    items.resize(stagedCount);
    // Counting sort, stable: within a bucket items keep the order in which they were added.
    // bucketStart[b] serves as the fill cursor, then is shifted back.
    for (const Item* it = first; it != last; ++it) {
        uint32_t at = bucketStart[BucketOf(it->cx, it->cz)]++;
        items[at] = *it;
        place(it->index, at);
    }
    for (uint32_t b = buckets; b > 0; --b)
        bucketStart[b] = bucketStart[b - 1];
    bucketStart[0] = 0;
}

} // namespace Engine
