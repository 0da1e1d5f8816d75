#pragma once
// The collision world's broad phase. Static colliders change rarely and have their own grid
// (SpatialGrid), rebuilt when they change. Moving colliders are registered a margin wider than they need
// (MovingGrid): one registered anew within its grid cell is moved there in place; the others wait aside
// until enough have gathered to rebuild the grid. Colliders that were changed, or that left their
// registration, are listed to look for their pairs anew (the pair cache does the looking). Queries
// between steps use both grids, plus the moving colliders that may lie outside their registration
// (checked one by one until there are enough to register them again): a query may thus bring the broad
// phase up to date, and that is all it changes.
#include "engine/physics/CollisionSlots.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/MovingGrid.h"
#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine {

class ContactSolver;
class WorkerPool;

class BroadPhase {
public:
    static constexpr uint32_t kNone = CollisionSlots::kNone;

    // What the broad phase keeps of a moving collider, by collider slot.
    // A round collider is registered as a circle a margin wider than its shape and its step need (the
    // bounds it is registered with are the circle's square), a box by its bounds grown the same way.
    // It also keeps what looking for its pairs reads of it, so that a search touches little memory.
    struct Mover {
        float fatMinX, fatMinZ, fatMaxX, fatMaxZ; // registered in the moving grid
        float fatX, fatZ, fatRadius;              // round ones: the circle registered
        float minX, minZ, maxX, maxZ;             // its world shape's bounds
        float x, z, radius;                       // and its centre and radius (round ones)
        float y0, y1;                             // its world shape's heights
        float sMinX, sMinZ, sMaxX, sMaxZ;         // swept over this step, with the contact offset
        uint32_t body;                            // body slot
        uint32_t overflowIndex;                   // in gridOverflow, while outOfGrid
        uint8_t layer;
        bool round, trigger, dynamic;
        bool outOfGrid; // registered somewhere the moving grid does not hold yet
    };

    BroadPhase(const CollisionSlots& slots, const CollisionWorldSettings& settings);
    // Threads that may share out the sweep of a crowd (null or one thread: one collider after another).
    void SetWorkers(WorkerPool* pool) { workers = pool; }

    // A collider slot was added to the world.
    void AddSlot();
    // The static colliders changed: their grid is rebuilt before its next use.
    void StaticsChanged() { staticDirty = true; }
    // The collider was changed by script (placed, switched, turned static or moving).
    void ColliderChanged(uint32_t slot, bool moverChanged);
    // Only where the moving collider lies changed: if its registration still holds it, it keeps its pairs
    // and only brings their rows up to date (see TakePosed), unless it grew where a pair may begin.
    void ColliderPosed(uint32_t slot);
    // A pair of these two was turned down for their heights: the pair may begin when either grows.
    void NoteHeightRefusal(uint32_t a, uint32_t b) { heightRefused[a] = heightRefused[b] = 1; }
    // A moving collider was destroyed: it leaves the moving grid at once.
    void MoverGone(uint32_t slot);
    // The collider looks for its pairs at the next Step.
    void QueueSearch(uint32_t slot);
    // Every moving collider looks for its pairs at the next Step.
    void SearchAllMovers();

    // Step: the moving colliders' registrations for the step's motion, then the grid.
    void PrepareStatics() {
        if (staticDirty) RebuildStaticGrid();
    }
    void SweepMovers(float dt, const ContactSolver& solver);
    void UpdateMovingGrid();
    // The colliders that look for their pairs this step, in the order they were listed; the list is empty
    // afterwards.
    void TakeSearches(std::vector<uint32_t>& out);
    // The colliders that were posed anew and keep their pairs this step (after TakeSearches).
    void TakePosed(std::vector<uint32_t>& out);
    // After a step moved the collider's body: the collider's new bounds.
    void FollowBody(uint32_t slot);

    const Mover& MoverOf(uint32_t slot) const { return movers[slot]; }
    const std::vector<uint32_t>& MovingSlots() {
        RefreshMovingSet();
        return movingSlots;
    }

