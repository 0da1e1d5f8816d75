#pragma once
// The broad phase of the moving colliders: a uniform grid on the ground plane in which each item is
// registered once, in the cell of the low corner of its bounds. With cells at least as wide as the
// items, an item overlapping a region has its low corner in the region's cells or one cell before them,
// so a region is searched without duplicates and without sorting. Items wider than a cell are kept
// aside ("big") and met by every region visit. Cells are a dense array over the occupied region when it
// is compact, hashed otherwise. Every walk follows the cell order and, within a cell, the order in
// which the items were added: equal inputs give equal orders. Rebuilt whole, or an item moved within
// its cell in place; its buffers only grow, so rebuilding the same population allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine {

class MovingGrid {
public:
    // Cells are counted up to this far from the origin either way; beyond, everything is in the last one.
    static constexpr float kCellLimit = 1 << 20;
    struct Item {
        float minX, minZ, maxX, maxZ;
        uint32_t index;
        int32_t cx, cz;
        uint32_t layers; // the item's layer bits, so that a walk passes over layers it does not want
    };

    // Rebuild: Begin with the cell size, Add every item (in the order walks should see them), Finish.
    void Begin(float cellSize);
    // Items nearly as wide or deep as a cell go aside as big items; returns false for those.
    bool Add(uint32_t index, float minX, float minZ, float maxX, float maxZ, uint32_t layers = ~0u);
    void Finish();
    // Moves an item already in the grid to new bounds, in place, when its cell stays the same (or it is a
    // big item and still too big for one); false when the grid needs rebuilding to hold it there.
    bool Update(uint32_t index, float minX, float minZ, float maxX, float maxZ, uint32_t layers = ~0u);
    // Empties an item's bounds in place: no visit meets it until an Update or rebuild puts it back.
    void Remove(uint32_t index);

    float CellSize() const { return cellSize; }
    // The widest item kept in the cells (a hair under the cell size).
    static float CellSizeFor(float widestItem) { return widestItem / 0.998f; }
    int CellOf(float v) const {
        // floor, without the library call: the truncation is one too high for negative fractions. Far
        // away (or not a number) is the last cell: a collider thrown to huge coordinates stays in the
        // grids, and the cast to int stays defined.
        float f = v * invCellSize;
        if (!(f >= -kCellLimit)) f = -kCellLimit;
        if (f > kCellLimit) f = kCellLimit;
        int i = static_cast<int>(f);
        return i - (static_cast<float>(i) > f);
    }
    bool Empty() const { return items.empty() && big.empty(); }
    // Every layer bit an item has had since the last rebuild (a ray for walls skips a crowd's cells).
    uint32_t LayersHeld() const { return layersHeld; }
    const std::vector<Item>& BigItems() const { return big; }
    // Cell range of the low corners of the items in cells (false when there are none).
    bool Bounds(int& x0, int& z0, int& x1, int& z1) const {
        if (items.empty()) return false;
        x0 = minCx, z0 = minCz, x1 = maxCx, z1 = maxCz;
        return true;
    }

    // Calls f(const Item&) for every item in the cells (not the big ones), in the order of the cells.
    template <typename F>
    void VisitItems(F&& f) const {
        for (const Item& it : items)
            f(it);
    }
    // Calls f(const Item&) for every item in a cell whose low corner lies in cell (cx, cz).
    template <typename F>
    void VisitCell(int cx, int cz, F&& f) const;
    // Calls f(const Item&) once for every item (big ones included) whose bounds overlap the region and
    // whose layers meet the mask.
    template <typename F>
    void VisitRegion(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask, F&& f) const;
    template <typename F>
    void VisitRegion(float minX, float minZ, float maxX, float maxZ, F&& f) const {
        VisitRegion(minX, minZ, maxX, maxZ, ~0u, f);
    }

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
    uint32_t layersHeld = 0;
    bool dense = true;
    uint32_t width = 0, height = 0;
    uint32_t bucketMask = 0;
    std::vector<Item> staged, items, big;
    size_t stagedCount = 0;
    std::vector<uint32_t> bucketStart;
    std::vector<uint32_t> where; // by item index: its place in items, or in big (kBigItem set)
    int minCx = 0, minCz = 0, maxCx = -1, maxCz = -1;
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu, kBigItem = 0x80000000u;
    static constexpr int64_t kMaxRegionCells = 4096;
};

inline void MovingGrid::Remove(uint32_t index) {
    if (index >= where.size() || where[index] == kAbsent) return;
    uint32_t at = where[index];
    Item& it = (at & kBigItem) ? big[at & ~kBigItem] : items[at];
    it.minX = it.minZ = HUGE_VALF;
    it.maxX = it.maxZ = -HUGE_VALF;
}

inline bool MovingGrid::Update(uint32_t index, float minX, float minZ, float maxX, float maxZ,
                               uint32_t layers) {
    if (index >= where.size() || where[index] == kAbsent) return false;
    uint32_t at = where[index];
    bool fits = maxX - minX <= itemLimit && maxZ - minZ <= itemLimit;
    layersHeld |= layers;
    if (at & kBigItem) {
        if (fits) return false;
        Item& it = big[at & ~kBigItem];
        it.minX = minX, it.minZ = minZ, it.maxX = maxX, it.maxZ = maxZ;
        it.layers = layers;
        return true;
    }
    Item& it = items[at];
    if (!fits || CellOf(minX) != it.cx || CellOf(minZ) != it.cz) return false;
    it.minX = minX, it.minZ = minZ, it.maxX = maxX, it.maxZ = maxZ;
    it.layers = layers;
    return true;
}

inline bool MovingGrid::Add(uint32_t index, float minX, float minZ, float maxX, float maxZ, uint32_t layers) {
    layersHeld |= layers;
    if (!(maxX - minX <= itemLimit && maxZ - minZ <= itemLimit)) {
        big.push_back({minX, minZ, maxX, maxZ, index, 0, 0, layers});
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
    staged[stagedCount++] = {minX, minZ, maxX, maxZ, index, cx, cz, layers};
    return true;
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
void MovingGrid::VisitRegion(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask,
                             F&& f) const {
    Item region{minX, minZ, maxX, maxZ, 0, 0, 0, 0};
    if (!items.empty()) {
        // An item reaching into the region has its low corner at most one cell before it.
        int x0 = CellOf(minX - cellSize), x1 = CellOf(maxX);
        int z0 = CellOf(minZ - cellSize), z1 = CellOf(maxZ);
        x0 = x0 > minCx ? x0 : minCx, x1 = x1 < maxCx ? x1 : maxCx;
        z0 = z0 > minCz ? z0 : minCz, z1 = z1 < maxCz ? z1 : maxCz;
        int64_t cells = x1 < x0 || z1 < z0 ? 0 : (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
        if (cells > kMaxRegionCells + 4 * static_cast<int64_t>(items.size())) {
            // A region over far more cells than there are items (a collider flung across the world):
            // every item is looked at once instead, in the order of the cells.
            for (const Item& it : items)
                if ((it.layers & layerMask) && Overlap(region, it)) f(it);
        } else {
            for (int cz = z0; cz <= z1; ++cz)
                for (int cx = x0; cx <= x1; ++cx)
                    VisitCell(cx, cz, [&](const Item& it) {
                        if ((it.layers & layerMask) && Overlap(region, it)) f(it);
                    });
        }
    }
    for (const Item& it : big)
        if ((it.layers & layerMask) && Overlap(region, it)) f(it);
}

} // namespace Engine
