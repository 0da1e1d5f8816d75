/*
 * Moves bodies over the ground plane (x and z), keeps their solid colliders apart, raises contact
 * events and answers casts and overlap queries. Edits that touch a collider's shape, place or role
 * go through ColliderChanged, which places it anew and queues its slot; Step then registers movers
 * with grown bounds, repairs the pairs of queued slots, solves the contact rows, writes the bodies
 * back and raises events. A pair lasts while its colliders stay near each other, and its row
 * carries impulse and touching state from step to step. Queries are const but refresh grids, lists
 * and stamps, so they must not run at the same time as each other or as Step.
 */
#include "engine/physics/CollisionWorld.h"

#include <fmt/format.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#include <cmath>
#include <stdexcept>

namespace Engine {

using ShapeGeometry::WorldShape;

namespace {

// Moving colliders changed between steps are checked one by one by queries; past this many, the
// next query registers them all anew instead.
constexpr size_t kMaxQueryDirty = 64;

bool BoundsOverlap(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float bMinX, float bMinZ, float bMaxX,
                   float bMaxZ) {
    // Edges count as overlap: 0..1 and 1..2 meet at 1. Bounds turned inside out with infinities,
    // as Unregister writes them, fail every test here.
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinZ <= bMaxZ && bMinZ <= aMaxZ;
}

// A collider pair in the order events come out: first collider, then the other.
uint64_t PairKey(uint32_t a, uint32_t b) {
    // The first slot fills the high half, so it decides the order: (1, 7) sorts before (2, 0), and
    // (2, 0) before (2, 5).
    return (static_cast<uint64_t>(a) << 32) | b;
}

} // namespace

CollisionWorld::CollisionWorld(LayerMatrix layerMatrix, CollisionWorldSettings worldSettings)
    : layers(std::move(layerMatrix)), settings(worldSettings) {
    // Written as a negated comparison so that NaN is refused too, which `cellSize <= 0` would let
    // through. The float checks below follow the same form.
    if (!(settings.cellSize > 0)) throw std::invalid_argument("collision world: cellSize must be positive");
    // Zero is allowed. Without velocity iterations the main solve is skipped, and without relax
    // iterations Solve still makes one pass to find out which rows touch.
    if (settings.velocityIterations < 0 || settings.relaxIterations < 0)
        throw std::invalid_argument("collision world: iteration counts cannot be negative");
    if (!(settings.contactOffset >= 0))
        throw std::invalid_argument("collision world: contactOffset cannot be negative");
    if (!(settings.contactHertz > 0) || !(settings.contactDampingRatio >= 0) || !(settings.maxPushSpeed >= 0))
        throw std::invalid_argument(
            "collision world: the contact spring needs hertz > 0, damping >= 0, push speed >= 0");
    if (!(settings.broadPhaseMargin >= 0))
        throw std::invalid_argument("collision world: broadPhaseMargin cannot be negative");
    staticGrid.SetCellSize(settings.cellSize);
    CacheTouchMasks();
}

// Keeps one mask per layer, which ConsiderPair reads with a shift: if layer 2 may meet layers 0
// and 3, its mask has bits 0 and 3 set. Must run again whenever `layers` is replaced; the fill
// clears what a larger matrix left behind.
void CollisionWorld::CacheTouchMasks() {
    touchMasks.fill(0);
    for (int layer = 0; layer < layers.LayerCount(); ++layer)
        touchMasks[static_cast<size_t>(layer)] = layers.CollisionMask(layer);
}

void CollisionWorld::SetLayers(LayerMatrix matrix) {
    // Checked before anything is assigned, so a throw leaves the old matrix in force. Destroyed
    // slots may hold a layer the new matrix lacks, hence the test of `alive`.
    for (const ColliderSlot& c : colliders)
        if (c.alive && c.layer >= matrix.LayerCount())
            throw std::invalid_argument(fmt::format(
                "collision world: a collider is on layer {}, which the new matrix lacks", c.layer));
    layers = std::move(matrix);
    CacheTouchMasks();
    // Who may meet whom has changed for everyone.
    staticDirty = true;
    // RepairPairs answers this by queueing the moving colliders. That reaches all pairs, since a
    // pair has at least one moving side.
    pairsStale = true;
}

// ---------------------------------------------------------------------------------------------------
// Slots

void CollisionWorld::ThrowDeadBody(BodyId id) const {
    throw std::invalid_argument(
        fmt::format("collision world: body id {}:{} names no live body", id.index, id.generation));
}

CollisionWorld::ColliderSlot& CollisionWorld::Collider(ColliderId id) {
    // Casting const away is valid because this overload runs on a world that is not const. It
    // keeps the checks on an id in one place.
    return const_cast<ColliderSlot&>(static_cast<const CollisionWorld*>(this)->Collider(id));
}

const CollisionWorld::ColliderSlot& CollisionWorld::Collider(ColliderId id) const {
    // The generation moves on when a slot is taken again, not when it is freed. In between,
    // `alive` alone makes an old id fail; after reuse, the generation does.
    if (id.index >= colliders.size() || !colliders[id.index].alive ||
        colliders[id.index].generation != id.generation)
        throw std::invalid_argument(fmt::format("collision world: collider id {}:{} names no live collider",
                                                id.index, id.generation));
    return colliders[id.index];
}

bool CollisionWorld::IsValid(BodyId id) const {
    return id.index < bodies.size() && bodies[id.index].alive && bodies[id.index].generation == id.generation;
}

bool CollisionWorld::IsValid(ColliderId id) const {
    return id.index < colliders.size() && colliders[id.index].alive &&
           colliders[id.index].generation == id.generation;
}

bool CollisionWorld::IsStaticSlot(const ColliderSlot& c) const {
    // A collider without a body counts as static, just like one on a static body. The test for
    // kNone comes first because kNone is no index into bodies.
    return c.body == kNone || bodies[c.body].kind == BodyKind::Static;
}

// Works out the world shape from the pose, and for a collider on a body also the offsets that
// MoveWithBody needs. Must run after a change to the shape, the pose, the body link or the body's
// yaw, and reads the cached cosine and sine, which callers refresh first.
void CollisionWorld::PlaceCollider(ColliderSlot& c) {
    if (c.body == kNone) {
        c.world = ShapeGeometry::Place(c.shape, c.pose.position, c.c, c.s, c.pose.scale);
        return;
    }
    const BodySlot& b = bodies[c.body];
    Vector3 p = c.pose.position;
    // Positive yaw turns forward (z) toward right (x). With the body at x = 10 and turned by 90
    // degrees (c = 0, s = 1), a collider at local z = 2 lands at x = 12.
    Vector3 world{b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                  b.position.z - b.s * p.x + b.c * p.z};
    // Adds the two yaws through the angle sum formulas, which spares the trigonometry and any
    // wrapping of degrees. Two quarter turns (c = 0, s = 1 each) give cc = -1 and ss = 0, a half
    // turn.
    float cc = b.c * c.c - b.s * c.s;
    float ss = b.s * c.c + b.c * c.s;
    c.world = ShapeGeometry::Place(c.shape, world, cc, ss, c.pose.scale);
    // The same sums as above and in Place, split where the body's position comes in.
    ColliderSlot::Offsets& o = c.offsets;
    const WorldShape& w = c.world;
    Vector3 scale = c.pose.scale;
    float lcx = c.shape.center.x * scale.x, lcy = c.shape.center.y * scale.y,
          lcz = c.shape.center.z * scale.z;
    // The terms are stored one by one rather than summed, so that MoveWithBody can add them to the
    // body's position in the same order as above. Floats added in another order may round
    // differently.
    o.bx0 = b.c * p.x, o.bx1 = b.s * p.z;
    o.bz0 = b.s * p.x, o.bz1 = b.c * p.z;
    o.by = p.y;
    o.sx0 = cc * lcx, o.sx1 = ss * lcz;
    o.sz0 = ss * lcx, o.sz1 = cc * lcz;
    o.sy = lcy;
    // For round shapes y0..y1 spans the inner axis, and the radius is dealt with apart from it. A
    // capsule of height 2 and radius 0.5 has half = 0.5; one of height 0.8 would get -0.1, is held
    // at 0 and acts as a sphere.
    float ay = std::fabs(scale.y), half = 0;
    if (c.shape.kind == ShapeKind::Capsule)
        half = std::max(0.0f, c.shape.height * ay * 0.5f - w.radius);
    else if (c.shape.kind == ShapeKind::Box)
        half = std::fabs(c.shape.size.y) * ay * 0.5f;
    o.down = o.up = half;
    if (w.IsRound()) {
        o.ex = o.ez = w.radius;
    } else {
        // Half widths of the upright bounds around a turned box. With hx = 2 and hz = 1, a quarter
        // turn gives ex = 1 and ez = 2; between quarter turns both sides contribute.
        o.ex = std::fabs(cc) * w.hx + std::fabs(ss) * w.hz;
        o.ez = std::fabs(ss) * w.hx + std::fabs(cc) * w.hz;
    }
    // Runs here too, so that a collider placed anew and one carried along by its body come from
    // the same sums and compare equal.
    MoveWithBody(c);
}

// Carries a collider to its body's present position with additions alone, which keeps the end of a
// step cheap. Needs a body, and offsets from a PlaceCollider made since the last change of yaw,
// pose or shape; rotation, radius and half sizes are left as they are.
void CollisionWorld::MoveWithBody(ColliderSlot& c) {
    const Vector3& bp = bodies[c.body].position;
    const ColliderSlot::Offsets& o = c.offsets;
    WorldShape& w = c.world;
    float wx = bp.x + o.bx0 + o.bx1, wy = bp.y + o.by, wz = bp.z - o.bz0 + o.bz1;
    w.x = wx + o.sx0 + o.sx1;
    w.z = wz - o.sz0 + o.sz1;
    float cy = wy + o.sy;
    w.y0 = cy - o.down, w.y1 = cy + o.up;
    w.minX = w.x - o.ex, w.maxX = w.x + o.ex;
    w.minZ = w.z - o.ez, w.maxZ = w.z + o.ez;
}

// The way back to a consistent state after an edit: places the collider, works out its role, and
// leaves notes for whoever must catch up. Pairs are not touched here. They wait for RepairPairs in
// the next Step, so several edits between steps cost one search.
void CollisionWorld::ColliderChanged(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    PlaceCollider(c);
    bool mover = IsLive(c) && !IsStaticSlot(c);
    roles[slot] = mover ? kRoleMover : IsLive(c) ? kRoleStatic : kRoleNone;
    // The list of moving slots is rebuilt later, but a collider that stops moving must leave the
    // moving grid now, or searches would still find it there.
    if (mover != c.mover) {
        c.mover = mover;
        moverSetDirty = true;
        if (!mover) Unregister(slot);
    }
    QueueRepair(slot);
    // This sees only what the collider has become. When it turns from static to moving, the caller
    // must set staticDirty itself, as SetBodyKind and SetColliderBody do; otherwise the static
    // grid would keep its old entry.
    if (IsStaticSlot(c)) {
        staticDirty = true;
    } else {
        MarkQueryDirty(slot);
    }
}

// Lists a moving collider that the grid may hold at an outdated place. Queries pass over listed
// slots in the grid and test them from the list with their current bounds; the flag keeps a slot
// from being listed, and so found, twice.
void CollisionWorld::MarkQueryDirty(uint32_t slot) const {
    if (queryListed[slot]) return;
    queryListed[slot] = 1;
    queryDirty.push_back(slot);
}

// Asks the next RepairPairs to look over the collider's pairs. The flag prevents duplicates and
// also makes SweepMovers register a queued mover anew. It is const because RegisterQueryDirty
// calls it in the middle of a query.
void CollisionWorld::QueueRepair(uint32_t slot) const {
    if (repairQueued[slot]) return;
    repairQueued[slot] = 1;
    repairList.push_back(slot);
}

void CollisionWorld::BodyMoved(BodySlot& b) {
    for (uint32_t slot = b.firstCollider; slot != kNone; slot = colliders[slot].nextInBody)
        ColliderChanged(slot);
}

// Enemies turn to face where they go every frame: a round collider on its body's axis comes out of the
// turn exactly where it was and keeps its pairs and registration as they are.
void CollisionWorld::BodyTurned(BodySlot& b) {
    // Compares exactly, with no tolerance: any difference, however small, can carry a shape out of
    // its recorded bounds. Rotation and half sizes count only for boxes, because a round shape
    // looks the same from all sides.
    auto same = [](const WorldShape& p, const WorldShape& q) {
        bool shape = p.kind == q.kind && p.degenerate == q.degenerate && p.x == q.x && p.z == q.z &&
                     p.y0 == q.y0 && p.y1 == q.y1 && p.radius == q.radius;
        return shape && (p.IsRound() || (p.hx == q.hx && p.hz == q.hz && p.c == q.c && p.s == q.s));
    };
    for (uint32_t slot = b.firstCollider; slot != kNone; slot = colliders[slot].nextInBody) {
        ColliderSlot& c = colliders[slot];
        WorldShape before = c.world;
        // Needed even when the shape comes out the same, because the offsets depend on the body's
        // yaw and the next MoveWithBody would add up the old ones.
        PlaceCollider(c);
        if (!same(before, c.world)) ColliderChanged(slot);
    }
}

// Puts the collider at the head of its body's doubly linked list. It must belong to no body at
// that point, or its former neighbours would keep pointing at it; callers detach first. The pose
// is not converted.
void CollisionWorld::AttachToBody(uint32_t slot, uint32_t body) {
    ColliderSlot& c = colliders[slot];
    BodySlot& b = bodies[body];
    c.body = body;
    c.prevInBody = kNone;
    c.nextInBody = b.firstCollider;
    if (b.firstCollider != kNone) colliders[b.firstCollider].prevInBody = slot;
    b.firstCollider = slot;
}

// Takes the collider out of its body's list in constant time; without a body it does nothing.
// Afterwards the slot counts as static, so callers that need to know what it was must ask before.
void CollisionWorld::DetachFromBody(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (c.body == kNone) return;
    BodySlot& b = bodies[c.body];
    if (c.prevInBody != kNone)
        colliders[c.prevInBody].nextInBody = c.nextInBody;
    else
        b.firstCollider = c.nextInBody;
    if (c.nextInBody != kNone) colliders[c.nextInBody].prevInBody = c.prevInBody;
    c.body = c.prevInBody = c.nextInBody = kNone;
}

// Copies ids, user data and tags while both slots still hold their colliders, so the event stays
// readable after a destruction. The normal has no height part, as contacts are solved on the
// plane.
void CollisionWorld::PushEvent(ContactEventType type, uint32_t colA, uint32_t colB, float nx, float nz) {
    const ColliderSlot& a = colliders[colA];
    const ColliderSlot& b = colliders[colB];
    ContactEvent e;
    e.type = type;
    e.a = {colA, a.generation};
    e.b = {colB, b.generation};
    e.userDataA = a.userData;
    e.userDataB = b.userData;
    e.userTagA = a.userTag;
    e.userTagB = b.userTag;
    e.normal = {nx, 0, nz};
    events.push_back(e);
}

// Ends a collider's pairs outside Step and raises their exits at once, while its user data is
// still in the slot. RemovePair gets `false` so that the same exit is not queued a second time.
// The loop ends because each removal takes the head off the list.
void CollisionWorld::EndContacts(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    while (c.firstPair != kNone) {
        uint32_t id = c.firstPair >> 1;
        const Pair& p = pairs[id];
        if ((p.flags & kPairReport) && PairTouching(p))
            PushEvent((p.flags & kPairTrigger) ? ContactEventType::TriggerExit
                                               : ContactEventType::CollisionExit,
                      p.col[0], p.col[1], 0, 0);
        RemovePair(id, false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Bodies

BodyId CollisionWorld::CreateBody(const BodyDesc& desc) {
    if (desc.kind == BodyKind::Dynamic && !(desc.mass > 0))
        throw std::invalid_argument(
            fmt::format("collision world: a dynamic body needs a positive mass, not {}", desc.mass));
    uint32_t index;
    if (freeBody != kNone) {
        index = freeBody;
        freeBody = bodies[index].nextFree;
    } else {
        index = static_cast<uint32_t>(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& b = bodies[index];
    // Reusing a slot makes older ids invalid. When the counter wraps from 0xFFFFFFFF to 0 it skips
    // to 1, since generation 0 marks the null id.
    uint32_t generation = b.generation + 1;
    if (generation == 0) generation = 1;
    b = BodySlot{};
    b.generation = generation;
    b.alive = true;
    b.kind = desc.kind;
    // Static and kinematic bodies get a usable mass as well, so that a later switch to dynamic has
    // something to divide by.
    b.mass = desc.mass > 0 ? desc.mass : 1;
    // An inverse mass of 0 is how the solver knows a body that contacts cannot move: impulses
    // multiplied by it change nothing.
    b.invMass = desc.kind == BodyKind::Dynamic ? 1.0f / b.mass : 0.0f;
    // Starting the sweep at the position itself keeps a new body from sweeping in from the origin.
    b.position = b.sweepStart = desc.position;
    b.velocity = desc.kind == BodyKind::Static ? Vector3{} : desc.velocity;
    b.yaw = desc.yaw;
    ShapeGeometry::YawCosSin(desc.yaw, b.c, b.s);
    b.continuous = desc.continuous;
    b.userData = desc.userData;
    b.userTag = desc.userTag;
    bodySetDirty = true;
    return {index, generation};
}

bool CollisionWorld::DestroyBody(BodyId id) {
    if (!IsValid(id)) return false;
    BodySlot& b = bodies[id.index];
    // Colliders outlive their body. Each pass detaches the head of the list, which is what ends
    // the loop.
    while (b.firstCollider != kNone) {
        uint32_t slot = b.firstCollider;
        ColliderSlot& c = colliders[slot];
        // Keep the collider where it is, now as a static one.
        Vector3 p = c.pose.position;
        // Must happen while the body can still be read, and before ColliderChanged, which takes
        // the pose of a collider without a body as a world pose. The yaws simply add up, so 350
        // and 20 make 370.
        c.pose.position = {b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                           b.position.z - b.s * p.x + b.c * p.z};
        c.pose.yaw += b.yaw;
        ShapeGeometry::YawCosSin(c.pose.yaw, c.c, c.s);
        DetachFromBody(slot);
        ColliderChanged(slot);
    }
    staticDirty = true;
    // Makes GatherBodies build its list again. Otherwise the next step would go on moving the dead
    // slot.
    bodySetDirty = true;
    b.alive = false;
    b.nextFree = freeBody;
    freeBody = id.index;
    return true;
}

BodyKind CollisionWorld::GetBodyKind(BodyId id) const {
    return Body(id).kind;
}

void CollisionWorld::SetBodyKind(BodyId id, BodyKind kind) {
    BodySlot& b = Body(id);
    if (kind == BodyKind::Dynamic && !(b.mass > 0)) b.mass = 1;
    // Crossing the border to or from static changes which bodies the step moves and which
    // colliders the static grid holds. A change between kinematic and dynamic does neither, and
    // only needs its pairs looked over.
    bool staticChange = (b.kind == BodyKind::Static) != (kind == BodyKind::Static);
    bool changed = b.kind != kind;
    b.kind = kind;
    b.invMass = kind == BodyKind::Dynamic ? 1.0f / b.mass : 0.0f;
    if (kind == BodyKind::Static) b.velocity = {};
    if (staticChange) {
        staticDirty = true;
        bodySetDirty = true;
    }
    // Which pairs may meet, and which bodies a contact moves, depend on the kind.
    if (changed) BodyMoved(b);
}

float CollisionWorld::GetBodyMass(BodyId id) const {
    return Body(id).mass;
}

void CollisionWorld::SetBodyMass(BodyId id, float mass) {
    if (!(mass > 0))
        throw std::invalid_argument(
            fmt::format("collision world: a body mass must be positive, not {}", mass));
    // No pairs are queued: GatherBodies reads invMass at every step and the rows take it from
    // there, so the new mass counts from the next Step.
    BodySlot& b = Body(id);
    b.mass = mass;
    b.invMass = b.kind == BodyKind::Dynamic ? 1.0f / mass : 0.0f;
}

void CollisionWorld::SetBodyPosition(BodyId id, Vector3 position) {
    BodySlot& b = Body(id);
    // A teleport. Moving sweepStart along means that nothing between the old and the new place is
    // swept.
    b.position = b.sweepStart = position;
    BodyMoved(b);
}

void CollisionWorld::MoveBodyPosition(BodyId id, Vector3 position) {
    BodySlot& b = Body(id);
    // Unlike SetBodyPosition this leaves sweepStart behind, so a continuous body covers the whole
    // way in the next step. From x = 0 to x = 5 it can fire a trigger at x = 3.
    b.position = position;
    // FinishStep uses this list to bring sweepStart up to the position. Static bodies are not in
    // movingBodies, so without the list theirs would stay behind. The flag keeps repeated moves to
    // one entry.
    if (!b.sweepListed) {
        b.sweepListed = true;
        sweepMoved.push_back(id.index);
    }
    BodyMoved(b);
}

float CollisionWorld::GetBodyYaw(BodyId id) const {
    return Body(id).yaw;
}

void CollisionWorld::SetBodyYaw(BodyId id, float yawDegrees) {
    BodySlot& b = Body(id);
    // Setting the same yaw again costs nothing, which helps callers that write it every frame.
    if (b.yaw == yawDegrees) return;
    b.yaw = yawDegrees;
    ShapeGeometry::YawCosSin(yawDegrees, b.c, b.s);
    BodyTurned(b);
}

void CollisionWorld::AddVelocityChange(BodyId id, Vector3 delta) {
    BodySlot& b = Body(id);
    if (b.kind == BodyKind::Dynamic) b.velocity += delta;
}

void CollisionWorld::AddImpulse(BodyId id, Vector3 impulse) {
    BodySlot& b = Body(id);
    if (b.kind == BodyKind::Dynamic) b.velocity += impulse * b.invMass;
}

bool CollisionWorld::IsContinuous(BodyId id) const {
    return Body(id).continuous;
}
void CollisionWorld::SetContinuous(BodyId id, bool continuous) {
    Body(id).continuous = continuous;
}
void* CollisionWorld::GetBodyUserData(BodyId id) const {
    return Body(id).userData;
}
uint32_t CollisionWorld::GetBodyUserTag(BodyId id) const {
    return Body(id).userTag;
}

// ---------------------------------------------------------------------------------------------------
// Colliders

ColliderId CollisionWorld::CreateCollider(const ColliderDesc& desc) {
    // Layer and body are checked before a slot is taken, so a throw leaves the free list and the
    // arrays as they were.
    if (desc.layer < 0 || desc.layer >= layers.LayerCount())
        throw std::invalid_argument(
            fmt::format("collision world: collider layer {} does not exist", desc.layer));
    if (!desc.body.IsNull()) Body(desc.body); // throws on a dead body
    uint32_t index;
    if (freeCollider != kNone) {
        index = freeCollider;
        freeCollider = colliders[index].nextFree;
    } else {
        index = static_cast<uint32_t>(colliders.size());
        colliders.emplace_back();
        // These arrays are indexed by collider slot and must stay as long as `colliders`. A new
        // per-slot array has to grow here too, or its first use with a new slot would read past
        // the end.
        queryStamp.push_back(0);
        queryListed.push_back(0);
        roles.push_back(kRoleNone);
        movers.emplace_back();
        repairQueued.push_back(0);
        reportQueued.push_back(0);
        repairMark.push_back(0);
        partnerStamp.push_back(0);
        partnerPair.push_back(kNone);
    }
    ColliderSlot& c = colliders[index];
    uint32_t generation = c.generation + 1;
    if (generation == 0) generation = 1;
    c = ColliderSlot{};
    c.generation = generation;
    c.alive = true;
    c.enabled = desc.enabled;
    c.isTrigger = desc.isTrigger;
    c.report = desc.reportContacts;
    c.layer = static_cast<uint8_t>(desc.layer);
    c.shape = desc.shape;
    c.pose = desc.pose;
    ShapeGeometry::YawCosSin(desc.pose.yaw, c.c, c.s);
    c.userData = desc.userData;
    c.userTag = desc.userTag;
    // Joins the body before ColliderChanged, because both the placement and the role depend on the
    // body. In the other order the local pose would be read as a world pose.
    if (!desc.body.IsNull()) AttachToBody(index, desc.body.index);
    ColliderChanged(index);
    return {index, generation};
}

bool CollisionWorld::DestroyCollider(ColliderId id) {
    if (!IsValid(id)) return false;
    // Asked before DetachFromBody, after which any collider looks static.
    bool wasStatic = IsStaticSlot(colliders[id.index]);
    EndContacts(id.index);
    DetachFromBody(id.index);
    ColliderSlot& c = colliders[id.index];
    c.alive = false;
    roles[id.index] = kRoleNone;
    // A slot may still stand in queryDirty or repairList after this. Those lists are not searched;
    // whoever walks them checks `alive` or `mover` instead.
    if (c.mover) {
        c.mover = false;
        moverSetDirty = true;
        Unregister(id.index);
    }
    c.nextFree = freeCollider;
    freeCollider = id.index;
    if (wasStatic) staticDirty = true;
    return true;
}

bool CollisionWorld::IsColliderEnabled(ColliderId id) const {
    return Collider(id).enabled;
}

void CollisionWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderSlot& c = Collider(id);
    if (c.enabled == enabled) return;
    // Switching off raises the exits right here. Switching on raises nothing yet: the pairs are
    // made, and the enters raised, by the next Step.
    if (!enabled) EndContacts(id.index);
    c.enabled = enabled;
    ColliderChanged(id.index);
}

bool CollisionWorld::IsTrigger(ColliderId id) const {
    return Collider(id).isTrigger;
}

void CollisionWorld::SetTrigger(ColliderId id, bool isTrigger) {
    ColliderSlot& c = Collider(id);
    if (c.isTrigger == isTrigger) return;
    c.isTrigger = isTrigger;
    // Existing pairs keep their old kind until the next Step, where ConsiderPair notices the
    // mismatch, ends the pair with an exit and makes a new one.
    ColliderChanged(id.index);
}

int CollisionWorld::GetColliderLayer(ColliderId id) const {
    return Collider(id).layer;
}

void CollisionWorld::SetColliderLayer(ColliderId id, int layer) {
    ColliderSlot& c = Collider(id);
    if (layer < 0 || layer >= layers.LayerCount())
        throw std::invalid_argument(fmt::format("collision world: collider layer {} does not exist", layer));
    if (c.layer == layer) return;
    c.layer = static_cast<uint8_t>(layer);
    ColliderChanged(id.index);
}

bool CollisionWorld::ReportsContacts(ColliderId id) const {
    return Collider(id).report;
}

void CollisionWorld::SetReportsContacts(ColliderId id, bool report) {
    ColliderSlot& c = Collider(id);
    if (c.report == report) return;
    c.report = report;
    // Pairs copy the report setting into a flag of their own, so they must be told. They are told
    // in the next Step, where exits can still be raised by the old setting; the flag keeps the
    // slot listed once however often the setting flips.
    if (!reportQueued[id.index]) {
        reportQueued[id.index] = 1;
        reportChanged.push_back(id.index);
    }
}

const ColliderShape& CollisionWorld::GetColliderShape(ColliderId id) const {
    return Collider(id).shape;
}

void CollisionWorld::SetColliderShape(ColliderId id, const ColliderShape& shape) {
    Collider(id).shape = shape;
    ColliderChanged(id.index);
}

const ColliderPose& CollisionWorld::GetColliderPose(ColliderId id) const {
    return Collider(id).pose;
}

void CollisionWorld::SetColliderPose(ColliderId id, const ColliderPose& pose) {
    ColliderSlot& c = Collider(id);
    c.pose = pose;
    // The cosine and sine are cached beside the pose and must be renewed with it, as PlaceCollider
    // reads them and not the yaw.
    ShapeGeometry::YawCosSin(pose.yaw, c.c, c.s);
    ColliderChanged(id.index);
}

BodyId CollisionWorld::GetColliderBody(ColliderId id) const {
    const ColliderSlot& c = Collider(id);
    if (c.body == kNone) return {};
    return {c.body, bodies[c.body].generation};
}

void CollisionWorld::SetColliderBody(ColliderId id, BodyId body) {
    ColliderSlot& c = Collider(id);
    // The lookup serves to throw on a dead body before the collider is changed.
    if (!body.IsNull()) Body(body);
    uint32_t target = body.IsNull() ? kNone : body.index;
    if (c.body == target) return;
    bool wasStatic = IsStaticSlot(c);
    // Only a collider left without a body has its pose turned into a world pose. One that gains a
    // body, or changes from one body to another, keeps its numbers, which are from then on read
    // relative to the new body.
    if (c.body != kNone && target == kNone) {
        // Stays where it is in the world.
        const BodySlot& b = bodies[c.body];
        Vector3 p = c.pose.position;
        c.pose.position = {b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                           b.position.z - b.s * p.x + b.c * p.z};
        c.pose.yaw += b.yaw;
        ShapeGeometry::YawCosSin(c.pose.yaw, c.c, c.s);
    }
    DetachFromBody(id.index);
    if (target != kNone) AttachToBody(id.index, target);
    if (wasStatic) staticDirty = true; // leaves the static grid (ColliderChanged sees the other way)
    ColliderChanged(id.index);
}

void* CollisionWorld::GetColliderUserData(ColliderId id) const {
    return Collider(id).userData;
}
uint32_t CollisionWorld::GetColliderUserTag(ColliderId id) const {
    return Collider(id).userTag;
}

void CollisionWorld::SetColliderUser(ColliderId id, void* userData, uint32_t userTag) {
    ColliderSlot& c = Collider(id);
    c.userData = userData;
    c.userTag = userTag;
}

const WorldShape& CollisionWorld::GetWorldShape(ColliderId id) const {
    return Collider(id).world;
}

// ---------------------------------------------------------------------------------------------------
// Broad phase

void CollisionWorld::RebuildStaticGrid() const {
    staticProxies.clear();
    staticGrid.Begin();
    for (uint32_t slot = 0; slot < colliders.size(); ++slot) {
        // Roles are kept in a compact array of their own, so that this scan over all slots reads a
        // full slot only for those it files.
        if (roles[slot] != kRoleStatic) continue;
        const ColliderSlot& c = colliders[slot];
        const WorldShape& w = c.world;
        uint32_t index = static_cast<uint32_t>(staticProxies.size());
        // The grid stores the index of this record, not the slot. The generation lets VisitStatics
        // refuse a record whose slot has been taken by another collider.
        staticProxies.push_back({w.minX, w.minZ, w.maxX, w.maxZ, slot, c.generation});
        staticGrid.Add(index, w.minX, w.minZ, w.maxX, w.maxZ);
    }
    staticGrid.Finish();
    staticDirty = false;
}

void CollisionWorld::RefreshMovingSet() const {
    if (!moverSetDirty) return;
    movingSlots.clear();
    // Scanning upward leaves the list in slot order, whatever order the colliders were changed in.
    for (uint32_t slot = 0; slot < colliders.size(); ++slot)
        if (roles[slot] == kRoleMover) movingSlots.push_back(slot);
    moverSetDirty = false;
}

// Files the moving colliders by their registered bounds and empties both side lists. The list of
// moving slots must be fresh and the registrations must already hold the current shapes, as
// SweepMovers and RegisterQueryDirty arrange; a collider taken off queryDirty without that would
// be missed by queries.
void CollisionWorld::RebuildMovingGrid() const {
    // Cells as wide as the widest common registration (up to a few cell sizes); wider ones are kept aside.
    float base = settings.cellSize, widest = 0;
    for (uint32_t slot : movingSlots) {
        const Mover& m = movers[slot];
        float extent = std::max(m.fatMaxX - m.fatMinX, m.fatMaxZ - m.fatMinZ);
        // One huge collider should not stretch the cells for all the others. With a cellSize of 2,
        // a registration 6 wide may widen the cells, while one 20 wide is passed over here.
        if (extent <= 4 * base && extent > widest) widest = extent;
    }
    movingGrid.Begin(std::max(base, MovingGrid::CellSizeFor(widest)));
    for (uint32_t slot : movingSlots) {
        const Mover& m = movers[slot];
        movingGrid.Add(slot, m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ);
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

void CollisionWorld::UpdateMovingGrid() {
    if (!gridDirty) {
        for (uint32_t slot : repairList) {
            ColliderSlot& c = colliders[slot];
            if (!c.mover) continue;
            Mover& m = movers[slot];
            // Already kept aside: its entry is overwritten in place, so the list does not grow
            // when the same collider moves on again.
            if (m.outOfGrid) {
                gridOverflow[m.overflowIndex] = {m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, slot};
                continue;
            }
            // Tried first because it leaves the grid standing. When it answers false, the collider
            // is taken out and kept aside until the next rebuild.
            if (movingGrid.Update(slot, m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ)) continue;
            movingGrid.Remove(slot);
            m.outOfGrid = true;
            m.overflowIndex = static_cast<uint32_t>(gridOverflow.size());
            gridOverflow.push_back({m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, slot});
            // Queries meet it through the list of changed colliders until the grid holds it.
            MarkQueryDirty(slot);
        }
        // Every search also looks through the colliders kept aside: a few are cheaper than a rebuild.
        if (gridOverflow.size() <= 32 + movingSlots.size() / 128) return;
    }
    // Reached when the grid is dirty or too many colliders are kept aside. With 1280 moving
    // colliders the limit is 32 + 10 = 42, so the 43rd brings a rebuild.
    RebuildMovingGrid();
}

// A collider that stops moving leaves the moving grid and the colliders kept aside at once.
void CollisionWorld::Unregister(uint32_t slot) {
    // The role has already changed by now, so this only clears away where the collider was filed.
    movingGrid.Remove(slot);
    const Mover& m = movers[slot];
    if (m.outOfGrid) {
        OverflowItem& o = gridOverflow[m.overflowIndex];
        // The entry is emptied rather than erased, because other movers remember their place in
        // the list by index. Bounds from +infinity to -infinity overlap nothing. If the slot moves
        // again before a rebuild, UpdateMovingGrid fills the same entry anew.
        o.minX = o.minZ = HUGE_VALF;
        o.maxX = o.maxZ = -HUGE_VALF;
    }
}

// The moving colliders whose registrations overlap the region, in the grid or kept aside.
template <typename F>
void CollisionWorld::VisitMoving(float minX, float minZ, float maxX, float maxZ, F&& f) const {
    movingGrid.VisitRegion(minX, minZ, maxX, maxZ, [&](const MovingGrid::Item& it) { f(it.index); });
    for (const OverflowItem& o : gridOverflow)
        if (BoundsOverlap(minX, minZ, maxX, maxZ, o.minX, o.minZ, o.maxX, o.maxZ)) f(o.slot);
}

// Copies what the step reads most into the compact Mover record, so that sweeping and pairing
// rarely touch the larger slot. The copy must be renewed after a change: SweepMovers does so for
// queued slots, while FinishStep writes back only places and bounds.
void CollisionWorld::TakeShape(Mover& m, const ColliderSlot& c) const {
    const WorldShape& w = c.world;
    m.body = c.body;
    m.minX = w.minX, m.minZ = w.minZ, m.maxX = w.maxX, m.maxZ = w.maxZ;
    m.x = w.x, m.z = w.z, m.radius = w.radius;
    m.y0 = w.y0, m.y1 = w.y1;
    m.layer = c.layer;
    m.round = w.IsRound();
    m.trigger = c.isTrigger;
    m.dynamic = IsDynamicSlot(c);
}

CollisionWorld::Side CollisionWorld::SideOf(uint32_t slot) const {
    const ColliderSlot& c = colliders[slot];
    Side s;
    // Solver entry 0 stands for everything that cannot move, so body slot n uses entry n + 1. A
    // static collider has no registration, and its exact circle takes the place of the grown one.
    if (c.mover) {
        const Mover& m = movers[slot];
        s = {m.body + 1, m.body, m.layer, true,     m.trigger, m.dynamic, m.round,    m.x,
             m.z,        m.y0,   m.y1,    m.radius, m.fatX,    m.fatZ,    m.fatRadius};
    } else {
        const WorldShape& w = c.world;
        s = {0,   c.body, c.layer, false,    c.isTrigger, false, w.IsRound(), w.x,
             w.z, w.y0,   w.y1,    w.radius, w.x,         w.z,   w.radius};
    }
    return s;
}

// A collider at rest: where it is, grown by the contact offset.
CollisionWorld::StepNeed CollisionWorld::StillNeed(const Mover& m) const {
    StepNeed n;
    float r = m.radius + settings.contactOffset;
    // No motion is known between steps, so all three circles are the same one. The next Step
    // registers the collider again with its real motion.
    for (int k = 0; k < 3; ++k)
        n.x[k] = m.x, n.z[k] = m.z, n.r[k] = r;
    n.grow = settings.contactOffset;
    n.fast = false;
    return n;
}

// Registers the collider around what the step needs of it, plus the margin unless it is too fast to
// stay inside one anyway: a round one as the circle about the middle of the circles it needs.
void CollisionWorld::Register(Mover& m, const StepNeed& n) const {
    // A collider that leaves its margin each step would be registered again anyway, and the extra
    // width would only bring it more candidates.
    float margin = n.fast ? 0.0f : settings.broadPhaseMargin;
    if (m.round) {
        // First the box around the three circles, whose middle becomes the centre; then the radius
        // that reaches the far side of each. Circles of radius 1 at x = 0, 0 and 4 span -1..5, so
        // the centre is 2 and the radius 2 + 1 = 3, before the margin.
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
        // A box grows by the same amount on each side whichever way it moves, which is wider than
        // a sweep but also covers being pushed sideways.
        float grow = n.grow + margin;
        m.fatMinX = m.minX - grow, m.fatMinZ = m.minZ - grow;
        m.fatMaxX = m.maxX + grow, m.fatMaxZ = m.maxZ + grow;
    }
}

// Whether the registration still holds what the step needs.
bool CollisionWorld::Registered(const Mover& m, const StepNeed& n) {
    if (m.round) {
        for (int k = 0; k < 3; ++k) {
            // A circle lies inside another when the distance of the centres is at most the
            // difference of the radii. With a registered radius of 3.5 and a need of 1 the centre
            // may be 2.5 away. A negative difference is refused first, as squaring would hide its
            // sign.
            float room = m.fatRadius - n.r[k];
            float dx = n.x[k] - m.fatX, dz = n.z[k] - m.fatZ;
            if (room < 0 || dx * dx + dz * dz > room * room) return false;
        }
        return true;
    }
    return m.minX - n.grow >= m.fatMinX && m.minZ - n.grow >= m.fatMinZ && m.maxX + n.grow <= m.fatMaxX &&
           m.maxZ + n.grow <= m.fatMaxZ;
}

// Run by a query once the changed colliders have become too many to test one by one. It registers
// them where they stand and rebuilds the moving grid, which also empties the list.
void CollisionWorld::RegisterQueryDirty() const {
    RefreshMovingSet();
    for (uint32_t slot : queryDirty) {
        const ColliderSlot& c = colliders[slot];
        // A listed slot may have turned static, been switched off or been destroyed since.
        if (!c.mover) continue;
        Mover& m = movers[slot];
        TakeShape(m, c);
        Register(m, StillNeed(m));
        // Registered somewhere new: its pairs are looked for again at the next Step.
        QueueRepair(slot);
    }
    RebuildMovingGrid();
}

template <typename F>
void CollisionWorld::VisitStatics(float minX, float minZ, float maxX, float maxZ, F&& f) const {
    // Rebuilding waits until someone looks, so a batch of edits to static colliders costs one
    // rebuild.
    if (staticDirty) RebuildStaticGrid();
    auto accept = [&](const Proxy& p) {
        const ColliderSlot& c = colliders[p.collider];
        if (!c.alive || c.generation != p.generation || !IsStaticSlot(c)) return;
        f(p.collider);
    };
    int gx0, gz0, gx1, gz1;
    if (staticGrid.Bounds(gx0, gz0, gx1, gz1)) {
        // Clamped to the cells in use, so that a very large region does not walk through empty
        // space.
        int x0 = std::max(staticGrid.CellOf(minX), gx0), x1 = std::min(staticGrid.CellOf(maxX), gx1);
        int z0 = std::max(staticGrid.CellOf(minZ), gz0), z1 = std::min(staticGrid.CellOf(maxZ), gz1);
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz)
                staticGrid.VisitCell(cx, cz, [&](const SpatialGrid::Entry& e) {
                    // An item is filed in each cell it covers. If it covers columns 2 to 4 and the
                    // region columns 3 to 6, both first meet in column 3, and the test below lets
                    // it through there and not in column 4.
                    if (!BoundsOverlap(minX, minZ, maxX, maxZ, e.minX, e.minZ, e.maxX, e.maxZ)) return;
                    // Once, in the first cell both cover.
                    if (staticGrid.CellOf(std::max(minX, e.minX)) != cx ||
                        staticGrid.CellOf(std::max(minZ, e.minZ)) != cz)
                        return;
                    accept(staticProxies[e.item]);
                });
    }
    // Large items are not filed in cells, so their bounds are tested one by one.
    for (uint32_t item : staticGrid.LargeItems()) {
        const Proxy& p = staticProxies[item];
        if (BoundsOverlap(minX, minZ, maxX, maxZ, p.minX, p.minZ, p.maxX, p.maxZ)) accept(p);
    }
}

// ---------------------------------------------------------------------------------------------------
// Pairs

bool CollisionWorld::PairTouching(const Pair& p) const {
    // Trigger pairs have no contact row and keep their state in their flags. For solid pairs the
    // row holds it, so a row must not be removed before this has been asked.
    if (p.flags & kPairTrigger) return (p.flags & kPairTouching) != 0;
    return (rows.InfoOf(p.row).state[ContactRows::LaneOf(p.row)] & ContactRows::kTouching) != 0;
}

void CollisionWorld::LinkPair(uint32_t id, int side) {
    Pair& p = pairs[id];
    ColliderSlot& c = colliders[p.col[side]];
    // A link names a pair and one of its two sides in a single number: pair 5, side 1 is 11, and
    // 11 >> 1 gives 5 while 11 & 1 gives 1. That lets one pair stand in the lists of both its
    // colliders.
    uint32_t link = id * 2 + static_cast<uint32_t>(side);
    p.prev[side] = kNone;
    p.next[side] = c.firstPair;
    if (c.firstPair != kNone) pairs[c.firstPair >> 1].prev[c.firstPair & 1] = link;
    c.firstPair = link;
}

// Leaves the pair's own prev and next as they were, so the pair must be linked again or freed
// right after. Code that removes pairs while walking a list reads the next link first.
void CollisionWorld::UnlinkPair(uint32_t id, int side) {
    Pair& p = pairs[id];
    uint32_t prev = p.prev[side], next = p.next[side];
    if (prev != kNone)
        pairs[prev >> 1].next[prev & 1] = next;
    else
        colliders[p.col[side]].firstPair = next;
    if (next != kNone) pairs[next >> 1].prev[next & 1] = prev;
}

// Solid pairs that report are listed, so that their events need not look at every row; trigger pairs are
// all looked at every step anyway.
void CollisionWorld::SetReported(uint32_t id, bool report) {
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
        // The last entry fills the gap: taking pair 4 from [4, 7, 9] leaves [9, 7], and pair 9
        // learns its new index. The pair's own index is cleared last, which also covers the case
        // that it was the last entry itself. The list loses its order, and RaiseEvents sorts for
        // that reason.
        uint32_t last = reportedPairs.back();
        reportedPairs[p.reported] = last;
        pairs[last].reported = p.reported;
        reportedPairs.pop_back();
        p.reported = kNone;
    }
    p.flags = static_cast<uint8_t>(report ? (p.flags | kPairReport) : (p.flags & ~kPairReport));
}

uint32_t CollisionWorld::CreatePair(uint32_t a, uint32_t b, bool trigger, bool report, const Side& sa,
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
    // Clears what the former user of the slot left. A kNone in `reported` and `trigger` means that
    // the pair stands in neither list.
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
        // The row starts with no state bits, so the first touch counts as an enter and not as a
        // stay. RefreshRow needs p.row and therefore comes second.
        p.row = rows.Add(id, sa.solver, sb.solver, sa.dynamic, sb.dynamic, 0);
        RefreshRow(id, sa, sb);
    }
    // Comes after the trigger flag is set, because SetReported treats the two kinds of pair
    // differently.
    SetReported(id, report);
    return id;
}

// Undoes CreatePair and puts the slot on the free list. The exit is decided first, since
// PairTouching reads the row that is removed further down. With `raiseExit` the exit is queued for
// RaiseEvents and comes out in pair order with the others.
void CollisionWorld::RemovePair(uint32_t id, bool raiseExit) {
    Pair& p = pairs[id];
    bool trigger = (p.flags & kPairTrigger) != 0;
    if (raiseExit && (p.flags & kPairReport) && PairTouching(p))
        goneEvents.push_back({PairKey(p.col[0], p.col[1]), p.col[0], p.col[1], 0, 0,
                              trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit});
    UnlinkPair(id, 0);
    UnlinkPair(id, 1);
    if (trigger) {
        // As in SetReported, the last entry fills the gap and is told its new index.
        uint32_t last = triggerPairs.back();
        triggerPairs[p.trigger] = last;
        pairs[last].trigger = p.trigger;
        triggerPairs.pop_back();
    } else {
        // Removing a row can move another one into its place. The answer names the pair of the
        // moved row, whose index must follow or it would read someone else's contact.
        uint32_t moved = rows.Remove(p.row);
        if (moved != kNone) pairs[moved].row = p.row;
    }
    SetReported(id, false);
    // RaiseEvents may still hold this id in pendingReport and skips it by this flag.
    p.live = false;
    p.nextFree = freePair;
    freePair = id;
}

void CollisionWorld::FlipPair(uint32_t id) {
    // Links carry the side they stand for, so the pair must leave both lists before its sides are
    // swapped and join them again afterwards.
    UnlinkPair(id, 0);
    UnlinkPair(id, 1);
    Pair& p = pairs[id];
    std::swap(p.col[0], p.col[1]);
    LinkPair(id, 0);
    LinkPair(id, 1);
}

// Brings a solid pair's row up to date with its colliders: its bodies (moving it to another colour when
// they change) and what the narrow phase needs of their shapes. Its impulse and touching state stay.
void CollisionWorld::RefreshRow(uint32_t id, const Side& sa, const Side& sb) {
    using Rows = ContactRows;
    Pair& p = pairs[id];
    uint32_t ia = sa.solver, ib = sb.solver;
    bool lockA = sa.dynamic, lockB = sb.dynamic;
    // Only dynamic sides are locked. Rows solved side by side may share a static or kinematic
    // body, as its velocity does not change, but not a dynamic one.
    uint32_t locks = (lockA ? Rows::kLockA : 0u) | (lockB ? Rows::kLockB : 0u);
    Rows::Block* blk = &rows.BlockOf(p.row);
    Rows::BlockInfo* info = &rows.InfoOf(p.row);
    int l = Rows::LaneOf(p.row);
    // If a body or its kind differs, the row's place among the blocks may break the rule that a
    // block shares no dynamic body, so the row is taken out and added again.
    if (blk->a[l] != ia || blk->b[l] != ib || (info->state[l] & (Rows::kLockA | Rows::kLockB)) != locks) {
        Rows::Lane keep;
        // Copied before the removal, which may put another row in this lane. The impulse lets the
        // solver start where it left off, and the state keeps a lasting contact from being raised
        // as a new one.
        Rows::CopyLane(*blk, *info, l, keep.block, keep.info, 0);
        uint32_t moved = rows.Remove(p.row);
        if (moved != kNone) pairs[moved].row = p.row;
        p.row = rows.Add(id, ia, ib, lockA, lockB, keep.info.state[0]);
        // The row now sits in another place, so the block, info and lane found above no longer
        // apply.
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
        V2 pa = pos[ia], pb = pos[ib];
        // The distance on the plane at which the two surfaces meet when their heights differ. With
        // r = 1 and a height gap of 0.6 it is sqrt(1 - 0.36) = 0.8. Without a gap it is the sum of
        // the radii.
        info->reach[l] = gap > 0 ? std::sqrt(std::max(r * r - gap * gap, 0.0f)) : r;
        // With this the distance of two centres follows from the body positions alone. Entry 0 of
        // `pos` stays at the origin, so for a static side the offset holds its whole world
        // position. GatherBodies must have filled `pos` for this step.
        info->offX[l] = (sb.x - pb.x) - (sa.x - pa.x);
        info->offZ[l] = (sb.z - pb.z) - (sa.z - pa.z);
        info->state[l] |= Rows::kRound;
    } else {
        info->state[l] &= ~static_cast<uint32_t>(Rows::kRound);
    }
}

// Marks the partners of the collider's pairs, so that those it meets again are kept and the others go.
// With skipSettled, pairs with a moving collider looked over in this round are left to that collider.
void CollisionWorld::MarkPartners(uint32_t slot, bool skipSettled) {
    // Raising the round number makes all older stamps invalid at once, so nothing has to be
    // cleared. Only when the counter wraps to 0 are the stamps wiped, as very old ones could
    // otherwise seem current.
    if (++partnerRound == 0) {
        std::fill(partnerStamp.begin(), partnerStamp.end(), 0u);
        partnerRound = 1;
    }
    for (uint32_t link = colliders[slot].firstPair; link != kNone;) {
        uint32_t id = link >> 1;
        int side = static_cast<int>(link & 1);
        const Pair& p = pairs[id];
        link = p.next[side];
        uint32_t q = p.col[side ^ 1];
        // Keeps a pair from being handled twice in a round. If movers 3 and 8 are both queued, 3
        // settles their pair and 8 leaves it unmarked, so that DropUnmetPartners does not remove
        // it. A static collider leaves such pairs to any queued mover.
        if (repairMark[q] == repairRound && colliders[q].mover && (skipSettled || q < slot)) continue;
        partnerStamp[q] = partnerRound;
        partnerPair[q] = id;
    }
}

void CollisionWorld::DropUnmetPartners(uint32_t slot) {
    for (uint32_t link = colliders[slot].firstPair; link != kNone;) {
        uint32_t id = link >> 1;
        int side = static_cast<int>(link & 1);
        // Read before RemovePair, which unlinks the pair and puts it on the free list.
        link = pairs[id].next[side];
        uint32_t q = pairs[id].col[side ^ 1];
        // ConsiderPair clears the stamp of a partner it keeps. A stamp still standing means that
        // the partner was not found, or was turned down by layer, body, kind or distance, and the
        // pair ends.
        if (partnerStamp[q] == partnerRound && partnerPair[q] == id) {
            partnerStamp[q] = 0;
            RemovePair(id, true);
        }
    }
}

// A moving collider looks for everything its registration overlaps. Pairs with a moving collider of
// lower slot looked over in the same round were settled by that one.
void CollisionWorld::RepairMover(uint32_t slot) {
    // The three stages belong together: mark the present partners, consider what is near, drop
    // what was not met. Stamps are valid for one collider at a time, so no other search may begin
    // in between.
    MarkPartners(slot, false);
    const Mover& m = movers[slot];
    VisitMoving(m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, [&](uint32_t q) {
        // Must agree with the rule in MarkPartners. If a pair were marked here but left to the
        // other collider, it would be dropped by mistake.
        if (q == slot || (repairMark[q] == repairRound && q < slot)) return;
        ConsiderPair(slot, q);
    });
    VisitStatics(m.fatMinX, m.fatMinZ, m.fatMaxX, m.fatMaxZ, [&](uint32_t q) { ConsiderPair(slot, q); });
    DropUnmetPartners(slot);
}

// A static collider that changed looks for the moving ones whose registrations it overlaps; those looked
// over in the same round find it themselves.
void CollisionWorld::RepairStatic(uint32_t slot) {
    MarkPartners(slot, true);
    const WorldShape& w = colliders[slot].world;
    // Uses the exact bounds of the static collider, because the registrations of the moving ones
    // already include reach and margin.
    VisitMoving(w.minX, w.minZ, w.maxX, w.maxZ, [&](uint32_t q) {
        if (repairMark[q] != repairRound) ConsiderPair(slot, q);
    });
    DropUnmetPartners(slot);
}

// Whether the two may interact, and how: keeps, turns or creates their pair.
void CollisionWorld::ConsiderPair(uint32_t self, uint32_t partner) {
    // Most candidates are settled by their layers, bodies and kinds: those first, from little memory.
    struct Brief {
        uint32_t body;
        uint8_t layer;
        bool moves, trigger, dynamic, round;
    };
    auto brief = [&](uint32_t slot) {
        const ColliderSlot& c = colliders[slot];
        if (c.mover) {
            const Mover& m = movers[slot];
            return Brief{m.body, m.layer, true, m.trigger, m.dynamic, m.round};
        }
        return Brief{c.body, c.layer, false, c.isTrigger, false, c.world.IsRound()};
    };
    Brief bs = brief(self), bp = brief(partner);
    // Fixes the order of a pair: a moving collider comes before a static one, and of two moving
    // ones the lower slot. Moving slot 9 and static slot 4 give a = 9, b = 4. StartRows relies on
    // the first side being a mover.
    bool selfFirst = bs.moves && bp.moves ? self < partner : bs.moves;
    uint32_t a = selfFirst ? self : partner, b = selfFirst ? partner : self;
    const Brief& ba = selfFirst ? bs : bp;
    const Brief& bb = selfFirst ? bp : bs;
    if (!((touchMasks[ba.layer] >> bb.layer) & 1u)) return;
    // Colliders of one body keep their distance from each other and are not paired.
    if (ba.body == bb.body && ba.body != kNone) return;
    bool trigger = ba.trigger || bb.trigger;
    // Two sides that contacts cannot move have nothing to solve. Triggers go on, since they report
    // without pushing.
    if (!trigger && !ba.dynamic && !bb.dynamic) return;
    Side sa, sb;
    if (!trigger) {
        sa = SideOf(a), sb = SideOf(b);
        if (sa.round && sb.round) {
            // With a height gap of 2 between the inner axes and radii of 0.5 each, the surfaces
            // stay 1 apart even when one is right above the other. A body that moves in height has
            // its colliders queued by FinishStep, so this is asked again.
            if (ShapeGeometry::HeightGap(sa.y0, sa.y1, sb.y0, sb.y1) >= sa.radius + sb.radius)
                return; // apart in height: no horizontal motion makes them touch
            // Round solid colliders can only come within a step's reach of each other while the circles
            // they are registered with overlap.
            float dx = sb.fatX - sa.fatX, dz = sb.fatZ - sa.fatZ, r = sa.fatRadius + sb.fatRadius;
            if (dx * dx + dz * dz > r * r) return;
        }
    }
    if (partnerStamp[partner] == partnerRound) {
        uint32_t id = partnerPair[partner];
        // Clearing the stamp marks the partner as met, so that DropUnmetPartners leaves the pair
        // alone.
        partnerStamp[partner] = 0;
        if (((pairs[id].flags & kPairTrigger) != 0) == trigger) {
            // One collider moved between static and moving: the pair is seen the other way round.
            if (pairs[id].col[0] != a) FlipPair(id);
            // Comes after the flip, so that the sides in the row agree with those of the pair.
            if (!trigger) RefreshRow(id, sa, sb);
            return;
        }
        RemovePair(id, true); // a trigger that turned solid, or back: it exits and enters anew
    }
    // One side that wants reports is enough for the pair to raise events.
    CreatePair(a, b, trigger, colliders[a].report || colliders[b].report, sa, sb);
}

// ---------------------------------------------------------------------------------------------------
// Step

void CollisionWorld::GatherBodies(float dt) {
    // The list of bodies that move changes rarely, so it is rebuilt only after a body was created,
    // destroyed or moved across the static border.
    if (bodySetDirty) {
        movingBodies.clear();
        for (uint32_t slot = 0; slot < bodies.size(); ++slot)
            if (bodies[slot].alive && bodies[slot].kind != BodyKind::Static) movingBodies.push_back(slot);
        bodySetDirty = false;
    }
    // One entry more than there are bodies: entry 0 is the unmoving world, with zero velocity and
    // zero inverse mass, and is not written below.
    size_t n = bodies.size() + 1;
    if (pos.size() < n) {
        pos.resize(n, V2{0, 0});
        vel.resize(n, V2{0, 0});
        moved.resize(n, V2{0, 0});
        invMass.resize(n, 0.0f);
        motionReach.resize(n, 0.0f);
        continuousBody.resize(n, 0);
    }
    bool sweeps = false;
    for (uint32_t slot : movingBodies) {
        const BodySlot& b = bodies[slot];
        uint32_t i = slot + 1;
        pos[i] = {b.position.x, b.position.z};
        vel[i] = {b.velocity.x, b.velocity.z};
        invMass[i] = b.invMass;
        float dx = b.velocity.x * dt, dz = b.velocity.z * dt;
        // How far the body would travel in this step. Contacts count it for both sides, so that
        // one reached in the middle of the step is solved before the bodies meet.
        motionReach[i] = std::sqrt(dx * dx + dz * dz);
        continuousBody[i] = b.continuous;
        sweeps |= b.continuous;
    }
    anyContinuous = sweeps;
}

// The bounds each moving collider sweeps over the step; those that leave their registration (and those
// changed since the last Step) are registered anew and look for their pairs again.
void CollisionWorld::SweepMovers(float dt) {
    // Comes first because the loop runs over movingSlots; the changed shapes are then copied
    // before any bounds are taken from them.
    RefreshMovingSet();
    for (uint32_t slot : repairList)
        if (colliders[slot].mover) TakeShape(movers[slot], colliders[slot]);
    float offset = settings.contactOffset, margin = settings.broadPhaseMargin;
    for (uint32_t slot : movingSlots) {
        Mover& m = movers[slot];
        uint32_t i = m.body + 1;
        float dx = vel[i].x * dt, dz = vel[i].z * dt, reach = motionReach[i];
        // Stretches the bounds toward the motion only. For minX = 0, maxX = 1 and dx = 3 they
        // become 0..4, and for dx = -2 they become -2..1.
        float x0 = m.minX + std::min(dx, 0.0f), x1 = m.maxX + std::max(dx, 0.0f);
        float z0 = m.minZ + std::min(dz, 0.0f), z1 = m.maxZ + std::max(dz, 0.0f);
        float sx = 0, sz = 0, sweep = 0;
        if (continuousBody[i]) {
            const BodySlot& b = bodies[m.body];
            // The way back to where the body set off, which is nonzero after MoveBodyPosition.
            // Including it lets a continuous body pair with triggers it has already jumped across.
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
        // The three circles are where the collider is, where it goes, and where it set off. With
        // radius 0.5, offset 0.01 and a travel of 0.1, a solid one needs 0.61 around its centre,
        // as a push may send it any way, while a trigger needs 0.51 at both ends.
        n.x[0] = m.x, n.z[0] = m.z, n.r[0] = m.trigger ? r : r + reach;
        n.x[1] = m.trigger ? m.x + dx : m.x, n.z[1] = m.trigger ? m.z + dz : m.z, n.r[1] = n.r[0];
        n.x[2] = m.x + sx, n.z[2] = m.z + sz, n.r[2] = r;
        n.grow = offset + reach + sweep;
        n.fast = reach > margin || sweep > margin;
        // The cheap path: a collider that was not edited and still fits keeps its registration and
        // its pairs, and no search is made for it.
        if (!repairQueued[slot] && Registered(m, n)) continue;
        Register(m, n);
        QueueRepair(slot);
    }
}

int CollisionWorld::RepairPairs() {
    if (pairsStale) {
        // Runs after SweepMovers, so the registrations are current even for colliders that were
        // not queued there.
        for (uint32_t slot : movingSlots)
            QueueRepair(slot);
        pairsStale = false;
    }
    if (repairList.empty()) return 0;
    int searches = static_cast<int>(repairList.size());
    // Slot order makes the order in which pairs and rows are made independent of the order in
    // which the slots were queued.
    std::sort(repairList.begin(), repairList.end());
    if (++repairRound == 0) {
        std::fill(repairMark.begin(), repairMark.end(), 0u);
        repairRound = 1;
    }
    // All queued slots are marked before the first search, because each search asks whether its
    // partner belongs to the round, including partners whose turn has not come.
    for (uint32_t slot : repairList)
        repairMark[slot] = repairRound;
    for (uint32_t slot : repairList) {
        repairQueued[slot] = 0;
        const ColliderSlot& c = colliders[slot];
        if (c.mover) {
            RepairMover(slot);
        } else if (IsLive(c)) {
            RepairStatic(slot);
        } else {
            // Shrunk to nothing, switched off or gone: it meets nobody.
            while (colliders[slot].firstPair != kNone)
                RemovePair(colliders[slot].firstPair >> 1, true);
        }
    }
    repairList.clear();
    return searches;
}

// Pairs whose reporting changes this step: their exits of this step are raised as they were, the rest
// as they are now.
void CollisionWorld::CollectReportChanges() {
    pendingReport.clear();
    for (uint32_t slot : reportChanged) {
        reportQueued[slot] = 0;
        const ColliderSlot& c = colliders[slot];
        if (!c.alive) continue;
        for (uint32_t link = c.firstPair; link != kNone;) {
            uint32_t id = link >> 1;
            const Pair& p = pairs[id];
            link = p.next[link & 1];
            bool report = colliders[p.col[0]].report || colliders[p.col[1]].report;
            // Only pairs whose flag would really change are kept. One whose two colliders both
            // changed can be listed twice, which is harmless as the second SetReported finds
            // nothing to do.
            if (report != ((p.flags & kPairReport) != 0)) pendingReport.push_back(id);
        }
    }
    reportChanged.clear();
}

namespace {

#if defined(__SSE2__)
// Four bodies' (x, z) pairs as a vector of x and a vector of z.
inline void Gather(const void* base, const uint32_t* index, __m128& x, __m128& z) {
    const __m64* v = static_cast<const __m64*>(base);
    __m128 g0 = _mm_loadl_pi(_mm_setzero_ps(), v + index[0]);
    __m128 g1 = _mm_loadl_pi(_mm_setzero_ps(), v + index[1]);
    __m128 g2 = _mm_loadl_pi(_mm_setzero_ps(), v + index[2]);
    __m128 g3 = _mm_loadl_pi(_mm_setzero_ps(), v + index[3]);
    // Interleaving gives x0 x1 z0 z1 and x2 x3 z2 z3; joining the low halves then yields the four
    // x values and joining the high halves the four z values.
    __m128 t01 = _mm_unpacklo_ps(g0, g1), t23 = _mm_unpacklo_ps(g2, g3);
    x = _mm_movelh_ps(t01, t23);
    z = _mm_movehl_ps(t23, t01);
}
inline void Scatter(void* base, const uint32_t* index, __m128 x, __m128 z) {
    __m64* v = static_cast<__m64*>(base);
    // Interleaves back to x0 z0 x1 z1 and x2 z2 x3 z3, then writes one half per body. If two lanes
    // name the same body the last write wins, which is sound only because shared bodies have no
    // inverse mass and are written back unchanged.
    __m128 lo = _mm_unpacklo_ps(x, z), hi = _mm_unpackhi_ps(x, z);
    _mm_storel_pi(v + index[0], lo);
    _mm_storeh_pi(v + index[1], lo);
    _mm_storel_pi(v + index[2], hi);
    _mm_storeh_pi(v + index[3], hi);
}
inline __m128 Pick(__m128 mask, __m128 x, __m128 y) {
    // A mask lane is all ones or all zeros, so this chooses per lane without a branch: x where the
    // mask is set, y elsewhere.
    return _mm_or_ps(_mm_and_ps(mask, x), _mm_andnot_ps(mask, y));
}
inline __m128i LoadLanes(const uint32_t* p) {
    // An aligned load: the address must be a multiple of 16.
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
// How many of four lanes a lane mask holds.
int LaneCount(int mask) {
    // A mask from movemask has four bits, so it names one of sixteen hex digits, and four times
    // the mask is the shift that brings that digit down.
    return static_cast<int>((0x4332322132212110ull >> (mask * 4)) & 0xF);
}
#endif

// A step begins: what was active and touching becomes what was.
constexpr uint32_t kStepBits =
    ContactRows::kActive | ContactRows::kTouching | ContactRows::kWasActive | ContactRows::kWasTouching;
// NextState moves two bits at once with a single shift by 2, which works only with this layout.
static_assert(ContactRows::kWasActive == ContactRows::kActive << 2 &&
              ContactRows::kWasTouching == ContactRows::kTouching << 2);
uint32_t NextState(uint32_t state) {
    // A row that was active and touching comes out with both "was" bits set and both present bits
    // clear. Bits outside kStepBits, such as the round and lock bits, are kept.
    return (state & ~kStepBits) | ((state & (ContactRows::kActive | ContactRows::kTouching)) << 2);
}

} // namespace

CollisionWorld::RowTerms CollisionWorld::TermsFor(const CollisionWorldSettings& s, float dt) {
    // Overlaps are pushed out by a soft spring (stiffness and damping as set), at most at
    // maxPushSpeed; a gap may be closed, no more. Each row changes its impulse by k·vn + c − ki·impulse.
    float omega = 2 * 3.14159265f * s.contactHertz;
    // The two scales a2 * a3 and a3 add up to 1. With 30 hertz, a damping ratio of 10 and dt =
    // 1/60, dt * omega is about 3.14, a1 about 23.1 and a2 about 72.7, giving a mass scale near
    // 0.986, an impulse scale near 0.014 and a bias rate near 8.1 per second.
    float a1 = 2 * s.contactDampingRatio + dt * omega, a2 = dt * omega * a1, a3 = 1 / (1 + a2);
    return {1.0f / dt, omega / a1, a2 * a3, a3, s.maxPushSpeed, s.contactOffset};
}

// One row, once its normal and separation are known; `near` tells whether it is solved this step.
void CollisionWorld::SetRow(ContactRows::Block& blk, int l, bool near, float nx, float nz, float separation,
                            float ma, float mb, const RowTerms& t) {
    if (!near) {
        // Not solved this step: no mass, no push, and a fresh start when it comes back.
        blk.nx[l] = 1, blk.nz[l] = 0;
        blk.ma[l] = blk.mb[l] = 0;
        blk.k[l] = blk.c[l] = blk.ki[l] = blk.impulse[l] = 0;
        blk.separation[l] = blk.effectiveMass[l] = 0;
        return;
    }
    float sum = ma + mb;
    // With inverse masses of 0.5 on both sides the effective mass is 1. If neither side can be
    // moved it is 0, which avoids the division and leaves the row without effect.
    float effectiveMass = sum > 0 ? 1.0f / sum : 0.0f;
    blk.nx[l] = nx, blk.nz[l] = nz;
    blk.ma[l] = ma, blk.mb[l] = mb;
    blk.separation[l] = separation;
    blk.effectiveMass[l] = effectiveMass;
    if (separation > 0) { // speculative: close the gap within the step, no more
        // With a gap of 0.1 and invDt = 50 the bodies may close in at 5 per second. At vn = -5 the
        // terms cancel; at vn = -8 the excess of 3 is taken away by an impulse of 3 times the
        // effective mass.
        blk.k[l] = -effectiveMass;
        blk.c[l] = blk.k[l] * (separation * t.invDt);
        blk.ki[l] = 0;
    } else {
        blk.k[l] = -effectiveMass * t.massScale;
        // Separation is negative or zero here and so is k, which makes the product a push apart.
        // An overlap of 0.2 at a bias rate of 8 asks for a speed of 1.6, or maxPush if that is
        // less, so that deep overlaps do not burst open.
        blk.c[l] = blk.k[l] * std::max(t.biasRate * separation, -t.maxPush);
        blk.ki[l] = t.impulseScale;
    }
}

void CollisionWorld::NarrowLane(ContactRows::Block& blk, ContactRows::BlockInfo& info, int l,
                                const RowTerms& t) {
    using Rows = ContactRows;
    // Turned over before anything is written, so that RaiseEvents can compare this step with the
    // last.
    uint32_t state = NextState(info.state[l]);
    uint32_t a = blk.a[l], b = blk.b[l];
    V2 pa = pos[a], pb = pos[b];
    // A row is solved when the gap could close within the step even if both bodies headed straight
    // at each other.
    float reach = t.offset + motionReach[a] + motionReach[b];
    // When the centres coincide there is no direction to derive, so the contact pushes along x
    // instead of dividing by zero.
    float nx = 1, nz = 0, separation;
    bool near;
    if (state & Rows::kRound) {
        float dx = pb.x - pa.x + info.offX[l], dz = pb.z - pa.z + info.offZ[l];
        float len = std::sqrt(dx * dx + dz * dz);
        if (len > 1e-7f) nx = dx / len, nz = dz / len;
        separation = len - info.reach[l];
        near = separation <= reach;
    } else {
        const Pair& p = pairs[info.pair[l]];
        ShapeGeometry::PlaneContact pc;
        near = ShapeGeometry::ContactOnPlane(colliders[p.col[0]].world, colliders[p.col[1]].world, pc);
        separation = pc.separation;
        near = near && separation <= reach;
        if (near) {
            nx = pc.nx, nz = pc.nz;
            // Stores the part of the separation that does not depend on where the bodies are. With
            // a separation of 0.1 and bodies 2 apart along the normal it is -1.9; once they are
            // 2.05 apart, TouchBlock gets -1.9 + 2.05 = 0.15 without asking for the box contact
            // again.
            info.reach[l] = separation - (nx * (pb.x - pa.x) + nz * (pb.z - pa.z));
        }
    }
    SetRow(blk, l, near, nx, nz, separation, invMass[a], invMass[b], t);
    info.state[l] = near ? state | Rows::kActive : state;
}

// The start of the solver's work, block by block: which rows are solved this step and how (the narrow
// phase), then the warm start with last step's impulses, so that a packed crowd keeps the push it needs.
void CollisionWorld::StartRows(float dt) {
    using Rows = ContactRows;
    const RowTerms t = TermsFor(settings, dt);
    V2* V = vel.data();
#if defined(__SSE2__)
    const V2* P = pos.data();
    const float* M = invMass.data();
    const float* R = motionReach.data();
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 tiny = _mm_set1_ps(1e-7f), offset = _mm_set1_ps(t.offset);
    const __m128 invDt = _mm_set1_ps(t.invDt), biasRate = _mm_set1_ps(t.biasRate);
    const __m128 massScale = _mm_set1_ps(t.massScale), impulseScale = _mm_set1_ps(t.impulseScale);
    const __m128 minBias = _mm_set1_ps(-t.maxPush);
    const __m128i roundBit = _mm_set1_epi32(Rows::kRound), none = _mm_set1_epi32(-1);
    const __m128i stepBits = _mm_set1_epi32(static_cast<int>(kStepBits));
    const __m128i nowBits = _mm_set1_epi32(Rows::kActive | Rows::kTouching);
    const __m128i activeBit = _mm_set1_epi32(Rows::kActive);
#endif
    rows.ForEachBlock([&](Rows::Block& blk, Rows::BlockInfo& info) {
        {
#if defined(__SSE2__)
            // Round rows four at a time; the others (boxes, empty lanes) one by one.
            __m128i state = LoadLanes(info.state);
            // A lane qualifies if it holds a pair and is round. The fast path needs all four,
            // since the block is then written as a whole.
            __m128i round = _mm_andnot_si128(_mm_cmpeq_epi32(LoadLanes(info.pair), none),
                                             _mm_cmpeq_epi32(_mm_and_si128(state, roundBit), roundBit));
            if (_mm_movemask_ps(_mm_castsi128_ps(round)) == 15) {
                __m128 pax, paz, pbx, pbz;
                Gather(P, blk.a, pax, paz);
                Gather(P, blk.b, pbx, pbz);
                __m128 dx = _mm_add_ps(_mm_sub_ps(pbx, pax), _mm_load_ps(info.offX));
                __m128 dz = _mm_add_ps(_mm_sub_ps(pbz, paz), _mm_load_ps(info.offZ));
                __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
                __m128 apart = _mm_cmpgt_ps(len, tiny);
                // The division also runs for lanes with len = 0 and gives NaN there; the mask then
                // replaces it by the default normal (1, 0).
                __m128 nx = Pick(apart, _mm_div_ps(dx, len), one);
                __m128 nz = _mm_and_ps(apart, _mm_div_ps(dz, len));
                __m128 separation = _mm_sub_ps(len, _mm_load_ps(info.reach));
                const uint32_t* a = blk.a;
                const uint32_t* b = blk.b;
                __m128 ra = _mm_setr_ps(R[a[0]], R[a[1]], R[a[2]], R[a[3]]);
                __m128 rb = _mm_setr_ps(R[b[0]], R[b[1]], R[b[2]], R[b[3]]);
                __m128 near = _mm_cmple_ps(separation, _mm_add_ps(_mm_add_ps(offset, ra), rb));
                __m128 ma = _mm_setr_ps(M[a[0]], M[a[1]], M[a[2]], M[a[3]]);
                __m128 mb = _mm_setr_ps(M[b[0]], M[b[1]], M[b[2]], M[b[3]]);
                __m128 sum = _mm_add_ps(ma, mb);
                // As above, the mask throws away the infinity that 1 / 0 gives for two immovable
                // sides.
                __m128 effectiveMass = _mm_and_ps(_mm_cmpgt_ps(sum, zero), _mm_div_ps(one, sum));
                __m128 speculative = _mm_cmpgt_ps(separation, zero);
                // From here on the same arithmetic as SetRow, written for four lanes. The two must
                // be changed together, or a row would behave differently depending on which rows
                // share its block.
                __m128 kSpec = _mm_sub_ps(zero, effectiveMass);
                __m128 cSpec = _mm_mul_ps(kSpec, _mm_mul_ps(separation, invDt));
                __m128 kSoft = _mm_mul_ps(kSpec, massScale);
                __m128 cSoft = _mm_mul_ps(kSoft, _mm_max_ps(_mm_mul_ps(biasRate, separation), minBias));
                // Rows not solved this step: no mass, no push, and a fresh start when they come back.
                _mm_store_ps(blk.nx, Pick(near, nx, one));
                _mm_store_ps(blk.nz, _mm_and_ps(near, nz));
                _mm_store_ps(blk.ma, _mm_and_ps(near, ma));
                _mm_store_ps(blk.mb, _mm_and_ps(near, mb));
                _mm_store_ps(blk.k, _mm_and_ps(near, Pick(speculative, kSpec, kSoft)));
                _mm_store_ps(blk.c, _mm_and_ps(near, Pick(speculative, cSpec, cSoft)));
                _mm_store_ps(blk.ki, _mm_and_ps(near, _mm_andnot_ps(speculative, impulseScale)));
                _mm_store_ps(blk.impulse, _mm_and_ps(near, _mm_load_ps(blk.impulse)));
                _mm_store_ps(blk.separation, _mm_and_ps(near, separation));
                _mm_store_ps(blk.effectiveMass, _mm_and_ps(near, effectiveMass));
                // NextState for four lanes; the active bit is then added where the row is near.
                __m128i next = _mm_or_si128(_mm_andnot_si128(stepBits, state),
                                            _mm_slli_epi32(_mm_and_si128(state, nowBits), 2));
                next = _mm_or_si128(next, _mm_and_si128(_mm_castps_si128(near), activeBit));
                _mm_store_si128(reinterpret_cast<__m128i*>(info.state), next);
            } else {
                for (int l = 0; l < 4; ++l)
                    if (info.pair[l] != kNone) NarrowLane(blk, info, l, t);
            }
            __m128 vax, vaz, vbx, vbz;
            Gather(V, blk.a, vax, vaz);
            Gather(V, blk.b, vbx, vbz);
            // The stored impulse pushes a against the normal and b along it. Rows not solved this
            // step hold an impulse of 0 and leave the velocities alone.
            __m128 impulse = _mm_load_ps(blk.impulse);
            __m128 ix = _mm_mul_ps(_mm_load_ps(blk.nx), impulse),
                   iz = _mm_mul_ps(_mm_load_ps(blk.nz), impulse);
            __m128 ma = _mm_load_ps(blk.ma), mb = _mm_load_ps(blk.mb);
            Scatter(V, blk.a, _mm_sub_ps(vax, _mm_mul_ps(ix, ma)), _mm_sub_ps(vaz, _mm_mul_ps(iz, ma)));
            Scatter(V, blk.b, _mm_add_ps(vbx, _mm_mul_ps(ix, mb)), _mm_add_ps(vbz, _mm_mul_ps(iz, mb)));
#else
            for (int l = 0; l < 4; ++l) {
                if (info.pair[l] != kNone) NarrowLane(blk, info, l, t);
                float ix = blk.nx[l] * blk.impulse[l], iz = blk.nz[l] * blk.impulse[l];
                V2& va = V[blk.a[l]];
                V2& vb = V[blk.b[l]];
                va.x -= ix * blk.ma[l], va.z -= iz * blk.ma[l];
                vb.x += ix * blk.mb[l], vb.z += iz * blk.mb[l];
            }
#endif
        }
    });
    // Trigger pairs take part while their swept bounds overlap.
    for (uint32_t id : triggerPairs) {
        Pair& p = pairs[id];
        // Keeps what the pair is and turns its state over, as NextState does for rows. The
        // touching bit starts cleared, and FinishStep sets it once the bodies have moved.
        uint8_t f = p.flags & static_cast<uint8_t>(kPairTrigger | kPairReport);
        if (p.flags & kPairActive) f |= kPairWasActive;
        if (p.flags & kPairTouching) f |= kPairWasTouching;
        // The first side of a pair is a moving collider by the order ConsiderPair sets, so it has
        // swept bounds. The second may be static and then has just its world bounds.
        const Mover& ma = movers[p.col[0]];
        const ColliderSlot& cb = colliders[p.col[1]];
        bool overlap;
        if (cb.mover) {
            const Mover& mb = movers[p.col[1]];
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

// Whether each solved row of the block touches once the bodies have moved; round rows turn their normal
// with them.
void CollisionWorld::TouchBlock(ContactRows::Block& blk, ContactRows::BlockInfo& info, int& solved,
                                int& touching) const {
    using Rows = ContactRows;
    const V2* P = pos.data();
    float offset = settings.contactOffset;
#if defined(__SSE2__)
    // The fast path needs four rows that are both solved and round; a single box, or a row out of
    // reach, sends the block through the loop below.
    const __m128i activeRound = _mm_set1_epi32(Rows::kActive | Rows::kRound);
    __m128i state = LoadLanes(info.state);
    __m128i both = _mm_cmpeq_epi32(_mm_and_si128(state, activeRound), activeRound);
    if (_mm_movemask_ps(_mm_castsi128_ps(both)) == 15) {
        __m128 pax, paz, pbx, pbz;
        Gather(P, blk.a, pax, paz);
        Gather(P, blk.b, pbx, pbz);
        __m128 dx = _mm_add_ps(_mm_sub_ps(pbx, pax), _mm_load_ps(info.offX));
        __m128 dz = _mm_add_ps(_mm_sub_ps(pbz, paz), _mm_load_ps(info.offZ));
        __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
        __m128 apart = _mm_cmpgt_ps(len, _mm_set1_ps(1e-7f));
        // Where the centres coincide the old normal stays, which keeps a direction for the next
        // use.
        _mm_store_ps(blk.nx, Pick(apart, _mm_div_ps(dx, len), _mm_load_ps(blk.nx)));
        _mm_store_ps(blk.nz, Pick(apart, _mm_div_ps(dz, len), _mm_load_ps(blk.nz)));
        __m128 touches = _mm_cmple_ps(_mm_sub_ps(len, _mm_load_ps(info.reach)), _mm_set1_ps(offset));
        __m128i bit = _mm_and_si128(_mm_castps_si128(touches), _mm_set1_epi32(Rows::kTouching));
        // Adding the bit is enough, because the start of the step cleared it.
        _mm_store_si128(reinterpret_cast<__m128i*>(info.state), _mm_or_si128(state, bit));
        solved += 4;
        touching += LaneCount(_mm_movemask_ps(touches));
        return;
    }
#endif
    for (int l = 0; l < 4; ++l) {
        uint32_t s = info.state[l];
        if (!(s & Rows::kActive)) continue;
        ++solved;
        V2 pa = P[blk.a[l]], pb = P[blk.b[l]];
        float sep;
        if (s & Rows::kRound) {
            float dx = pb.x - pa.x + info.offX[l], dz = pb.z - pa.z + info.offZ[l];
            float len = std::sqrt(dx * dx + dz * dz);
            if (len > 1e-7f) blk.nx[l] = dx / len, blk.nz[l] = dz / len;
            sep = len - info.reach[l];
        } else {
            // A box row keeps the normal it had at the start of the step and measures the motion
            // along it, using the constant part stored by NarrowLane.
            sep = info.reach[l] + blk.nx[l] * (pb.x - pa.x) + blk.nz[l] * (pb.z - pa.z);
        }
        // The offset counts as touching, so bodies resting a hair apart do not flicker between
        // enter and exit.
        if (sep <= offset) {
            info.state[l] = s | Rows::kTouching;
            ++touching;
        }
    }
}

void CollisionWorld::Solve(float dt) {
    using Rows = ContactRows;
    float invDt = 1.0f / dt;
    V2* V = vel.data();
    V2* P = pos.data();
    V2* D = moved.data();
#if !defined(__SSE2__)
    auto apply = [V](const Rows::Block& r, int l, float lambda) {
        float ix = r.nx[l] * lambda, iz = r.nz[l] * lambda;
        V2& va = V[r.a[l]];
        V2& vb = V[r.b[l]];
        va.x -= ix * r.ma[l], va.z -= iz * r.ma[l];
        vb.x += ix * r.mb[l], vb.z += iz * r.mb[l];
    };
#else
    const __m128 zero = _mm_setzero_ps();
    auto applyBlock = [V](const Rows::Block& r, __m128 lambda, __m128 vax, __m128 vaz, __m128 vbx,
                          __m128 vbz) {
        __m128 ix = _mm_mul_ps(_mm_load_ps(r.nx), lambda), iz = _mm_mul_ps(_mm_load_ps(r.nz), lambda);
        __m128 ma = _mm_load_ps(r.ma), mb = _mm_load_ps(r.mb);
        vax = _mm_sub_ps(vax, _mm_mul_ps(ix, ma)), vaz = _mm_sub_ps(vaz, _mm_mul_ps(iz, ma));
        vbx = _mm_add_ps(vbx, _mm_mul_ps(ix, mb)), vbz = _mm_add_ps(vbz, _mm_mul_ps(iz, mb));
        Scatter(V, r.a, vax, vaz);
        Scatter(V, r.b, vbx, vbz);
    };
#endif
    // The four rows of a block share no dynamic body and are solved side by side; colours follow each
    // other, so that every row sees what the rows before it did.
    for (int it = 0; it < settings.velocityIterations; ++it) {
        rows.ForEachBlock([&](Rows::Block& r, Rows::BlockInfo&) {
            {
#if defined(__SSE2__)
                __m128 vax, vaz, vbx, vbz;
                Gather(V, r.a, vax, vaz);
                Gather(V, r.b, vbx, vbz);
                __m128 vn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vbx, vax), _mm_load_ps(r.nx)),
                                       _mm_mul_ps(_mm_sub_ps(vbz, vaz), _mm_load_ps(r.nz)));
                __m128 impulse = _mm_load_ps(r.impulse);
                // A negative vn means that the bodies approach; with k negative too, the change is
                // then a push.
                __m128 change = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(r.k), vn), _mm_load_ps(r.c)),
                                           _mm_mul_ps(_mm_load_ps(r.ki), impulse));
                // The running total is held at zero or above, not the single change. With an
                // impulse of 2 and a change of -3 the total becomes 0 and -2 is applied: an
                // earlier push can be taken back, but bodies are not pulled together.
                __m128 total = _mm_max_ps(zero, _mm_add_ps(impulse, change));
                _mm_store_ps(r.impulse, total);
                applyBlock(r, _mm_sub_ps(total, impulse), vax, vaz, vbx, vbz);
#else
                for (int l = 0; l < 4; ++l) {
                    const V2 va = V[r.a[l]], vb = V[r.b[l]];
                    float vn = (vb.x - va.x) * r.nx[l] + (vb.z - va.z) * r.nz[l];
                    float total =
                        std::max(r.impulse[l] + (r.k[l] * vn + r.c[l] - r.ki[l] * r.impulse[l]), 0.0f);
                    float lambda = total - r.impulse[l];
                    r.impulse[l] = total;
                    apply(r, l, lambda);
                }
#endif
            }
        });
    }
    for (uint32_t slot : movingBodies) {
        uint32_t i = slot + 1;
        V2 start = P[i];
        // The position takes the velocity with the push speed still in it, which is what resolves
        // overlaps. The relax passes below then take that speed out of the velocity.
        P[i].x += V[i].x * dt;
        P[i].z += V[i].z * dt;
        // Measured from the positions rather than taken as velocity times dt, so that it matches
        // the rounded move.
        D[i] = {P[i].x - start.x, P[i].z - start.z};
    }
    D[0] = {0, 0};
    // Relax: take back the push speed so that bodies leave the step with the velocity they may have. The
    // bodies have moved already, so the last pass also tells which rows touch at the end of the step.
    int solved = 0, touching = 0;
    int passes = settings.relaxIterations;
    // At least one pass is made even without relax iterations, because the touch test rides on the
    // last one. With 0 passes, `last` is true at once and the impulse part is skipped.
    for (int it = 0; it < std::max(passes, 1); ++it) {
        bool last = it + 1 >= passes;
        rows.ForEachBlock([&](Rows::Block& r, Rows::BlockInfo& info) {
            {
                if (passes > 0) {
#if defined(__SSE2__)
                    __m128 dax, daz, dbx, dbz, vax, vaz, vbx, vbz;
                    Gather(D, r.a, dax, daz);
                    Gather(D, r.b, dbx, dbz);
                    Gather(V, r.a, vax, vaz);
                    Gather(V, r.b, vbx, vbz);
                    // The separation after the move: the value from the start of the step plus the
                    // motion along the normal.
                    __m128 sep = _mm_add_ps(_mm_add_ps(_mm_load_ps(r.separation),
                                                       _mm_mul_ps(_mm_load_ps(r.nx), _mm_sub_ps(dbx, dax))),
                                            _mm_mul_ps(_mm_load_ps(r.nz), _mm_sub_ps(dbz, daz)));
                    __m128 vn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vbx, vax), _mm_load_ps(r.nx)),
                                           _mm_mul_ps(_mm_sub_ps(vbz, vaz), _mm_load_ps(r.nz)));
                    // Only a remaining gap leaves room to approach. For an overlap the bias is 0,
                    // so the pass aims at no relative speed along the normal and the spring's push
                    // disappears from the velocity.
                    __m128 bias = _mm_and_ps(_mm_cmpgt_ps(sep, zero), _mm_mul_ps(sep, _mm_set1_ps(invDt)));
                    __m128 impulse = _mm_load_ps(r.impulse);
                    __m128 total = _mm_max_ps(
                        zero,
                        _mm_sub_ps(impulse, _mm_mul_ps(_mm_add_ps(vn, bias), _mm_load_ps(r.effectiveMass))));
                    _mm_store_ps(r.impulse, total);
                    applyBlock(r, _mm_sub_ps(total, impulse), vax, vaz, vbx, vbz);
#else
                    for (int l = 0; l < 4; ++l) {
                        const V2 da = D[r.a[l]], db = D[r.b[l]];
                        float sep = r.separation[l] + r.nx[l] * (db.x - da.x) + r.nz[l] * (db.z - da.z);
                        const V2 va = V[r.a[l]], vb = V[r.b[l]];
                        float vn = (vb.x - va.x) * r.nx[l] + (vb.z - va.z) * r.nz[l];
                        float bias = sep > 0 ? sep * invDt : 0.0f;
                        float total = std::max(r.impulse[l] - (vn + bias) * r.effectiveMass[l], 0.0f);
                        float lambda = total - r.impulse[l];
                        r.impulse[l] = total;
                        apply(r, l, lambda);
                    }
#endif
                }
                // Comes after the impulse work on the block, because TouchBlock turns the normals
                // that the impulses are applied along.
                if (last) TouchBlock(r, info, solved, touching);
            }
        });
    }
    stats.contacts = solved;
    stats.touching = touching;
}

