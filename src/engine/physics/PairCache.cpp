#include "engine/physics/PairCache.h"

#include "engine/physics/BroadPhase.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/WorkerPool.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using ShapeGeometry::WorldShape;
using ColliderSlot = CollisionSlots::ColliderSlot;
using Mover = BroadPhase::Mover;

namespace {

bool BoundsOverlap(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float bMinX, float bMinZ, float bMaxX,
                   float bMaxZ) {
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinZ <= bMaxZ && bMinZ <= aMaxZ;
}

// A collider pair in the order events come out: first collider, then the other.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

} // namespace

PairCache::PairCache(const CollisionSlots& collisionSlots, BroadPhase& broad, ContactSolver& contactSolver)
    : slots(collisionSlots), broadPhase(broad), solver(contactSolver), rows(contactSolver.Rows()) {}

void PairCache::AddSlot() {
    firstPair.push_back(kNone);
    reportQueued.push_back(0);
    searchMark.push_back(0);
    partnerStamp.push_back(0);
    partnerPair.push_back(kNone);
}

void PairCache::SetLayers(const LayerMatrix& layers) {
    touchMasks.fill(0);
    for (int layer = 0; layer < layers.LayerCount(); ++layer)
        touchMasks[static_cast<size_t>(layer)] = layers.CollisionMask(layer);
}

void PairCache::ReportChanged(uint32_t slot) {
    if (reportQueued[slot]) return;
    reportQueued[slot] = 1;
    reportChanged.push_back(slot);
}

int PairCache::Count() const {
    return static_cast<int>(rows.Count() + triggerPairs.size());
}

void PairCache::EndContacts(uint32_t slot, std::vector<ContactEvent>& events) {
    while (firstPair[slot] != kNone) {
        uint32_t id = firstPair[slot] >> 1;
        const Pair& p = pairs[id];
        if ((p.flags & kPairReport) && PairTouching(p))
            events.push_back(slots.MakeEvent((p.flags & kPairTrigger) ? ContactEventType::TriggerExit
                                                                      : ContactEventType::CollisionExit,
                                             p.col[0], p.col[1], 0, 0));
        RemovePair(id, false);
    }
}

PairCache::Side PairCache::SideOf(uint32_t slot) const {
    const ColliderSlot& c = slots.colliders[slot];
    Side s;
    if (c.mover) {
        const Mover& m = broadPhase.MoverOf(slot);
        s = {m.body + 1, m.body, m.layer, true,     m.trigger, m.dynamic, m.round,    m.x,
             m.z,        m.y0,   m.y1,    m.radius, m.fatX,    m.fatZ,    m.fatRadius};
    } else {
        const WorldShape& w = c.world;
        s = {0,   c.body, c.layer, false,    c.isTrigger, false, w.IsRound(), w.x,
             w.z, w.y0,   w.y1,    w.radius, w.x,         w.z,   w.radius};
    }
    return s;
}

bool PairCache::PairTouching(const Pair& p) const {
    if (p.flags & kPairTrigger) return (p.flags & kPairTouching) != 0;
    return (rows.InfoOf(p.row).state[ContactRows::LaneOf(p.row)] & ContactRows::kTouching) != 0;
}

void PairCache::LinkPair(uint32_t id, int side) {
    Pair& p = pairs[id];
    uint32_t& first = firstPair[p.col[side]];
    uint32_t link = id * 2 + static_cast<uint32_t>(side);
    p.prev[side] = kNone;
    p.next[side] = first;
    if (first != kNone) pairs[first >> 1].prev[first & 1] = link;
    first = link;
}

void PairCache::UnlinkPair(uint32_t id, int side) {
    Pair& p = pairs[id];
    uint32_t prev = p.prev[side], next = p.next[side];
    if (prev != kNone)
        pairs[prev >> 1].next[prev & 1] = next;
    else
        firstPair[p.col[side]] = next;
    if (next != kNone) pairs[next >> 1].prev[next & 1] = prev;
}

