#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

void SpatialGrid::SetCellSize(float size) {
    if (!(size > 0)) throw std::invalid_argument("the broad phase cell size must be positive");
    cellSize = size;
    invCellSize = 1.0f / size;
}

void SpatialGrid::Begin() {
    staged.clear();
    entries.clear();
    large.clear();
    minCx = minCz = 0;
    maxCx = maxCz = -1;
}

void SpatialGrid::Add(uint32_t item, float minX, float minZ, float maxX, float maxZ) {
    if (IsLarge(minX, minZ, maxX, maxZ)) {
        large.push_back(item);
        return;
    }
    int x0 = CellOf(minX), x1 = CellOf(maxX), z0 = CellOf(minZ), z1 = CellOf(maxZ);
    if (staged.empty())
        minCx = x0, minCz = z0, maxCx = x1, maxCz = z1;
    else {
        minCx = std::min(minCx, x0), minCz = std::min(minCz, z0);
        maxCx = std::max(maxCx, x1), maxCz = std::max(maxCz, z1);
    }
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            staged.push_back({item, minX, minZ, maxX, maxZ, x, z});
}

void SpatialGrid::Finish() {
    if (staged.empty()) {
        bucketStart.clear();
        return;
    }
    // A dense array of cells when the occupied region is small next to the number of entries.
    uint64_t w = static_cast<uint64_t>(maxCx - minCx) + 1, h = static_cast<uint64_t>(maxCz - minCz) + 1;
    uint32_t buckets;
    if (w * h <= std::max<uint64_t>(4096, staged.size() * 4)) {
        dense = true;
        width = static_cast<uint32_t>(w);
        buckets = static_cast<uint32_t>(w * h);
    } else {
        dense = false;
        buckets = 16;
        while (buckets < staged.size() * 2)
            buckets <<= 1;
        bucketMask = buckets - 1;
    }
    bucketStart.assign(buckets + 1, 0);
    for (const Entry& e : staged)
        ++bucketStart[BucketOf(e) + 1];
    for (uint32_t b = 0; b < buckets; ++b)
        bucketStart[b + 1] += bucketStart[b];
    entries.resize(staged.size());
    // Counting sort, stable: within a bucket entries keep the order in which items were added.
    // bucketStart[b] serves as the fill cursor, then is shifted back.
    for (const Entry& e : staged)
        entries[bucketStart[BucketOf(e)]++] = e;
    for (uint32_t b = buckets; b > 0; --b)
        bucketStart[b] = bucketStart[b - 1];
    bucketStart[0] = 0;
}

} // namespace Engine