// Tells whether a round collider on a continuous body crossed the other during the step, although
// they may not overlap at its end. Must be asked before FinishStep brings sweepStart up to date,
// or there would be no way left to sweep.
bool CollisionWorld::SweptTouch(uint32_t colA, uint32_t colB) const {
    auto mover = [&](uint32_t slot) {
        const ColliderSlot& c = colliders[slot];
        return c.body != kNone && bodies[c.body].continuous && bodies[c.body].kind != BodyKind::Static &&
               c.world.IsRound();
    };
    uint32_t m, o;
    if (mover(colA))
        m = colA, o = colB;
    else if (mover(colB))
        m = colB, o = colA;
    else
        return false;
    const ColliderSlot& mc = colliders[m];
    const ColliderSlot& oc = colliders[o];
    const BodySlot& mb = bodies[mc.body];
    // The motion is taken relative to the other collider, which can then be treated as standing
    // still. A travel of 4 to the right beside one of 1 to the right leaves 3.
    Vector3 rel = mb.position - mb.sweepStart;
    if (oc.body != kNone) rel -= bodies[oc.body].position - bodies[oc.body].sweepStart;
    float len = rel.Magnitude();
    // Too little relative motion to give a direction; the plain overlap test has already covered
    // this case.
    if (len < 1e-6f) return false;
    const WorldShape& w = mc.world;
    Vector3 end{w.x, (w.y0 + w.y1) * 0.5f, w.z};
    ShapeGeometry::CastResult hit;
    // The cast begins where the collider was relative to the other and ends where it is now, with
    // half the length of its inner axis as the height it sweeps.
    return ShapeGeometry::Cast(oc.world, end - rel, rel / len, len, w.radius, (w.y1 - w.y0) * 0.5f, hit);
}

