#pragma once
// The broad phase of the moving colliders: a uniform grid on the ground plane in which each item is
// registered once, in the cell of the low corner of its bounds. With cells at least as wide as the
// items, two items whose bounds overlap sit in the same or in neighbouring cells, so every pair is
// found by looking at a cell and four of its neighbours, without duplicates and without sorting.
// Items wider than a cell are kept aside ("big") and met through region visits. Cells are a dense
// array over the occupied region when it is compact, hashed otherwise. Every walk follows the cell
// order and, within a cell, the order in which the items were added: equal inputs give equal orders.
// Rebuilt whole at each step; its buffers only grow, so rebuilding the same population allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine {

class MovingGrid {
public:
    struct Item {
        float minX, minZ, maxX, maxZ;
        uint32_t index;
        int32_t cx, cz;
    };

    // Rebuild: Begin with the cell size, Add every item (in the order walks should see them), Finish.
    void Begin(float cellSize);
    // Items nearly as wide or deep as a cell go aside as big items; returns false for those.
    bool Add(uint32_t index, float minX, float minZ, float maxX, float maxZ);
    void Finish();

    float CellSize() const { return cellSize; }
    // The widest item kept in the cells (a hair under the cell size).
    static float CellSizeFor(float widestItem) { return widestItem / 0.998f; }
    int CellOf(float v) const {
        // floor, without the library call: the truncation is one too high for negative fractions
        float f = v * invCellSize;
        int i = static_cast<int>(f);
        return i - (static_cast<float>(i) > f);
    }
    bool Empty() const { return items.empty() && big.empty(); }
    const std::vector<Item>& BigItems() const { return big; }
    // Cell range of the low corners of the items in cells (false when there are none).
    bool Bounds(int& x0, int& z0, int& x1, int& z1) const {
        if (items.empty()) return false;
        x0 = minCx, z0 = minCz, x1 = maxCx, z1 = maxCz;
        return true;
    }

    // Calls f(const Item& a, const Item& b) once for every pair of items in cells whose bounds overlap.
    template <typename F>
    void VisitPairs(F&& f) const;
    // Calls f(const Item&) for every item in a cell whose low corner lies in cell (cx, cz).
    template <typename F>
    void VisitCell(int cx, int cz, F&& f) const;
    // Calls f(const Item* begin, const Item* end) for runs of items covering every item whose low
    // corner lies in the 3 × 3 cells around (cx, cz): all that may overlap an item of that cell.
    template <typename F>
    void VisitNeighbours(int cx, int cz, F&& f) const;
    // Calls f(const Item&) once for every item (big ones included) whose bounds overlap the region.
    template <typename F>
    void VisitRegion(float minX, float minZ, float maxX, float maxZ, F&& f) const;

private:
    static bool Overlap(const Item& a, const Item& b) {
        return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
    }
    uint32_t Hash(int cx, int cz) const {
        uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cz) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h & bucketMask;
    }
    uint32_t BucketOf(int cx, int cz) const {
        return dense ? static_cast<uint32_t>(cz - minCz) * width + static_cast<uint32_t>(cx - minCx)
                     : Hash(cx, cz);
    }

    float cellSize = 1, invCellSize = 1, itemLimit = 0.999f;
    bool dense = true;
    uint32_t width = 0, height = 0;
    uint32_t bucketMask = 0;
    std::vector<Item> staged, items, big;
    size_t stagedCount = 0;
    std::vector<uint32_t> bucketStart;
    int minCx = 0, minCz = 0, maxCx = -1, maxCz = -1;
};

inline bool MovingGrid::Add(uint32_t index, float minX, float minZ, float maxX, float maxZ) {
    if (!(maxX - minX <= itemLimit && maxZ - minZ <= itemLimit)) {
        big.push_back({minX, minZ, maxX, maxZ, index, 0, 0});
        return false;
    }
    int cx = CellOf(minX), cz = CellOf(minZ);
    if (stagedCount == 0)
        minCx = maxCx = cx, minCz = maxCz = cz;
    else {
        minCx = std::min(minCx, cx), maxCx = std::max(maxCx, cx);
        minCz = std::min(minCz, cz), maxCz = std::max(maxCz, cz);
    }
    // The buffer only grows: rebuilding the same population writes into place.
    if (stagedCount == staged.size()) staged.resize(staged.size() * 2 + 64);
    staged[stagedCount++] = {minX, minZ, maxX, maxZ, index, cx, cz};
    return true;
}