// Solid pairs that report are listed, so that their events need not look at every row; trigger pairs are
// all looked at every step anyway.
void PairCache::SetReported(uint32_t id, bool report) {
    Pair& p = pairs[id];
    if (p.flags & kPairTrigger) {
        p.flags = static_cast<uint8_t>(report ? (p.flags | kPairReport) : (p.flags & ~kPairReport));
        return;
    }
    bool listed = p.reported != kNone;
    if (report && !listed) {
        p.reported = static_cast<uint32_t>(reportedPairs.size());
        reportedPairs.push_back(id);
    } else if (!report && listed) {
        uint32_t last = reportedPairs.back();
        reportedPairs[p.reported] = last;
        pairs[last].reported = p.reported;
        reportedPairs.pop_back();
        p.reported = kNone;
    }
    p.flags = static_cast<uint8_t>(report ? (p.flags | kPairReport) : (p.flags & ~kPairReport));
}

uint32_t PairCache::CreatePair(uint32_t a, uint32_t b, bool trigger, bool report, const Side& sa,
                               const Side& sb) {
    uint32_t id;
    if (freePair != kNone) {
        id = freePair;
        freePair = pairs[id].nextFree;
    } else {
        id = static_cast<uint32_t>(pairs.size());
        pairs.emplace_back();
    }
    Pair& p = pairs[id];
    p = Pair{};
    p.col[0] = a, p.col[1] = b;
    p.flags = trigger ? kPairTrigger : 0;
    p.live = true;
    p.reported = p.trigger = p.nextFree = kNone;
    LinkPair(id, 0);
    LinkPair(id, 1);
    if (trigger) {
        p.trigger = static_cast<uint32_t>(triggerPairs.size());
        triggerPairs.push_back(id);
    } else {
        p.row = rows.Add(id, sa.solver, sb.solver, sa.dynamic, sb.dynamic, 0);
        RefreshRow(id, sa, sb);
    }
    SetReported(id, report);
    return id;
}

void PairCache::RemovePair(uint32_t id, bool raiseExit) {
    Pair& p = pairs[id];
    bool trigger = (p.flags & kPairTrigger) != 0;
    if (raiseExit && (p.flags & kPairReport) && PairTouching(p))
        goneEvents.push_back({PairKey(p.col[0], p.col[1]), p.col[0], p.col[1], 0, 0,
                              trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit});
    UnlinkPair(id, 0);
    UnlinkPair(id, 1);
    if (trigger) {
        uint32_t last = triggerPairs.back();
        triggerPairs[p.trigger] = last;
        pairs[last].trigger = p.trigger;
        triggerPairs.pop_back();
    } else {
        uint32_t moved = rows.Remove(p.row);
        if (moved != kNone) pairs[moved].row = p.row;
    }
    SetReported(id, false);
    p.live = false;
    p.nextFree = freePair;
    freePair = id;
}

void PairCache::FlipPair(uint32_t id) {
    UnlinkPair(id, 0);
    UnlinkPair(id, 1);
    Pair& p = pairs[id];
    std::swap(p.col[0], p.col[1]);
    LinkPair(id, 0);
    LinkPair(id, 1);
}

