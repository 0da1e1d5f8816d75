#include "engine/physics/BroadPhase.h"

#include "engine/physics/ContactSolver.h"
#include "engine/physics/WorkerPool.h"

#include <cmath>

namespace Engine {

using ShapeGeometry::WorldShape;
using ColliderSlot = CollisionSlots::ColliderSlot;

namespace {

// Moving colliders changed between steps are checked one by one by queries; past this many, the
// next query registers them all anew instead.
constexpr size_t kMaxQueryDirty = 64;

} // namespace

BroadPhase::BroadPhase(const CollisionSlots& collisionSlots, const CollisionWorldSettings& worldSettings)
    : slots(collisionSlots), settings(worldSettings) {
    staticGrid.SetCellSize(settings.cellSize);
}

void BroadPhase::AddSlot() {
    movers.emplace_back();
    searchQueued.push_back(0);
    posedQueued.push_back(0);
    heightRefused.push_back(0);
    queryListed.push_back(0);
    queryStamp.push_back(0);
}

void BroadPhase::ColliderChanged(uint32_t slot, bool moverChanged) {
    if (moverChanged) {
        moverSetDirty = true;
        if (!slots.colliders[slot].mover) Unregister(slot);
    }
    QueueSearch(slot);
    if (slots.IsStatic(slots.colliders[slot]))
        staticDirty = true;
    else
        MarkQueryDirty(slot);
}

void BroadPhase::MoverGone(uint32_t slot) {
    moverSetDirty = true;
    Unregister(slot);
}

void BroadPhase::MarkQueryDirty(uint32_t slot) {
    if (queryListed[slot]) return;
    queryListed[slot] = 1;
    queryDirty.push_back(slot);
}

void BroadPhase::QueueSearch(uint32_t slot) {
    if (searchQueued[slot]) return;
    searchQueued[slot] = 1;
    searches.push_back(slot);
}

void BroadPhase::SearchAllMovers() {
    RefreshMovingSet();
    for (uint32_t slot : movingSlots)
        QueueSearch(slot);
}

void BroadPhase::TakeSearches(std::vector<uint32_t>& out) {
    out.swap(searches);
    searches.clear();
    for (uint32_t slot : out) {
        searchQueued[slot] = 0;
        heightRefused[slot] = 0; // its search notes the refusals again
    }
}

void BroadPhase::ColliderPosed(uint32_t slot) {
    if (!posedQueued[slot]) {
        posedQueued[slot] = 1;
        posed.push_back(slot);
    }
    MarkQueryDirty(slot);
}

void BroadPhase::TakePosed(std::vector<uint32_t>& out) {
    out.swap(kept);
    kept.clear();
}

void BroadPhase::RebuildStaticGrid() {
    staticProxies.clear();
    staticGrid.Begin();
    for (uint32_t slot = 0; slot < slots.colliders.size(); ++slot) {
        if (slots.roles[slot] != CollisionSlots::kRoleStatic) continue;
        const ColliderSlot& c = slots.colliders[slot];
        const WorldShape& w = c.world;
        uint32_t index = static_cast<uint32_t>(staticProxies.size());
        staticProxies.push_back({w.minX, w.minZ, w.maxX, w.maxZ, slot, c.generation, 1u << c.layer});
        staticGrid.Add(index, w.minX, w.minZ, w.maxX, w.maxZ);
    }
    staticGrid.Finish();
    staticDirty = false;
}

void BroadPhase::RefreshMovingSet() {
    if (!moverSetDirty) return;
    movingSlots.clear();
    for (uint32_t slot = 0; slot < slots.colliders.size(); ++slot)
        if (slots.roles[slot] == CollisionSlots::kRoleMover) movingSlots.push_back(slot);
    moverSetDirty = false;
}

void BroadPhase::RebuildMovingGrid() {
    // Cells as wide as the widest common registration (up to a few cell sizes); wider ones are kept aside.
    float base = settings.cellSize, widest = 0;
    for (uint32_t slot : movingSlots) {
        const Mover& m = movers[slot];
        float extent = std::max(m.fatMaxX - m.fatMinX, m.fatMaxZ - m.fatMinZ);
        if (extent <= 4 * base && extent > widest) widest = extent;
    }
    movingGrid.Begin(std::max(base, MovingGrid::CellSizeFor(widest)));
    for (uint32_t slot : movingSlots) {
        const Mover& m = movers[slot];
        movingGrid.Add(slot, m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, 1u << m.layer);
    }
    movingGrid.Finish();
    for (const OverflowItem& o : gridOverflow)
        movers[o.slot].outOfGrid = false;
    gridOverflow.clear();
    // Every moving collider now lies inside what the grid holds for it.
    for (uint32_t slot : queryDirty)
        queryListed[slot] = 0;
    queryDirty.clear();
    gridDirty = false;
}

void BroadPhase::UpdateMovingGrid() {
    if (!gridDirty) {
        for (uint32_t slot : searches) {
            const ColliderSlot& c = slots.colliders[slot];
            if (!c.mover) continue;
            Mover& m = movers[slot];
            if (m.outOfGrid) {
                gridOverflow[m.overflowIndex] = {m.fatMinX, m.fatMinZ, m.fatMaxX,
                                                 m.fatMaxZ, slot,      1u << m.layer};
                continue;
            }
            if (movingGrid.Update(slot, m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, 1u << m.layer)) continue;
            movingGrid.Remove(slot);
            m.outOfGrid = true;
            m.overflowIndex = static_cast<uint32_t>(gridOverflow.size());
            gridOverflow.push_back({m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, slot, 1u << m.layer});
            // Queries meet it through the list of changed colliders until the grid holds it.
            MarkQueryDirty(slot);
        }
        // Every search also looks through the colliders kept aside: a few are cheaper than a rebuild.
        if (gridOverflow.size() <= 32 + movingSlots.size() / 128) return;
    }
    RebuildMovingGrid();
}

// A collider that stops moving leaves the moving grid and the colliders kept aside at once.
void BroadPhase::Unregister(uint32_t slot) {
    movingGrid.Remove(slot);
    const Mover& m = movers[slot];
    if (m.outOfGrid) {
        OverflowItem& o = gridOverflow[m.overflowIndex];
        o.minX = o.minZ = HUGE_VALF;
        o.maxX = o.maxZ = -HUGE_VALF;
    }
}

void BroadPhase::TakeShape(Mover& m, const ColliderSlot& c) const {
    const WorldShape& w = c.world;
    m.body = c.body;
    m.minX = w.minX, m.minZ = w.minZ, m.maxX = w.maxX, m.maxZ = w.maxZ;
    m.x = w.x, m.z = w.z, m.radius = w.radius;
    m.y0 = w.y0, m.y1 = w.y1;
    m.layer = c.layer;
    m.round = w.IsRound();
    m.trigger = c.isTrigger;
    m.dynamic = slots.IsDynamic(c);
}

// A collider at rest: where it is, grown by the contact offset.
BroadPhase::StepNeed BroadPhase::StillNeed(const Mover& m) const {
    StepNeed n;
    float r = m.radius + settings.contactOffset;
    for (int k = 0; k < 3; ++k)
        n.x[k] = m.x, n.z[k] = m.z, n.r[k] = r;
    n.grow = settings.contactOffset;
    n.fast = false;
    return n;
}

// Registers the collider around what the step needs of it, plus the margin unless it is too fast to
// stay inside one anyway: a round one as the circle about the middle of the circles it needs.
void BroadPhase::Register(Mover& m, const StepNeed& n) const {
    float margin = n.fast ? 0.0f : settings.broadPhaseMargin;
    if (m.round) {
        float x0 = n.x[0] - n.r[0], x1 = n.x[0] + n.r[0], z0 = n.z[0] - n.r[0], z1 = n.z[0] + n.r[0];
        for (int k = 1; k < 3; ++k) {
            x0 = std::min(x0, n.x[k] - n.r[k]), x1 = std::max(x1, n.x[k] + n.r[k]);
            z0 = std::min(z0, n.z[k] - n.r[k]), z1 = std::max(z1, n.z[k] + n.r[k]);
        }
        m.fatX = (x0 + x1) * 0.5f, m.fatZ = (z0 + z1) * 0.5f;
        float radius = 0;
        for (int k = 0; k < 3; ++k) {
            float dx = n.x[k] - m.fatX, dz = n.z[k] - m.fatZ;
            radius = std::max(radius, std::sqrt(dx * dx + dz * dz) + n.r[k]);
        }
        m.fatRadius = radius + margin;
        m.fatMinX = m.fatX - m.fatRadius, m.fatMaxX = m.fatX + m.fatRadius;
        m.fatMinZ = m.fatZ - m.fatRadius, m.fatMaxZ = m.fatZ + m.fatRadius;
    } else {
        float grow = n.grow + margin;
        m.fatMinX = m.minX - grow, m.fatMinZ = m.minZ - grow;
        m.fatMaxX = m.maxX + grow, m.fatMaxZ = m.maxZ + grow;
    }
}

// Whether the registration still holds what the step needs.
bool BroadPhase::Registered(const Mover& m, const StepNeed& n) {
    if (m.round) {
        for (int k = 0; k < 3; ++k) {
            float room = m.fatRadius - n.r[k];
            float dx = n.x[k] - m.fatX, dz = n.z[k] - m.fatZ;
            if (room < 0 || dx * dx + dz * dz > room * room) return false;
        }
        return true;
    }
    return m.minX - n.grow >= m.fatMinX && m.minZ - n.grow >= m.fatMinZ && m.maxX + n.grow <= m.fatMaxX &&
           m.maxZ + n.grow <= m.fatMaxZ;
}

// Whether the registration is wider than the step needs by more than a margin: a collider that was fast
// or large is registered anew once it slows down or shrinks, rather than keeping every pair it met then.
bool BroadPhase::Oversized(const Mover& m, const StepNeed& n, float margin) {
    if (m.round) {
        float widest = std::max(n.r[0], std::max(n.r[1], n.r[2]));
        float spread = 0; // how far the circles it needs lie from the first
        for (int k = 1; k < 3; ++k) {
            float dx = n.x[k] - n.x[0], dz = n.z[k] - n.z[0];
            spread = std::max(spread, dx * dx + dz * dz);
        }
        float excess = m.fatRadius - widest - 2 * margin;
        return excess > 0 && excess * excess > spread;
    }
    float room = n.grow + 2 * margin;
    return m.minX - m.fatMinX > room || m.minZ - m.fatMinZ > room || m.fatMaxX - m.maxX > room ||
           m.fatMaxZ - m.maxZ > room;
}

void BroadPhase::RegisterQueryDirty() {
    RefreshMovingSet();
    bool moved = false;
    for (uint32_t slot : queryDirty) {
        const ColliderSlot& c = slots.colliders[slot];
        queryListed[slot] = 0;
        if (!c.mover) continue;
        Mover& m = movers[slot];
        // Still inside its registration (posed anew within it): the grid meets it where it is.
        const WorldShape& w = c.world;
        bool inside = !m.outOfGrid && w.minX >= m.fatMinX && w.minZ >= m.fatMinZ && w.maxX <= m.fatMaxX &&
                      w.maxZ <= m.fatMaxZ;
        if (inside) continue;
        TakeShape(m, c);
        Register(m, StillNeed(m));
        // Registered somewhere new: its pairs are looked for again at the next Step.
        QueueSearch(slot);
        moved = true;
    }
    queryDirty.clear();
    if (moved) RebuildMovingGrid();
}

// The bounds each moving collider sweeps over the step; those that leave their registration (and those
// changed since the last Step) are registered anew and look for their pairs again.
void BroadPhase::SweepMovers(float dt, const ContactSolver& solver) {
    RefreshMovingSet();
    for (uint32_t slot : searches)
        if (slots.colliders[slot].mover) TakeShape(movers[slot], slots.colliders[slot]);
    // A collider posed anew keeps its pairs when no pair can begin or end by it: its registration still
    // holds it (checked below with the others), and a round one did not shrink in height or radius, nor
    // grow while a pair was turned down for the heights (pairs of round solid colliders depend on them).
    kept.clear();
    for (uint32_t slot : posed) {
        posedQueued[slot] = 0;
        const ColliderSlot& c = slots.colliders[slot];
        if (!c.mover || searchQueued[slot]) continue;
        Mover& m = movers[slot];
        float y0 = m.y0, y1 = m.y1, radius = m.radius;
        TakeShape(m, c);
        bool same = m.y0 == y0 && m.y1 == y1 && m.radius == radius;
        bool grew = m.y0 <= y0 && m.y1 >= y1 && m.radius >= radius;
        if (!m.round || same || (grew && !heightRefused[slot]))
            kept.push_back(slot);
        else
            QueueSearch(slot);
    }
    posed.clear();
    // Each moving collider is looked at alone, so parts of them may be looked at on several threads; those
    // registered anew look for their pairs in the order of the moving set whatever the parts.
    const size_t count = movingSlots.size();
    const size_t parts = workers && workers->Threads() > 1 && count >= kParallelMovers
                             ? (count + kMoversPerPart - 1) / kMoversPerPart
                             : 1;
    if (reregistered.size() < parts) reregistered.resize(parts);
    auto sweepPart = [&](int part) {
        std::vector<uint32_t>& out = reregistered[static_cast<size_t>(part)];
        out.clear();
        const size_t begin = parts == 1 ? 0 : static_cast<size_t>(part) * kMoversPerPart;
        const size_t end = parts == 1 ? count : std::min(count, begin + kMoversPerPart);
        for (size_t k = begin; k < end; ++k)
            if (SweepMover(movingSlots[k], dt, solver)) out.push_back(movingSlots[k]);
    };
    if (parts == 1)
        sweepPart(0);
    else
        workers->Run(static_cast<int>(parts), sweepPart);
    for (size_t part = 0; part < parts; ++part)
        for (uint32_t slot : reregistered[part])
            QueueSearch(slot);
}

// The collider's swept bounds and what the step needs of its registration; true when it was registered
// anew and must look for its pairs. It reads the solver and writes only the collider's own mover.
bool BroadPhase::SweepMover(uint32_t slot, float dt, const ContactSolver& solver) {
    const float offset = settings.contactOffset, margin = settings.broadPhaseMargin;
    Mover& m = movers[slot];
    uint32_t i = m.body + 1;
    ContactSolver::V2 v = solver.Velocity(i);
    float dx = v.x * dt, dz = v.z * dt, reach = solver.Reach(i);
    float x0 = m.minX + std::min(dx, 0.0f), x1 = m.maxX + std::max(dx, 0.0f);
    float z0 = m.minZ + std::min(dz, 0.0f), z1 = m.maxZ + std::max(dz, 0.0f);
    float sx = 0, sz = 0, sweep = 0;
    if (solver.Continuous(i)) {
        const CollisionSlots::BodySlot& b = slots.bodies[m.body];
        sx = b.sweepStart.x - b.position.x, sz = b.sweepStart.z - b.position.z;
        x0 = std::min(x0, m.minX + sx), x1 = std::max(x1, m.maxX + sx);
        z0 = std::min(z0, m.minZ + sz), z1 = std::max(z1, m.maxZ + sz);
        sweep = std::sqrt(sx * sx + sz * sz);
    }
    m.sMinX = x0 - offset, m.sMinZ = z0 - offset, m.sMaxX = x1 + offset, m.sMaxZ = z1 + offset;
    // A trigger takes part while its swept bounds overlap: it needs where it is and where it goes. A
    // solid collider may meet anything within its reach, whichever way.
    StepNeed n;
    float r = m.radius + offset;
    n.x[0] = m.x, n.z[0] = m.z, n.r[0] = m.trigger ? r : r + reach;
    n.x[1] = m.trigger ? m.x + dx : m.x, n.z[1] = m.trigger ? m.z + dz : m.z, n.r[1] = n.r[0];
    n.x[2] = m.x + sx, n.z[2] = m.z + sz, n.r[2] = r;
    n.grow = offset + reach + sweep;
    n.fast = reach > margin || sweep > margin;
    if (!searchQueued[slot] && Registered(m, n) && !Oversized(m, n, margin)) return false;
    Register(m, n);
    return true;
}

void BroadPhase::PrepareForQueries() {
    if (queryDirty.size() > kMaxQueryDirty) RegisterQueryDirty();
}

} // namespace Engine
