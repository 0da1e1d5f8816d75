#pragma once
// The static colliders' broad phase: a uniform grid of square cells on the ground plane. Items are registered
// by their ground-plane bounds in every cell those bounds cover, and keep the order in which they were added
// within a cell, so every walk is deterministic. Cells are a dense array over the occupied region when
// it is compact, and hashed otherwise, so the world needs no bounds. Rebuilt whole; its buffers only
// grow, so rebuilding the same population allocates nothing.
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine {

class SpatialGrid {
public:
    // Cells are counted up to this far from the origin either way; beyond, everything is in the last one.
    static constexpr float kCellLimit = 1 << 20;
    // Items spanning more cells than this are kept aside and offered to every visit instead.
    static constexpr int kMaxCellsPerItem = 256;

    struct Entry {
        uint32_t item;
        float minX, minZ, maxX, maxZ;
        int32_t cx, cz;
    };

    explicit SpatialGrid(float cellSize = 1.0f) { SetCellSize(cellSize); }

    void SetCellSize(float size);
    float CellSize() const { return cellSize; }

    // Rebuild: Begin, then Add for every item (in the order visits should see them), then Finish.
    void Begin();
    void Add(uint32_t item, float minX, float minZ, float maxX, float maxZ);
    void Finish();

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
    // Whether bounds this large are kept aside rather than put into cells.
    bool IsLarge(float minX, float minZ, float maxX, float maxZ) const {
        return static_cast<int64_t>(CellOf(maxX) - CellOf(minX) + 1) * (CellOf(maxZ) - CellOf(minZ) + 1) >
               kMaxCellsPerItem;
    }

    // Calls f(const Entry&) for every item registered in cell (cx, cz).
    template <typename F>
    void VisitCell(int cx, int cz, F&& f) const {
        if (entries.empty()) return;
        uint32_t b;
        if (dense) {
            if (cx < minCx || cx > maxCx || cz < minCz || cz > maxCz) return;
            b = static_cast<uint32_t>(cz - minCz) * width + static_cast<uint32_t>(cx - minCx);
        } else {
            b = Hash(cx, cz);
        }
        for (uint32_t i = bucketStart[b], end = bucketStart[b + 1]; i < end; ++i) {
            const Entry& e = entries[i];
            if (e.cx == cx && e.cz == cz) f(e);
        }
    }
    // Calls f(const Entry&) for every entry registered in the cells [x0, x1] × [z0, z1] (each entry
    // once per cell it covers; compare its cx, cz).
    template <typename F>
    void VisitRect(int x0, int z0, int x1, int z1, F&& f) const {
        if (entries.empty()) return;
        if (!dense) {
            for (int cz = z0; cz <= z1; ++cz)
                for (int cx = x0; cx <= x1; ++cx)
                    VisitCell(cx, cz, f);
            return;
        }
        x0 = x0 > minCx ? x0 : minCx, x1 = x1 < maxCx ? x1 : maxCx;
        z0 = z0 > minCz ? z0 : minCz, z1 = z1 < maxCz ? z1 : maxCz;
        if (x0 > x1) return;
        for (int cz = z0; cz <= z1; ++cz) {
            uint32_t row = static_cast<uint32_t>(cz - minCz) * width;
            uint32_t begin = bucketStart[row + static_cast<uint32_t>(x0 - minCx)];
            uint32_t end = bucketStart[row + static_cast<uint32_t>(x1 - minCx) + 1];
            for (uint32_t i = begin; i < end; ++i)
                f(entries[i]);
        }
    }
    // Calls f(const Entry* begin, const Entry* end) for each group of entries that may share cells
    // (a dense cell, or a hash bucket whose entries may belong to different cells: compare cx, cz).
    template <typename F>
    void VisitBuckets(F&& f) const {
        if (entries.empty()) return;
        for (size_t b = 0; b + 1 < bucketStart.size(); ++b)
            if (bucketStart[b + 1] - bucketStart[b] > 1)
                f(&entries[bucketStart[b]], &entries[bucketStart[b + 1]]);
    }
    // Items too large for the cells; each visit of a region must also consider these.
    const std::vector<uint32_t>& LargeItems() const { return large; }

    // Cell range covered by all registered items (false when there are none).
    bool Bounds(int& x0, int& z0, int& x1, int& z1) const {
        if (staged.empty()) return false;
        x0 = minCx, z0 = minCz, x1 = maxCx, z1 = maxCz;
        return true;
    }

private:
    uint32_t Hash(int cx, int cz) const {
        uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cz) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h & bucketMask;
    }
    uint32_t BucketOf(const Entry& e) const {
        return dense ? static_cast<uint32_t>(e.cz - minCz) * width + static_cast<uint32_t>(e.cx - minCx)
                     : Hash(e.cx, e.cz);
    }

    float cellSize = 1, invCellSize = 1;
    bool dense = false;
    uint32_t width = 0;
    uint32_t bucketMask = 0;
    std::vector<Entry> staged;
    std::vector<Entry> entries;
    std::vector<uint32_t> bucketStart;
    std::vector<uint32_t> large;
    int minCx = 0, minCz = 0, maxCx = -1, maxCz = -1;
};

} // namespace Engine