// Brings a solid pair's row up to date with its colliders: its bodies (moving it to another colour when
// they change) and what the narrow phase needs of their shapes. Its impulse and touching state stay.
void PairCache::RefreshRow(uint32_t id, const Side& sa, const Side& sb) {
    using Rows = ContactRows;
    Pair& p = pairs[id];
    uint32_t ia = sa.solver, ib = sb.solver;
    bool lockA = sa.dynamic, lockB = sb.dynamic;
    uint32_t locks = (lockA ? Rows::kLockA : 0u) | (lockB ? Rows::kLockB : 0u);
    Rows::Block* blk = &rows.BlockOf(p.row);
    Rows::BlockInfo* info = &rows.InfoOf(p.row);
    int l = Rows::LaneOf(p.row);
    if (blk->a[l] != ia || blk->b[l] != ib || (info->state[l] & (Rows::kLockA | Rows::kLockB)) != locks) {
        Rows::Lane keep;
        Rows::CopyLane(*blk, *info, l, keep.block, keep.info, 0);
        uint32_t moved = rows.Remove(p.row);
        if (moved != kNone) pairs[moved].row = p.row;
        p.row = rows.Add(id, ia, ib, lockA, lockB, keep.info.state[0]);
        blk = &rows.BlockOf(p.row);
        info = &rows.InfoOf(p.row);
        l = Rows::LaneOf(p.row);
        blk->impulse[l] = keep.block.impulse[0];
        blk->nx[l] = keep.block.nx[0], blk->nz[l] = keep.block.nz[0];
    }
    if (sa.round && sb.round) {
        // The centres sit at fixed offsets from their bodies until either collider changes.
        float gap = ShapeGeometry::HeightGap(sa.y0, sa.y1, sb.y0, sb.y1);
        float r = sa.radius + sb.radius;
        ContactSolver::V2 pa = solver.Position(ia), pb = solver.Position(ib);
        info->reach[l] = gap > 0 ? std::sqrt(std::max(r * r - gap * gap, 0.0f)) : r;
        info->offX[l] = (sb.x - pb.x) - (sa.x - pa.x);
        info->offZ[l] = (sb.z - pb.z) - (sa.z - pa.z);
        info->state[l] |= Rows::kRound;
    } else {
        info->state[l] &= ~static_cast<uint32_t>(Rows::kRound);
    }
}

// Marks the partners of the collider's pairs, so that those it meets again are kept and the others go.
// With skipSettled, pairs with a moving collider looked over in this round are left to that collider.
void PairCache::MarkPartners(uint32_t slot, bool skipSettled) {
    if (++partnerRound == 0) {
        std::fill(partnerStamp.begin(), partnerStamp.end(), 0u);
        partnerRound = 1;
    }
    for (uint32_t link = firstPair[slot]; link != kNone;) {
        uint32_t id = link >> 1;
        int side = static_cast<int>(link & 1);
        const Pair& p = pairs[id];
        link = p.next[side];
        uint32_t q = p.col[side ^ 1];
        if (searchMark[q] == searchRound && slots.colliders[q].mover && (skipSettled || q < slot)) continue;
        partnerStamp[q] = partnerRound;
        partnerPair[q] = id;
    }
}

void PairCache::DropUnmetPartners(uint32_t slot) {
    for (uint32_t link = firstPair[slot]; link != kNone;) {
        uint32_t id = link >> 1;
        int side = static_cast<int>(link & 1);
        link = pairs[id].next[side];
        uint32_t q = pairs[id].col[side ^ 1];
        if (partnerStamp[q] == partnerRound && partnerPair[q] == id) {
            partnerStamp[q] = 0;
            RemovePair(id, true);
        }
    }
}

// A moving collider looks for everything its registration overlaps. Pairs with a moving collider of
// lower slot looked over in the same round were settled by that one.
void PairCache::SearchMover(uint32_t slot) {
    MarkPartners(slot, false);
    const Mover& m = broadPhase.MoverOf(slot);
    // Only the layers this one may meet are walked over.
    uint32_t mask = touchMasks[m.layer];
    broadPhase.VisitMoving(m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, mask, [&](uint32_t q) {
        if (q == slot || (searchMark[q] == searchRound && q < slot)) return;
        ConsiderPair(slot, q);
    });
    broadPhase.VisitStatics(m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, mask,
                            [&](uint32_t q) { ConsiderPair(slot, q); });
    DropUnmetPartners(slot);
}