template <typename F>
void MovingGrid::VisitPairs(F&& f) const {
    if (items.empty()) return;
    const Item* all = items.data();
    const uint32_t* start = bucketStart.data();
    if (dense) {
        // Each cell meets itself and its neighbours to the right and in the next row.
        for (uint32_t z = 0; z < height; ++z) {
            bool lastRow = z + 1 == height;
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t b = z * width + x;
                uint32_t begin = start[b], end = start[b + 1];
                if (begin == end) continue;
                uint32_t nb[4];
                int n = 0;
                if (x + 1 < width) nb[n++] = b + 1;
                if (!lastRow) {
                    if (x > 0) nb[n++] = b + width - 1;
                    nb[n++] = b + width;
                    if (x + 1 < width) nb[n++] = b + width + 1;
                }
                for (uint32_t i = begin; i < end; ++i) {
                    const Item& a = all[i];
                    for (uint32_t j = i + 1; j < end; ++j)
                        if (Overlap(a, all[j])) f(a, all[j]);
                    for (int k = 0; k < n; ++k)
                        for (uint32_t j = start[nb[k]], e = start[nb[k] + 1]; j < e; ++j)
                            if (Overlap(a, all[j])) f(a, all[j]);
                }
            }
        }
        return;
    }
    // Hashed: a bucket may hold several cells, so every look compares the cell itself.
    static constexpr int kOffsets[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (uint32_t b = 0; b + 1 < bucketStart.size(); ++b) {
        uint32_t begin = start[b], end = start[b + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const Item& a = all[i];
            for (uint32_t j = i + 1; j < end; ++j)
                if (all[j].cx == a.cx && all[j].cz == a.cz && Overlap(a, all[j])) f(a, all[j]);
            for (const auto& o : kOffsets) {
                int cx = a.cx + o[0], cz = a.cz + o[1];
                uint32_t nb = Hash(cx, cz);
                for (uint32_t j = start[nb], e = start[nb + 1]; j < e; ++j)
                    if (all[j].cx == cx && all[j].cz == cz && Overlap(a, all[j])) f(a, all[j]);
            }
        }
    }
}

template <typename F>
void MovingGrid::VisitCell(int cx, int cz, F&& f) const {
    if (items.empty()) return;
    if (dense && (cx < minCx || cx > maxCx || cz < minCz || cz > maxCz)) return;
    uint32_t b = BucketOf(cx, cz);
    for (uint32_t j = bucketStart[b], e = bucketStart[b + 1]; j < e; ++j) {
        const Item& it = items[j];
        if (dense || (it.cx == cx && it.cz == cz)) f(it);
    }
}

template <typename F>
void MovingGrid::VisitNeighbours(int cx, int cz, F&& f) const {
    if (items.empty()) return;
    const Item* all = items.data();
    if (!dense) {
        for (int z = cz - 1; z <= cz + 1; ++z)
            for (int x = cx - 1; x <= cx + 1; ++x)
                VisitCell(x, z, [&](const Item& it) { f(&it, &it + 1); });
        return;
    }
    // In a dense grid the three cells of a row are one run of items.
    int x0 = cx - 1 > minCx ? cx - 1 : minCx, x1 = cx + 1 < maxCx ? cx + 1 : maxCx;
    int z0 = cz - 1 > minCz ? cz - 1 : minCz, z1 = cz + 1 < maxCz ? cz + 1 : maxCz;
    if (x0 > x1) return;
    for (int z = z0; z <= z1; ++z) {
        uint32_t row = static_cast<uint32_t>(z - minCz) * width;
        uint32_t begin = bucketStart[row + static_cast<uint32_t>(x0 - minCx)];
        uint32_t end = bucketStart[row + static_cast<uint32_t>(x1 - minCx) + 1];
        if (begin != end) f(all + begin, all + end);
    }
}

template <typename F>
void MovingGrid::VisitRegion(float minX, float minZ, float maxX, float maxZ, F&& f) const {
    Item region{minX, minZ, maxX, maxZ, 0, 0, 0};
    if (!items.empty()) {
        // An item reaching into the region has its low corner at most one cell before it.
        int x0 = CellOf(minX - cellSize), x1 = CellOf(maxX);
        int z0 = CellOf(minZ - cellSize), z1 = CellOf(maxZ);
        x0 = x0 > minCx ? x0 : minCx, x1 = x1 < maxCx ? x1 : maxCx;
        z0 = z0 > minCz ? z0 : minCz, z1 = z1 < maxCz ? z1 : maxCz;
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx)
                VisitCell(cx, cz, [&](const Item& it) {
                    if (Overlap(region, it)) f(it);
                });
    }
    for (const Item& it : big)
        if (Overlap(region, it)) f(it);
}

} // namespace Engine
