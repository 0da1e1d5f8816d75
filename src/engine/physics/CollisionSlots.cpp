/*
 * Keeps bodies and colliders in two growing arrays whose freed slots are chained into free lists
 * and reused under a new generation. A body's colliders form a doubly linked list through their
 * slots, headed by `firstCollider`. Place works out a collider's world shape from its pose and
 * body and stores the partial sums, and MoveWithBody reuses those sums when only the body's
 * position has changed. After a change to the shape, the pose or the body's turn, Place has to run
 * before RoleOf or MoveWithBody can be relied on.
 */
#include "engine/physics/CollisionSlots.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

using ShapeGeometry::WorldShape;

void CollisionSlots::ThrowDeadBody(BodyId id) const {
    throw std::invalid_argument(
        fmt::format("collision world: body id {}:{} names no live body", id.index, id.generation));
}

CollisionSlots::ColliderSlot& CollisionSlots::Collider(ColliderId id) {
    return const_cast<ColliderSlot&>(static_cast<const CollisionSlots*>(this)->Collider(id));
}

const CollisionSlots::ColliderSlot& CollisionSlots::Collider(ColliderId id) const {
    // The index is checked before the slot is read. `alive` is tested as well because the
    // generation moves on only when the slot is reused, so a freed slot still carries its old one.
    if (id.index >= colliders.size() || !colliders[id.index].alive ||
        colliders[id.index].generation != id.generation)
        throw std::invalid_argument(fmt::format("collision world: collider id {}:{} names no live collider",
                                                id.index, id.generation));
    return colliders[id.index];
}

bool CollisionSlots::IsValid(BodyId id) const {
    return id.index < bodies.size() && bodies[id.index].alive && bodies[id.index].generation == id.generation;
}

bool CollisionSlots::IsValid(ColliderId id) const {
    return id.index < colliders.size() && colliders[id.index].alive &&
           colliders[id.index].generation == id.generation;
}

CollisionSlots::Role CollisionSlots::RoleOf(uint32_t slot) {
    const ColliderSlot& c = colliders[slot];
    // IsLive reads `world.degenerate`, so the collider must have been placed first. A disabled
    // collider has no role, even on a static body.
    Role role = !IsLive(c) ? kRoleNone : IsStatic(c) ? kRoleStatic : kRoleMover;
    roles[slot] = role;
    return role;
}

uint32_t CollisionSlots::NewBody() {
    uint32_t index;
    if (freeBody != kNone) {
        index = freeBody;
        freeBody = bodies[index].nextFree;
    } else {
        index = static_cast<uint32_t>(bodies.size());
        // Growing may move the array, so references to slots taken before this call must not be
        // used after it.
        bodies.emplace_back();
    }
    BodySlot& b = bodies[index];
    // Read before the slot is reset, which would put the generation back to 0. After 0xFFFFFFFF it
    // wraps to 0 and is raised to 1, since 0 marks a null id.
    uint32_t generation = b.generation + 1;
    if (generation == 0) generation = 1;
    b = BodySlot{};
    b.generation = generation;
    b.alive = true;
    return index;
}

uint32_t CollisionSlots::NewCollider(bool& grown) {
    uint32_t index;
    grown = freeCollider == kNone;
    if (!grown) {
        index = freeCollider;
        freeCollider = colliders[index].nextFree;
    } else {
        index = static_cast<uint32_t>(colliders.size());
        colliders.emplace_back();
        // `roles` is indexed by collider slot and has to grow in step with `colliders`.
        roles.push_back(kRoleNone);
    }
    ColliderSlot& c = colliders[index];
    uint32_t generation = c.generation + 1;
    if (generation == 0) generation = 1;
    c = ColliderSlot{};
    c.generation = generation;
    c.alive = true;
    return index;
}

// The body's colliders must have been detached already: a `body` index left behind would name
// whichever body reuses the slot.
void CollisionSlots::FreeBody(uint32_t slot) {
    BodySlot& b = bodies[slot];
    b.alive = false;
    b.nextFree = freeBody;
    freeBody = slot;
}

void CollisionSlots::FreeCollider(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    c.alive = false;
    roles[slot] = kRoleNone;
    c.nextFree = freeCollider;
    freeCollider = slot;
}

void CollisionSlots::Turn(BodySlot& b, float yawDegrees) {
    b.yaw = yawDegrees;
    b.turnStale = true;
}

void CollisionSlots::BringTurnUpToDate(BodySlot& b) {
    // Several turns between two placements cost a single sine and cosine.
    if (!b.turnStale) return;
    ShapeGeometry::YawCosSin(b.yaw, b.c, b.s);
    b.turnStale = false;
}