// A static collider that changed looks for the moving ones whose registrations it overlaps; those looked
// over in the same round find it themselves.
void PairCache::SearchStatic(uint32_t slot) {
    MarkPartners(slot, true);
    const ColliderSlot& c = slots.colliders[slot];
    const WorldShape& w = c.world;
    broadPhase.VisitMoving(w.minX, w.minZ, w.maxX, w.maxZ, touchMasks[c.layer], [&](uint32_t q) {
        if (searchMark[q] != searchRound) ConsiderPair(slot, q);
    });
    DropUnmetPartners(slot);
}

// Whether the two may interact, from what does not change while pairs are looked for: the candidate's
// verdict, and which of the two comes first in their pair.
PairCache::Candidate PairCache::Screen(uint32_t self, uint32_t partner) const {
    // Most candidates are settled by their layers, bodies and kinds: those first, from little memory.
    struct Brief {
        uint32_t body;
        uint8_t layer;
        bool moves, trigger, dynamic, round;
    };
    auto brief = [&](uint32_t slot) {
        const ColliderSlot& c = slots.colliders[slot];
        if (c.mover) {
            const Mover& m = broadPhase.MoverOf(slot);
            return Brief{m.body, m.layer, true, m.trigger, m.dynamic, m.round};
        }
        return Brief{c.body, c.layer, false, c.isTrigger, false, c.world.IsRound()};
    };
    Brief bs = brief(self), bp = brief(partner);
    bool selfFirst = bs.moves && bp.moves ? self < partner : bs.moves;
    Candidate k;
    k.partner = partner;
    k.a = selfFirst ? self : partner, k.b = selfFirst ? partner : self;
    k.verdict = kApart;
    const Brief& ba = selfFirst ? bs : bp;
    const Brief& bb = selfFirst ? bp : bs;
    if (!((touchMasks[ba.layer] >> bb.layer) & 1u)) return k;
    if (ba.body == bb.body && ba.body != kNone) return k;
    k.trigger = ba.trigger || bb.trigger;
    if (!k.trigger && !ba.dynamic && !bb.dynamic) return k;
    if (!k.trigger) {
        Side sa = SideOf(k.a), sb = SideOf(k.b);
        if (sa.round && sb.round) {
            if (ShapeGeometry::HeightGap(sa.y0, sa.y1, sb.y0, sb.y1) >= sa.radius + sb.radius) {
                k.verdict = kApartInHeight; // no horizontal motion makes them touch
                return k;
            }
            // Round solid colliders can only come within a step's reach of each other while the circles
            // they are registered with overlap.
            float dx = sb.fatX - sa.fatX, dz = sb.fatZ - sa.fatZ, r = sa.fatRadius + sb.fatRadius;
            if (dx * dx + dz * dz > r * r) return k;
        }
    }
    k.verdict = kMayMeet;
    return k;
}

// Acts on a screened candidate: keeps, turns or creates the pair of two that may meet.
void PairCache::Settle(const Candidate& k) {
    if (k.verdict == kApartInHeight) {
        broadPhase.NoteHeightRefusal(k.a, k.b);
        return;
    }
    if (k.verdict != kMayMeet) return;
    Side sa, sb;
    if (!k.trigger) sa = SideOf(k.a), sb = SideOf(k.b);
    const uint32_t partner = k.partner;
    if (partnerStamp[partner] == partnerRound) {
        uint32_t id = partnerPair[partner];
        partnerStamp[partner] = 0;
        if (((pairs[id].flags & kPairTrigger) != 0) == k.trigger) {
            // One collider moved between static and moving: the pair is seen the other way round.
            if (pairs[id].col[0] != k.a) FlipPair(id);
            if (!k.trigger) RefreshRow(id, sa, sb);
            return;
        }
        RemovePair(id, true); // a trigger that turned solid, or back: it exits and enters anew
    }
    CreatePair(k.a, k.b, k.trigger, slots.colliders[k.a].report || slots.colliders[k.b].report, sa, sb);
}