    // The moving colliders on the layers of the mask whose registrations overlap the region, in the grid
    // or kept aside.
    template <typename F>
    void VisitMoving(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask, F&& f) const;
    // The static colliders on the layers of the mask whose bounds overlap the region, each once.
    template <typename F>
    void VisitStatics(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask, F&& f) {
        PrepareStatics();
        VisitStaticsPrepared(minX, minZ, maxX, maxZ, layerMask, f);
    }
    // The same once PrepareStatics has run: it only reads, so several threads may visit at once.
    template <typename F>
    void VisitStaticsPrepared(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask,
                              F&& f) const;

    // Queries: every collider on the layers of the mask that may overlap the region, each once.
    template <typename F>
    void VisitCandidates(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask, F&& f);
    // Every collider on the layers of the mask that may lie within `radius` of the ray from `from` along
    // the unit `dir` for `reach`, each once, roughly nearest first: the walk ends as soon as
    // nearer(d) says that what was found is nearer than any collider not yet visited can be (d).
    template <typename F, typename Nearer>
    void VisitAlongRay(Vector3 from, Vector3 dir, float reach, float radius, uint32_t layerMask, F&& f,
                       Nearer&& nearer);
    // Calls f(minX, minZ, maxX, maxZ) with bounds that together hold every registered collider.
    template <typename F>
    void VisitRegisteredBounds(F&& f);

private:
    struct OverflowItem {
        float minX, minZ, maxX, maxZ;
        uint32_t slot;
        uint32_t layers;
    };
    // A static collider as registered in the static grid.
    struct Proxy {
        float minX, minZ, maxX, maxZ;
        uint32_t collider;
        uint32_t generation;
        uint32_t layers;
    };
    // What one step may take of a moving collider's registration. Round ones: three circles (where it
    // is, where it goes, where its sweep began) it must keep inside; boxes: how far around their bounds.
    struct StepNeed {
        float x[3], z[3], r[3];
        float grow;
        bool fast; // it moves further in a step than the margin: no margin helps it
    };
    static constexpr int64_t kMaxRegionCells = 4096;
    // Below this many moving colliders, threads cost more than they save.
    static constexpr size_t kParallelMovers = 4096;
    static constexpr size_t kMoversPerPart = 512;
    static bool BoundsOverlap(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float bMinX, float bMinZ,
                              float bMaxX, float bMaxZ) {
        return aMinX <= bMaxX && bMinX <= aMaxX && aMinZ <= bMaxZ && bMinZ <= aMaxZ;
    }

    void Unregister(uint32_t slot);
    void MarkQueryDirty(uint32_t slot);
    void RebuildStaticGrid();
    void RefreshMovingSet();
    void RebuildMovingGrid();
    void RegisterQueryDirty();
    void PrepareForQueries();
    StepNeed StillNeed(const Mover& m) const;
    bool SweepMover(uint32_t slot, float dt, const ContactSolver& solver);
    void TakeShape(Mover& m, const CollisionSlots::ColliderSlot& c) const;
    void Register(Mover& m, const StepNeed& need) const;
    static bool Registered(const Mover& m, const StepNeed& need);
    static bool Oversized(const Mover& m, const StepNeed& need, float margin);

    const CollisionSlots& slots;
    const CollisionWorldSettings& settings;
    SpatialGrid staticGrid;
    MovingGrid movingGrid;
    std::vector<Proxy> staticProxies;
    bool staticDirty = true;
    bool moverSetDirty = true;              // movingSlots needs rebuilding
    bool gridDirty = true;                  // the moving grid needs rebuilding
    std::vector<Mover> movers;              // by collider slot
    std::vector<OverflowItem> gridOverflow; // registered since the moving grid was built, not in it
    std::vector<uint32_t> movingSlots;      // live colliders on moving bodies, in slot order
    std::vector<uint32_t> searches;         // colliders to look for their pairs anew
    std::vector<uint8_t> searchQueued;      // by collider slot
    std::vector<uint32_t> posed, kept;      // colliders posed anew; those of them that keep their pairs
    std::vector<uint8_t> posedQueued;       // by collider slot
    std::vector<uint8_t> heightRefused;     // by collider slot: a pair was turned down for the heights
    std::vector<uint32_t> queryDirty;       // moving colliders that may lie outside what the grid holds
    std::vector<uint8_t> queryListed;       // by collider slot: in queryDirty (kept when a slot is reused)
    std::vector<uint32_t> queryStamp;       // by collider slot: the last query that met it
    uint32_t queryCounter = 0;
    WorkerPool* workers = nullptr;
    std::vector<std::vector<uint32_t>> reregistered; // by part of the moving set, within SweepMovers
};