void CollisionSlots::Place(ColliderSlot& c) {
    if (c.body == kNone) {
        c.world = ShapeGeometry::Place(c.shape, c.pose.position, c.c, c.s, c.pose.scale);
        return;
    }
    BodySlot& b = bodies[c.body];
    BringTurnUpToDate(b);
    Vector3 p = c.pose.position;
    // With the body at (10, 0, 5) and yaw 90, c is 0 and s is 1, so a pose at (0, 0, 2) lands at
    // (12, 0, 5).
    Vector3 world{b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                  b.position.z - b.s * p.x + b.c * p.z};
    // The cosine and sine of the two yaws added together, by the angle sum formulas, without
    // calling trigonometry again.
    float cc = b.c * c.c - b.s * c.s;
    float ss = b.s * c.c + b.c * c.s;
    c.world = ShapeGeometry::Place(c.shape, world, cc, ss, c.pose.scale);
    // The same sums as above and in Place, split where the body's position comes in.
    ColliderSlot::Offsets& o = c.offsets;
    const WorldShape& w = c.world;
    Vector3 scale = c.pose.scale;
    float lcx = c.shape.center.x * scale.x, lcy = c.shape.center.y * scale.y,
          lcz = c.shape.center.z * scale.z;
    // The products are stored apart, not added up, because float sums depend on their order;
    // MoveWithBody adds them in the order used above.
    o.bx0 = b.c * p.x, o.bx1 = b.s * p.z;
    o.bz0 = b.s * p.x, o.bz1 = b.c * p.z;
    o.by = p.y;
    o.sx0 = cc * lcx, o.sx1 = ss * lcz;
    o.sz0 = ss * lcx, o.sz1 = cc * lcz;
    o.sy = lcy;
    // `half` runs from the centre to a cap's centre or a box's face. A capsule of height 2 and
    // radius 0.5 gives 0.5; at height 0.8 the difference is negative, and 0 makes it a sphere.
    float ay = std::fabs(scale.y), half = 0;
    if (c.shape.kind == ShapeKind::Capsule)
        half = std::max(0.0f, c.shape.height * ay * 0.5f - w.radius);
    else if (c.shape.kind == ShapeKind::Box)
        half = std::fabs(c.shape.size.y) * ay * 0.5f;
    o.down = o.up = half;
    if (w.IsRound()) {
        o.ex = o.ez = w.radius;
    } else {
        // The bounds of a turned box: half extents 2 by 1 at 90 degrees become 1 by 2.
        o.ex = std::fabs(cc) * w.hx + std::fabs(ss) * w.hz;
        o.ez = std::fabs(ss) * w.hx + std::fabs(cc) * w.hz;
    }
    MoveWithBody(c);
}

// Needs a body, and offsets from a Place made since the last change of pose, shape or turn. The
// radius, box extents and turn in `world` are left alone.
void CollisionSlots::MoveWithBody(ColliderSlot& c) const {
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

void CollisionSlots::AttachToBody(uint32_t slot, uint32_t body) {
    // The collider must be on no body, since its links are overwritten. It becomes the new head of
    // the list.
    ColliderSlot& c = colliders[slot];
    BodySlot& b = bodies[body];
    c.body = body;
    c.prevInBody = kNone;
    c.nextInBody = b.firstCollider;
    if (b.firstCollider != kNone) colliders[b.firstCollider].prevInBody = slot;
    b.firstCollider = slot;
}

void CollisionSlots::DetachFromBody(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    if (c.body == kNone) return;
    BodySlot& b = bodies[c.body];
    // Without a predecessor the collider was the head, so the body itself must point at the next
    // one.
    if (c.prevInBody != kNone)
        colliders[c.prevInBody].nextInBody = c.nextInBody;
    else
        b.firstCollider = c.nextInBody;
    if (c.nextInBody != kNone) colliders[c.nextInBody].prevInBody = c.prevInBody;
    c.body = c.prevInBody = c.nextInBody = kNone;
}

// Must run while the collider is still attached, because it reads the body's place and turn. The
// scale is unchanged.
void CollisionSlots::KeepInWorld(ColliderSlot& c) {
    BodySlot& b = bodies[c.body];
    BringTurnUpToDate(b);
    Vector3 p = c.pose.position;
    c.pose.position = {b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                       b.position.z - b.s * p.x + b.c * p.z};
    c.pose.yaw += b.yaw;
    ShapeGeometry::YawCosSin(c.pose.yaw, c.c, c.s);
}

ContactEvent CollisionSlots::MakeEvent(ContactEventType type, uint32_t colA, uint32_t colB, float nx,
                                       float nz) const {
    const ColliderSlot& a = colliders[colA];
    const ColliderSlot& b = colliders[colB];
    ContactEvent e;
    e.type = type;
    // Ids and user data come from the slots, so an event about a collider being destroyed must be
    // made before its slot is reused.
    e.a = {colA, a.generation};
    e.b = {colB, b.generation};
    e.userDataA = a.userData;
    e.userDataB = b.userData;
    e.userTagA = a.userTag;
    e.userTagB = b.userTag;
    e.normal = {nx, 0, nz};
    return e;
}

} // namespace Engine