void PairCache::ConsiderPair(uint32_t self, uint32_t partner) {
    Settle(Screen(self, partner));
}

// What a moving collider's search meets, screened, in the order the search would meet it. It only
// reads the world, so many colliders may gather at once.
void PairCache::Gather(uint32_t slot, std::vector<Candidate>& out) const {
    const Mover& m = broadPhase.MoverOf(slot);
    uint32_t mask = touchMasks[m.layer];
    auto keep = [&](uint32_t q) {
        Candidate k = Screen(slot, q);
        if (k.verdict != kApart) out.push_back(k);
    };
    broadPhase.VisitMoving(m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, mask, [&](uint32_t q) {
        if (q == slot || (searchMark[q] == searchRound && q < slot)) return;
        keep(q);
    });
    broadPhase.VisitStaticsPrepared(m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, mask, keep);
}

int PairCache::Search() {
    broadPhase.TakeSearches(searching);
    broadPhase.TakePosed(posed);
    int searches = SearchListed();
    // The colliders posed anew that keep their pairs: their rows follow their new shapes. Those that left
    // their registration all the same have just looked for their pairs.
    for (uint32_t slot : posed) {
        if (searches > 0 && searchMark[slot] == searchRound) continue;
        for (uint32_t link = firstPair[slot]; link != kNone;) {
            uint32_t id = link >> 1;
            const Pair& p = pairs[id];
            link = p.next[link & 1];
            if (!(p.flags & kPairTrigger)) RefreshRow(id, SideOf(p.col[0]), SideOf(p.col[1]));
        }
    }
    posed.clear();
    searching.clear();
    return searches;
}

int PairCache::SearchListed() {
    if (searching.empty()) return 0;
    int searches = static_cast<int>(searching.size());
    std::sort(searching.begin(), searching.end());
    if (++searchRound == 0) {
        std::fill(searchMark.begin(), searchMark.end(), 0u);
        searchRound = 1;
    }
    for (uint32_t slot : searching)
        searchMark[slot] = searchRound;
    const bool inParts = GatherInParts();
    for (size_t i = 0; i < searching.size(); ++i) {
        const uint32_t slot = searching[i];
        const ColliderSlot& c = slots.colliders[slot];
        // A layer that meets no layer (kept for the queries alone) has nothing to look for.
        bool meetsSome = touchMasks[c.layer] != 0;
        if (c.mover && meetsSome && inParts) {
            MarkPartners(slot, false);
            const std::vector<Candidate>& found = gatheredParts[i / kSearchesPerPart];
            for (uint32_t k = gathered[i].begin; k < gathered[i].end; ++k)
                Settle(found[k]);
            DropUnmetPartners(slot);
        } else if (c.mover && meetsSome) {
            SearchMover(slot);
        } else if (CollisionSlots::IsLive(c) && meetsSome) {
            SearchStatic(slot);
        } else {
            // Shrunk to nothing, switched off, gone or on such a layer: it meets nobody.
            while (firstPair[slot] != kNone)
                RemovePair(firstPair[slot] >> 1, true);
        }
    }
    searching.clear();
    return searches;
}

// With threads and a crowd looking for its pairs, the moving colliders gather their candidates in parts
// of the sorted list at once; what each gathered is settled afterwards in list order, exactly as one
// search after the other would. gathered[i] says where the i-th collider's candidates lie in its part's
// list. False when the searches go one by one.
bool PairCache::GatherInParts() {
    const size_t count = searching.size();
    if (!workers || workers->Threads() < 2 || count < kParallelSearches) return false;
    broadPhase.PrepareStatics();
    const int parts = static_cast<int>((count + kSearchesPerPart - 1) / kSearchesPerPart);
    if (gatheredParts.size() < static_cast<size_t>(parts)) gatheredParts.resize(static_cast<size_t>(parts));
    gathered.resize(count);
    workers->Run(parts, [&](int part) {
        std::vector<Candidate>& out = gatheredParts[static_cast<size_t>(part)];
        out.clear();
        const size_t begin = static_cast<size_t>(part) * kSearchesPerPart;
        const size_t end = std::min(count, begin + kSearchesPerPart);
        for (size_t i = begin; i < end; ++i) {
            Span& span = gathered[i];
            span.begin = static_cast<uint32_t>(out.size());
            const ColliderSlot& c = slots.colliders[searching[i]];
            if (c.mover && touchMasks[c.layer] != 0) Gather(searching[i], out);
            span.end = static_cast<uint32_t>(out.size());
        }
    });
    return true;
}