inline void BroadPhase::FollowBody(uint32_t slot) {
    const ShapeGeometry::WorldShape& w = slots.colliders[slot].world;
    Mover& m = movers[slot];
    m.minX = w.minX, m.minZ = w.minZ, m.maxX = w.maxX, m.maxZ = w.maxZ;
    m.x = w.x, m.z = w.z;
    if (w.minX < m.fatMinX || w.minZ < m.fatMinZ || w.maxX > m.fatMaxX || w.maxZ > m.fatMaxZ)
        MarkQueryDirty(slot);
}

template <typename F>
void BroadPhase::VisitMoving(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask,
                             F&& f) const {
    movingGrid.VisitRegion(minX, minZ, maxX, maxZ, layerMask,
                           [&](const MovingGrid::Item& it) { f(it.index); });
    for (const OverflowItem& o : gridOverflow)
        if ((o.layers & layerMask) && BoundsOverlap(minX, minZ, maxX, maxZ, o.minX, o.minZ, o.maxX, o.maxZ))
            f(o.slot);
}

template <typename F>
void BroadPhase::VisitStaticsPrepared(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask,
                                      F&& f) const {
    auto accept = [&](const Proxy& p) {
        if (!(p.layers & layerMask)) return;
        const CollisionSlots::ColliderSlot& c = slots.colliders[p.collider];
        if (!c.alive || c.generation != p.generation || !slots.IsStatic(c)) return;
        f(p.collider);
    };
    int gx0, gz0, gx1, gz1;
    if (staticGrid.Bounds(gx0, gz0, gx1, gz1)) {
        int x0 = std::max(staticGrid.CellOf(minX), gx0), x1 = std::min(staticGrid.CellOf(maxX), gx1);
        int z0 = std::max(staticGrid.CellOf(minZ), gz0), z1 = std::min(staticGrid.CellOf(maxZ), gz1);
        int64_t cells = x1 < x0 || z1 < z0 ? 0 : (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
        if (cells > kMaxRegionCells + 4 * static_cast<int64_t>(staticProxies.size())) {
            // A region over far more cells than there are statics (a collider flung across the world):
            // each static is looked at once instead.
            for (const Proxy& p : staticProxies)
                if (BoundsOverlap(minX, minZ, maxX, maxZ, p.minX, p.minZ, p.maxX, p.maxZ)) accept(p);
            return;
        }
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz)
                staticGrid.VisitCell(cx, cz, [&](const SpatialGrid::Entry& e) {
                    if (!BoundsOverlap(minX, minZ, maxX, maxZ, e.minX, e.minZ, e.maxX, e.maxZ)) return;
                    // Once, in the first cell both cover.
                    if (staticGrid.CellOf(std::max(minX, e.minX)) != cx ||
                        staticGrid.CellOf(std::max(minZ, e.minZ)) != cz)
                        return;
                    accept(staticProxies[e.item]);
                });
    }
    for (uint32_t item : staticGrid.LargeItems()) {
        const Proxy& p = staticProxies[item];
        if (BoundsOverlap(minX, minZ, maxX, maxZ, p.minX, p.minZ, p.maxX, p.maxZ)) accept(p);
    }
}