void CollisionWorld::Step(float dt) {
    if (!(dt > 0)) throw std::invalid_argument(fmt::format("collision world: Step needs dt > 0, not {}", dt));
    if (staticDirty) RebuildStaticGrid();
    // The order of the stages is fixed. SweepMovers and the rows read the arrays filled here; the
    // moving grid must be updated before RepairPairs, which searches it and empties the list of
    // changed slots; reporting is compared after that, when the new pairs exist.
    GatherBodies(dt);
    SweepMovers(dt);
    UpdateMovingGrid();
    int searches = RepairPairs();
    CollectReportChanges();
    // Cleared before Solve and FinishStep write their counts. The number of searches is known
    // already and is put in afterwards.
    stats = {};
    StartRows(dt);
    Solve(dt);
    FinishStep(dt);
    stats.pairSearches = searches;
    stats.pairs = static_cast<int>(rows.Count() + triggerPairs.size());
}

void CollisionWorld::FinishStep(float dt) {
    const V2* P = pos.data();
    const V2* V = vel.data();
    // Bodies take their new places, and their colliders follow; those that left their registration are
    // checked one by one by queries until the next rebuild. Without a continuous body nothing reads
    // where a body set off, and its sweep starts over right here.
    bool sweeps = anyContinuous;
    for (uint32_t slot : movingBodies) {
        BodySlot& b = bodies[slot];
        uint32_t i = slot + 1;
        b.position.x = P[i].x;
        b.position.z = P[i].z;
        // Dynamic bodies take over what the solver found. The height part of the velocity is not
        // the solver's business and stays as set.
        if (b.kind == BodyKind::Dynamic) b.velocity.x = V[i].x, b.velocity.z = V[i].z;
        bool rises = b.velocity.y != 0;
        // Height is moved on here directly; contacts push along the plane and do not stop it.
        if (rises) b.position.y += b.velocity.y * dt;
        if (!sweeps) b.sweepStart = b.position;
        for (uint32_t s = b.firstCollider; s != kNone;) {
            ColliderSlot& c = colliders[s];
            uint32_t slotOfC = s;
            s = c.nextInBody;
            // A disabled or shrunken collider is not carried along. Its place is worked out anew
            // by ColliderChanged when it comes back.
            if (!c.mover) continue;
            // Heights decide which round shapes can touch: a rising body's colliders look again.
            if (rises) QueueRepair(slotOfC);
            MoveWithBody(c);
            const WorldShape& w = c.world;
            Mover& m = movers[slotOfC];
            // Keeps the Mover record in step without a full TakeShape. Heights are not copied,
            // because a body that changes height has queued its colliders, and SweepMovers takes
            // their whole shape again.
            m.minX = w.minX, m.minZ = w.minZ, m.maxX = w.maxX, m.maxZ = w.maxZ;
            m.x = w.x, m.z = w.z;
            if (w.minX < m.fatMinX || w.minZ < m.fatMinZ || w.maxX > m.fatMaxX || w.maxZ > m.fatMaxZ)
                MarkQueryDirty(slotOfC);
        }
    }
    stats.movingColliders = static_cast<int>(movingSlots.size());
    for (uint32_t id : triggerPairs) {
        Pair& p = pairs[id];
        // Swept bounds that do not overlap rule out touching, so the exact tests are skipped.
        if (!(p.flags & kPairActive)) continue;
        ++stats.triggerPairs;
        uint32_t a = p.col[0], b = p.col[1];
        if (ShapeGeometry::Overlaps(colliders[a].world, colliders[b].world) || SweptTouch(a, b))
            p.flags |= kPairTouching;
    }

    RaiseEvents();

    if (sweeps)
        for (uint32_t slot : movingBodies)
            bodies[slot].sweepStart = bodies[slot].position;
    for (uint32_t slot : sweepMoved) {
        BodySlot& b = bodies[slot];
        b.sweepListed = false;
        // The body may have been destroyed since it was listed.
        if (b.alive) b.sweepStart = b.position;
    }
    sweepMoved.clear();
}