// Pairs whose reporting changes this step: their exits of this step are raised as they were, the rest
// as they are now.
void PairCache::CollectReportChanges() {
    pendingReport.clear();
    for (uint32_t slot : reportChanged) {
        reportQueued[slot] = 0;
        const ColliderSlot& c = slots.colliders[slot];
        if (!c.alive) continue;
        for (uint32_t link = firstPair[slot]; link != kNone;) {
            uint32_t id = link >> 1;
            const Pair& p = pairs[id];
            link = p.next[link & 1];
            bool report = slots.colliders[p.col[0]].report || slots.colliders[p.col[1]].report;
            if (report != ((p.flags & kPairReport) != 0)) pendingReport.push_back(id);
        }
    }
    reportChanged.clear();
}

// Trigger pairs take part while their swept bounds overlap.
void PairCache::StartTriggers() {
    for (uint32_t id : triggerPairs) {
        Pair& p = pairs[id];
        uint8_t f = p.flags & static_cast<uint8_t>(kPairTrigger | kPairReport);
        if (p.flags & kPairActive) f |= kPairWasActive;
        if (p.flags & kPairTouching) f |= kPairWasTouching;
        const Mover& ma = broadPhase.MoverOf(p.col[0]);
        const ColliderSlot& cb = slots.colliders[p.col[1]];
        bool overlap;
        if (cb.mover) {
            const Mover& mb = broadPhase.MoverOf(p.col[1]);
            overlap =
                BoundsOverlap(ma.sMinX, ma.sMinZ, ma.sMaxX, ma.sMaxZ, mb.sMinX, mb.sMinZ, mb.sMaxX, mb.sMaxZ);
        } else {
            const WorldShape& w = cb.world;
            overlap = BoundsOverlap(ma.sMinX, ma.sMinZ, ma.sMaxX, ma.sMaxZ, w.minX, w.minZ, w.maxX, w.maxZ);
        }
        if (overlap) f |= kPairActive;
        p.flags = f;
    }
}

// Once the bodies moved: which active trigger pairs touch, where they are or along a sweep.
int PairCache::TouchTriggers() {
    int examined = 0;
    for (uint32_t id : triggerPairs) {
        Pair& p = pairs[id];
        if (!(p.flags & kPairActive)) continue;
        ++examined;
        uint32_t a = p.col[0], b = p.col[1];
        if (ShapeGeometry::Overlaps(slots.colliders[a].world, slots.colliders[b].world) || SweptTouch(a, b))
            p.flags |= kPairTouching;
    }
    return examined;
}