template <typename F>
void BroadPhase::VisitCandidates(float minX, float minZ, float maxX, float maxZ, uint32_t layerMask, F&& f) {
    PrepareForQueries();
    VisitStatics(minX, minZ, maxX, maxZ, layerMask, f);
    movingGrid.VisitRegion(minX, minZ, maxX, maxZ, layerMask, [&](const MovingGrid::Item& it) {
        const CollisionSlots::ColliderSlot& c = slots.colliders[it.index];
        if (!c.mover || queryListed[it.index]) return; // the changed ones are checked from the list below
        f(it.index);
    });
    for (uint32_t slot : queryDirty) {
        const CollisionSlots::ColliderSlot& c = slots.colliders[slot];
        if (!c.alive || slots.IsStatic(c)) continue;
        if (BoundsOverlap(minX, minZ, maxX, maxZ, c.world.minX, c.world.minZ, c.world.maxX, c.world.maxZ))
            f(slot);
    }
}

namespace BroadPhaseDetail {

// Every cell (cx, cz) inside the grid's bounds that may hold an item within `radius` of the ray from
// `from` along the unit `dir` for `reach`, in slabs across the ray's main axis taken in the ray's
// order (the cells within reach of the part of the ray over each slab). An item may be filed up to
// `lead` cells before the cells it covers (moving colliders go in the cell of their low corner), and no
// further than `lead` cells after the first one it covers. After each slab, `nearer(d)` is asked
// whether what was found is nearer than `d`, the least distance at which the ray can touch an item of
// a slab still to come; true ends the walk.
// Returns false, having visited nothing, when the ray crosses more than maxSlabs slabs.
template <typename Grid, typename Visit, typename Nearer>
bool ForCellsAlongRay(const Grid& grid, float cellSize, int lead, Vector3 from, Vector3 dir, float reach,
                      float radius, int64_t maxSlabs, Visit&& visit, Nearer&& nearer) {
    int gx0, gz0, gx1, gz1;
    if (!grid.Bounds(gx0, gz0, gx1, gz1)) return true;
    const bool alongX = std::fabs(dir.x) >= std::fabs(dir.z);
    // u: the main axis, v: the other one.
    const float fu = alongX ? from.x : from.z, fv = alongX ? from.z : from.x;
    const float du = (alongX ? dir.x : dir.z) * reach, dv = (alongX ? dir.z : dir.x) * reach;
    const int gu0 = alongX ? gx0 : gz0, gu1 = alongX ? gx1 : gz1;
    const int gv0 = alongX ? gz0 : gx0, gv1 = alongX ? gz1 : gx1;
    const float before = float(lead) * cellSize;
    int u0 = std::max(grid.CellOf(std::min(fu, fu + du) - radius - before), gu0);
    int u1 = std::min(grid.CellOf(std::max(fu, fu + du) + radius), gu1);
    if (u1 < u0) return true;
    if (int64_t{u1} - u0 + 1 > maxSlabs) return false;
    const bool forward = du >= 0;
    const float perUnit = du != 0 ? reach / std::fabs(du) : 0; // distance along the ray per unit of u
    // Found hits and the bound are both rounded: the walk ends only with a little room to spare.
    const float room = 1e-3f * cellSize;
    for (int step = 0, slabs = u1 - u0 + 1; step < slabs; ++step) {
        const int cu = forward ? u0 + step : u1 - step;
        float slabMin = cu * cellSize - radius, slabMax = (cu + 1 + lead) * cellSize + radius;
        float t0 = 0, t1 = 1;
        if (std::fabs(du) > 1e-12f) {
            float a = (slabMin - fu) / du, b = (slabMax - fu) / du;
            t0 = std::max(0.0f, std::min(a, b));
            t1 = std::min(1.0f, std::max(a, b));
        } else if (fu < slabMin || fu > slabMax) {
            t0 = 1, t1 = 0;
        }
        if (t0 <= t1) {
            float va = fv + dv * t0, vb = fv + dv * t1;
            int v0 = std::max(grid.CellOf(std::min(va, vb) - radius - before), gv0);
            int v1 = std::min(grid.CellOf(std::max(va, vb) + radius), gv1);
            for (int cv = v0; cv <= v1; ++cv)
                alongX ? visit(cu, cv) : visit(cv, cu);
        }
        if (du == 0) continue;
        // Items of the slabs still to come lie beyond this edge of the main axis.
        float edge = forward ? (cu + 1) * cellSize - radius : (cu + lead) * cellSize + radius;
        float least = (forward ? edge - fu : fu - edge) * perUnit;
        if (least > room && nearer(least - room)) break;
    }
    return true;
}

} // namespace BroadPhaseDetail