// Events: pairs that ended, then each pair of this step, both in collider pair order. Pairs nobody
// listens to raise none.
void CollisionWorld::RaiseEvents() {
    using Rows = ContactRows;
    // Reads the state of either kind of pair into the same variables, so that the passes below
    // need not tell them apart. Trigger pairs get a zero normal.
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
        // Touched in the last step and not even near in this one: the contact ended without a
        // final test, so its exit is listed with those of removed pairs.
        if (!active && wasTouching)
            goneEvents.push_back(
                {PairKey(p.col[0], p.col[1]), p.col[0], p.col[1], 0, 0,
                 (p.flags & kPairTrigger) ? ContactEventType::TriggerExit : ContactEventType::CollisionExit});
    });
    for (uint32_t id : pendingReport) {
        const Pair& p = pairs[id];
        // Applied between the two passes, so the first still followed the old setting and the
        // second follows the new one. A pair removed in the meantime is skipped.
        if (p.live) SetReported(id, colliders[p.col[0]].report || colliders[p.col[1]].report);
    }
    pendingReport.clear();
    eachReported([&](const Pair& p) {
        stateOf(p, active, touching, wasTouching, nx, nz);
        if (!active) return;
        bool trigger = (p.flags & kPairTrigger) != 0;
        ContactEventType type;
        // Touching now and before gives a stay, touching only now an enter, touching only before
        // an exit, and neither gives no event.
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
    // Both lists are filled from arrays that change their order on removal, so sorting by key is
    // what makes the event order repeatable.
    std::sort(goneEvents.begin(), goneEvents.end(), byPair);
    std::sort(currentEvents.begin(), currentEvents.end(), byPair);
    // Ended pairs come first, so a trigger that turned solid raises its exit before the enter of
    // the pair that replaces it.
    for (const PendingEvent& e : goneEvents)
        PushEvent(e.type, e.a, e.b, 0, 0);
    for (const PendingEvent& e : currentEvents)
        PushEvent(e.type, e.a, e.b, e.nx, e.nz);
    goneEvents.clear();
    currentEvents.clear();
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool CollisionWorld::AcceptsQuery(const ColliderSlot& c, uint32_t layerMask, QueryTriggers triggers) const {
    // Bit n of the mask admits layer n: a mask of binary 101 admits layers 0 and 2.
    return IsLive(c) && ((layerMask >> c.layer) & 1u) && (triggers == QueryTriggers::Collide || !c.isTrigger);
}

template <typename F>
void CollisionWorld::VisitCandidates(float minX, float minZ, float maxX, float maxZ, F&& f) const {
    // Must come before the searches, since it rebuilds the moving grid and empties the list that
    // is walked below.
    if (queryDirty.size() > kMaxQueryDirty) RegisterQueryDirty();
    VisitStatics(minX, minZ, maxX, maxZ, f);
    movingGrid.VisitRegion(minX, minZ, maxX, maxZ, [&](const MovingGrid::Item& it) {
        const ColliderSlot& c = colliders[it.index];
        if (!c.mover || queryListed[it.index]) return; // the changed ones are checked from the list below
        f(it.index);
    });
    for (uint32_t slot : queryDirty) {
        const ColliderSlot& c = colliders[slot];
        // The list can hold slots that have since been destroyed or turned static; the latter were
        // already found through the static grid.
        if (!c.alive || IsStaticSlot(c)) continue;
        if (BoundsOverlap(minX, minZ, maxX, maxZ, c.world.minX, c.world.minZ, c.world.maxX, c.world.maxZ))
            f(slot);
    }
}

int CollisionWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                  ColliderId* results, int capacity) const {
    // A radius of 0 is allowed and asks what contains the point, while a negative one or NaN finds
    // nothing.
    if (capacity <= 0 || !(radius >= 0)) return 0;
    WorldShape query;
    query.kind = ShapeKind::Sphere;
    query.x = center.x, query.z = center.z;
    // A sphere is a round shape whose inner axis has no length, so both heights are the centre's.
    query.y0 = query.y1 = center.y;
    query.radius = radius;
    query.degenerate = false;
    query.minX = center.x - radius, query.maxX = center.x + radius;
    query.minZ = center.z - radius, query.maxZ = center.z + radius;
    int count = 0;
    VisitCandidates(query.minX, query.minZ, query.maxX, query.maxZ, [&](uint32_t slot) {
        // Once the array is full, further hits are dropped. Which ones fit depends on the order of
        // the search, not on distance; the sort afterwards only orders those that were kept.
        if (count >= capacity) return;
        const ColliderSlot& c = colliders[slot];
        if (!AcceptsQuery(c, layerMask, triggers)) return;
        if (!ShapeGeometry::Overlaps(query, c.world)) return;
        results[count++] = {slot, c.generation};
    });
    std::sort(results, results + count, [](ColliderId a, ColliderId b) { return a.index < b.index; });
    return count;
}

namespace {

// Every cell (cx, cz) inside the grid's bounds that may hold an item within `radius` of the segment
// from-to, column by column (the cells within reach of the part of the segment over that column). An
// item may be filed up to `lead` cells before the cells it covers (moving colliders go in the cell of
// their low corner).
template <typename Grid, typename Visit>
void ForCellsAlongSegment(const Grid& grid, float cellSize, int lead, Vector3 from, Vector3 to, float radius,
                          Visit&& visit) {
    int gx0, gz0, gx1, gz1;
    if (!grid.Bounds(gx0, gz0, gx1, gz1)) return;
    // Items filed by their low corner can reach into the next cells, so the search must start that
    // much earlier on both axes.
    const float before = float(lead) * cellSize;
    float dx = to.x - from.x, dz = to.z - from.z;
    int x0 = std::max(grid.CellOf(std::min(from.x, to.x) - radius - before), gx0);
    int x1 = std::min(grid.CellOf(std::max(from.x, to.x) + radius), gx1);
    for (int cx = x0; cx <= x1; ++cx) {
        // The x range in which the segment can meet items filed in this column. With a cell size
        // of 2, lead 1 and radius 0.5, column 3 covers 5.5 to 10.5.
        float slabMin = cx * cellSize - radius, slabMax = (cx + 1 + lead) * cellSize + radius;
        float t0 = 0, t1 = 1;
        // A segment that hardly moves in x cannot be divided by dx; it lies either inside the
        // column's range for its whole length or outside it.
        if (std::fabs(dx) > 1e-12f) {
            float a = (slabMin - from.x) / dx, b = (slabMax - from.x) / dx;
            // The part of the segment above this column, as fractions of its length. From x = 0 to
            // x = 10 the range 5.5 to 10.5 gives t0 = 0.55 and t1 = 1. The min and max make it
            // work in either direction.
            t0 = std::max(0.0f, std::min(a, b));
            t1 = std::min(1.0f, std::max(a, b));
            if (t0 > t1) continue;
        } else if (from.x < slabMin || from.x > slabMax) {
            continue;
        }
        // Only the z values of that part are searched, so a long diagonal visits a narrow band and
        // not its whole bounding box.
        float za = from.z + dz * t0, zb = from.z + dz * t1;
        int z0 = std::max(grid.CellOf(std::min(za, zb) - radius - before), gz0);
        int z1 = std::min(grid.CellOf(std::max(za, zb) + radius), gz1);
        for (int cz = z0; cz <= z1; ++cz)
            visit(cx, cz);
    }
}

} // namespace

template <typename F>
void CollisionWorld::VisitAlongSegment(Vector3 from, Vector3 to, float radius, F&& f) const {
    if (staticDirty) RebuildStaticGrid();
    if (queryDirty.size() > kMaxQueryDirty) RegisterQueryDirty();
    // A new number per query makes the old stamps invalid without clearing them; they are wiped
    // only when the counter wraps to 0.
    if (++queryCounter == 0) {
        std::fill(queryStamp.begin(), queryStamp.end(), 0u);
        queryCounter = 1;
    }
    auto once = [&](uint32_t slot) {
        // A static collider can be filed in several cells along the way, so it is handed on only
        // the first time.
        if (queryStamp[slot] == queryCounter) return;
        queryStamp[slot] = queryCounter;
        f(slot);
    };
    float cs = settings.cellSize;
    auto visitGrid = [&](const SpatialGrid& grid, const std::vector<Proxy>& proxies, bool wantStatic) {
        auto accept = [&](uint32_t item) {
            const Proxy& p = proxies[item];
            const ColliderSlot& c = colliders[p.collider];
            if (!c.alive || c.generation != p.generation || IsStaticSlot(c) != wantStatic) return;
            if (!wantStatic && queryListed[p.collider]) return;
            once(p.collider);
        };
        for (uint32_t item : grid.LargeItems())
            accept(item);
        ForCellsAlongSegment(grid, cs, 0, from, to, radius, [&](int cx, int cz) {
            grid.VisitCell(cx, cz, [&](const SpatialGrid::Entry& e) { accept(e.item); });
        });
    };
    visitGrid(staticGrid, staticProxies, true);
    // Moving colliders sit in the cell of their low corner, at most one cell before what they cover.
    auto acceptMoving = [&](const MovingGrid::Item& it) {
        const ColliderSlot& c = colliders[it.index];
        if (!c.mover || queryListed[it.index]) return;
        once(it.index);
    };
    for (const MovingGrid::Item& it : movingGrid.BigItems())
        acceptMoving(it);
    // The lead of 1 accounts for the filing by low corner described above. The moving grid has a
    // cell size of its own, which may be wider than the setting.
    ForCellsAlongSegment(movingGrid, movingGrid.CellSize(), 1, from, to, radius,
                         [&](int cx, int cz) { movingGrid.VisitCell(cx, cz, acceptMoving); });
    // Changed colliders are handed on without a test of their bounds, since the exact cast of the
    // caller decides anyway and the list is kept short.
    for (uint32_t slot : queryDirty) {
        const ColliderSlot& c = colliders[slot];
        if (c.alive && !IsStaticSlot(c)) once(slot);
    }
}

bool CollisionWorld::CastQuery(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                               uint32_t layerMask, QueryTriggers triggers, bool reportStartInside,
                               CastHit& hit) const {
    float len = direction.Magnitude();
    // Refuses a zero direction, which has no length to divide by, and NaN in any of the three. An
    // infinite maxDistance passes and is dealt with below.
    if (!(len > 0) || !(maxDistance >= 0) || !(radius >= 0)) return false;
    Vector3 dir = direction / len;
    // An endless cast only needs to cross the region where colliders are registered.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        float extent = 0;
        auto farthest = [&](float minX, float minZ, float maxX, float maxZ) {
            float fx = std::max(std::fabs(minX - origin.x), std::fabs(maxX - origin.x));
            float fz = std::max(std::fabs(minZ - origin.z), std::fabs(maxZ - origin.z));
            extent = std::max(extent, std::sqrt(fx * fx + fz * fz));
        };
        auto grow = [&](const SpatialGrid& grid) {
            int x0, z0, x1, z1;
            float cs = settings.cellSize;
            // Turns cell numbers into world bounds: the last cell ends at its number plus one, so
            // cells 0 to 4 of size 2 span 0 to 10.
            if (grid.Bounds(x0, z0, x1, z1)) farthest(x0 * cs, z0 * cs, (x1 + 1) * cs, (z1 + 1) * cs);
        };
        if (staticDirty) RebuildStaticGrid();
        grow(staticGrid);
        int x0, z0, x1, z1;
        float ms = movingGrid.CellSize();
        // One cell more than for the static grid, because an item filed by its low corner can
        // stretch into the cell after the last one in use.
        if (movingGrid.Bounds(x0, z0, x1, z1)) farthest(x0 * ms, z0 * ms, (x1 + 2) * ms, (z1 + 2) * ms);
        for (const MovingGrid::Item& it : movingGrid.BigItems())
            farthest(it.minX, it.minZ, it.maxX, it.maxZ);
        for (uint32_t slot : queryDirty) {
            const WorldShape& w = colliders[slot].world;
            farthest(w.minX, w.minZ, w.maxX, w.maxZ);
        }
        reach = extent + radius;
    }
    Vector3 to = origin + dir * reach;
    bool found = false;
    // Also serves as the length of each later cast, so a hit at 3 spares looking further than 3 in
    // the colliders that follow.
    float best = maxDistance;
    uint32_t bestSlot = kNone;
    ShapeGeometry::CastResult bestResult;
    VisitAlongSegment(origin, to, radius, [&](uint32_t slot) {
        const ColliderSlot& c = colliders[slot];
        if (!AcceptsQuery(c, layerMask, triggers)) return;
        ShapeGeometry::CastResult r;
        if (!ShapeGeometry::Cast(c.world, origin, dir, best, radius, 0, r)) return;
        if (r.startedInside && !reportStartInside) return;
        // At equal distance the lower slot wins, so the answer does not depend on the order in
        // which the grids hand out colliders.
        if (found && (r.t > best || (r.t == best && slot > bestSlot))) return;
        found = true;
        best = r.t;
        bestSlot = slot;
        bestResult = r;
    });
    // The caller's `hit` is written only below this line and stays as it was when nothing is
    // found.
    if (!found) return false;
    const ColliderSlot& c = colliders[bestSlot];
    hit.collider = {bestSlot, c.generation};
    hit.distance = bestResult.t;
    hit.normal = bestResult.normal;
    // At distance t the centre of the sphere is one radius away from the surface, against the
    // normal's direction. From x = 0 along x with t = 4, radius 1 and normal (-1, 0, 0) the point
    // is 4 + 1 = 5.
    hit.point = origin + dir * bestResult.t - bestResult.normal * radius;
    if (bestResult.startedInside) hit.point = origin;
    hit.userData = c.userData;
    hit.userTag = c.userTag;
    return true;
}

bool CollisionWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers, CastHit& hit) const {
    // A ray is a cast of radius 0, and it passes over colliders it starts inside of.
    return CastQuery(origin, 0, direction, maxDistance, layerMask, triggers, false, hit);
}

bool CollisionWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                uint32_t layerMask, QueryTriggers triggers, CastHit& hit) const {
    // Unlike a ray, a sphere that already overlaps a collider at the start reports it, with the
    // origin as the point.
    return CastQuery(origin, radius, direction, maxDistance, layerMask, triggers, true, hit);
}

} // namespace Engine