bool PairCache::SweptTouch(uint32_t colA, uint32_t colB) const {
    auto mover = [&](uint32_t slot) {
        const ColliderSlot& c = slots.colliders[slot];
        return c.body != kNone && slots.bodies[c.body].continuous &&
               slots.bodies[c.body].kind != BodyKind::Static && c.world.IsRound();
    };
    uint32_t m, o;
    if (mover(colA))
        m = colA, o = colB;
    else if (mover(colB))
        m = colB, o = colA;
    else
        return false;
    const ColliderSlot& mc = slots.colliders[m];
    const ColliderSlot& oc = slots.colliders[o];
    const CollisionSlots::BodySlot& mb = slots.bodies[mc.body];
    Vector3 rel = mb.position - mb.sweepStart;
    if (oc.body != kNone) rel -= slots.bodies[oc.body].position - slots.bodies[oc.body].sweepStart;
    float len = rel.Magnitude();
    if (len < 1e-6f) return false;
    const WorldShape& w = mc.world;
    Vector3 end{w.x, (w.y0 + w.y1) * 0.5f, w.z};
    ShapeGeometry::CastResult hit;
    return ShapeGeometry::Cast(oc.world, end - rel, rel / len, len, w.radius, (w.y1 - w.y0) * 0.5f, hit);
}

// Events: pairs that ended, then each pair of this step, both in collider pair order. Pairs nobody
// listens to raise none.
void PairCache::RaiseEvents(std::vector<ContactEvent>& events) {
    using Rows = ContactRows;
    auto stateOf = [&](const Pair& p, bool& active, bool& touching, bool& wasTouching, float& nx, float& nz) {
        if (p.flags & kPairTrigger) {
            active = p.flags & kPairActive, touching = p.flags & kPairTouching;
            wasTouching = p.flags & kPairWasTouching;
            nx = nz = 0;
            return;
        }
        const Rows::Block& blk = rows.BlockOf(p.row);
        int l = Rows::LaneOf(p.row);
        uint32_t s = rows.InfoOf(p.row).state[l];
        active = s & Rows::kActive, touching = s & Rows::kTouching, wasTouching = s & Rows::kWasTouching;
        nx = blk.nx[l], nz = blk.nz[l];
    };
    // The solid pairs listed as reporting, and the trigger pairs that report.
    auto eachReported = [&](auto&& f) {
        for (uint32_t id : reportedPairs)
            f(pairs[id]);
        for (uint32_t id : triggerPairs)
            if (pairs[id].flags & kPairReport) f(pairs[id]);
    };
    bool active, touching, wasTouching;
    float nx, nz;
    eachReported([&](const Pair& p) {
        stateOf(p, active, touching, wasTouching, nx, nz);
        if (!active && wasTouching)
            goneEvents.push_back(
                {PairKey(p.col[0], p.col[1]), p.col[0], p.col[1], 0, 0,
                 (p.flags & kPairTrigger) ? ContactEventType::TriggerExit : ContactEventType::CollisionExit});
    });
    for (uint32_t id : pendingReport) {
        const Pair& p = pairs[id];
        if (p.live) SetReported(id, slots.colliders[p.col[0]].report || slots.colliders[p.col[1]].report);
    }
    pendingReport.clear();
    eachReported([&](const Pair& p) {
        stateOf(p, active, touching, wasTouching, nx, nz);
        if (!active) return;
        bool trigger = (p.flags & kPairTrigger) != 0;
        ContactEventType type;
        if (touching) {
            type = trigger
                       ? (wasTouching ? ContactEventType::TriggerStay : ContactEventType::TriggerEnter)
                       : (wasTouching ? ContactEventType::CollisionStay : ContactEventType::CollisionEnter);
        } else if (wasTouching) {
            type = trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
            nx = nz = 0;
        } else {
            return;
        }
        currentEvents.push_back({PairKey(p.col[0], p.col[1]), p.col[0], p.col[1], nx, nz, type});
    });
    auto byPair = [](const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; };
    std::sort(goneEvents.begin(), goneEvents.end(), byPair);
    std::sort(currentEvents.begin(), currentEvents.end(), byPair);
    for (const PendingEvent& e : goneEvents)
        events.push_back(slots.MakeEvent(e.type, e.a, e.b, 0, 0));
    for (const PendingEvent& e : currentEvents)
        events.push_back(slots.MakeEvent(e.type, e.a, e.b, e.nx, e.nz));
    goneEvents.clear();
    currentEvents.clear();
}

} // namespace Engine