template <typename F, typename Nearer>
void BroadPhase::VisitAlongRay(Vector3 from, Vector3 dir, float reach, float radius, uint32_t layerMask,
                               F&& f, Nearer&& nearer) {
    PrepareStatics();
    PrepareForQueries();
    if (++queryCounter == 0) {
        std::fill(queryStamp.begin(), queryStamp.end(), 0u);
        queryCounter = 1;
    }
    auto once = [&](uint32_t slot) {
        if (queryStamp[slot] == queryCounter) return;
        queryStamp[slot] = queryCounter;
        f(slot);
    };
    auto acceptStatic = [&](uint32_t item) {
        const Proxy& p = staticProxies[item];
        if (!(p.layers & layerMask)) return;
        const CollisionSlots::ColliderSlot& c = slots.colliders[p.collider];
        if (!c.alive || c.generation != p.generation || !slots.IsStatic(c)) return;
        once(p.collider);
    };
    auto acceptMoving = [&](const MovingGrid::Item& it) {
        if (!(it.layers & layerMask)) return;
        const CollisionSlots::ColliderSlot& c = slots.colliders[it.index];
        if (!c.mover || queryListed[it.index]) return;
        once(it.index);
    };
    // What lies outside the cells comes first, so that the walks along the cells may end early.
    for (uint32_t item : staticGrid.LargeItems())
        acceptStatic(item);
    for (const MovingGrid::Item& it : movingGrid.BigItems())
        acceptMoving(it);
    for (uint32_t slot : queryDirty) {
        const CollisionSlots::ColliderSlot& c = slots.colliders[slot];
        if (c.alive && !slots.IsStatic(c) && ((layerMask >> c.layer) & 1u)) once(slot);
    }
    // A ray across far more slabs than there are colliders (one flung across the world) looks at each
    // collider once instead.
    auto most = [](size_t items) { return kMaxRegionCells + 4 * static_cast<int64_t>(items); };
    if (!BroadPhaseDetail::ForCellsAlongRay(
            staticGrid, settings.cellSize, 0, from, dir, reach, radius, most(staticProxies.size()),
            [&](int cx, int cz) {
                staticGrid.VisitCell(cx, cz, [&](const SpatialGrid::Entry& e) { acceptStatic(e.item); });
            },
            nearer))
        for (uint32_t item = 0; item < staticProxies.size(); ++item)
            acceptStatic(item);
    // Moving colliders sit in the cell of their low corner, at most one cell before what they cover.
    if (movingGrid.LayersHeld() & layerMask)
        if (!BroadPhaseDetail::ForCellsAlongRay(
                movingGrid, movingGrid.CellSize(), 1, from, dir, reach, radius, most(movingSlots.size()),
                [&](int cx, int cz) { movingGrid.VisitCell(cx, cz, acceptMoving); }, nearer))
            movingGrid.VisitItems(acceptMoving);
}

template <typename F>
void BroadPhase::VisitRegisteredBounds(F&& f) {
    PrepareStatics();
    int x0, z0, x1, z1;
    float cs = settings.cellSize;
    if (staticGrid.Bounds(x0, z0, x1, z1)) f(x0 * cs, z0 * cs, (x1 + 1) * cs, (z1 + 1) * cs);
    float ms = movingGrid.CellSize();
    if (movingGrid.Bounds(x0, z0, x1, z1)) f(x0 * ms, z0 * ms, (x1 + 2) * ms, (z1 + 2) * ms);
    for (const MovingGrid::Item& it : movingGrid.BigItems())
        f(it.minX, it.minZ, it.maxX, it.maxZ);
    for (uint32_t slot : queryDirty) {
        const ShapeGeometry::WorldShape& w = slots.colliders[slot].world;
        f(w.minX, w.minZ, w.maxX, w.maxZ);
    }
}

} // namespace Engine
