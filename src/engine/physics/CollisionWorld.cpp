#include "engine/physics/CollisionWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Engine {

using ShapeGeometry::WorldShape;

namespace {

// Moving colliders changed between steps are checked one by one by queries; past this many, the
// next query registers them all anew instead.
constexpr size_t kMaxQueryDirty = 64;

bool BoundsOverlap(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float bMinX, float bMinZ, float bMaxX,
                   float bMaxZ) {
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinZ <= bMaxZ && bMinZ <= aMaxZ;
}

} // namespace

CollisionWorld::CollisionWorld(LayerMatrix layerMatrix, CollisionWorldSettings worldSettings)
    : layers(std::move(layerMatrix)), settings(worldSettings) {
    if (!(settings.cellSize > 0)) throw std::invalid_argument("collision world: cellSize must be positive");
    if (settings.velocityIterations < 0 || settings.relaxIterations < 0)
        throw std::invalid_argument("collision world: iteration counts cannot be negative");
    if (!(settings.contactOffset >= 0))
        throw std::invalid_argument("collision world: contactOffset cannot be negative");
    if (!(settings.contactHertz > 0) || !(settings.contactDampingRatio >= 0) || !(settings.maxPushSpeed >= 0))
        throw std::invalid_argument(
            "collision world: the contact spring needs hertz > 0, damping >= 0, push speed >= 0");
    staticGrid.SetCellSize(settings.cellSize);
    movingGrid.SetCellSize(settings.cellSize);
}

void CollisionWorld::SetLayers(LayerMatrix matrix) {
    for (const ColliderSlot& c : colliders)
        if (c.alive && c.layer >= matrix.LayerCount())
            throw std::invalid_argument(fmt::format(
                "collision world: a collider is on layer {}, which the new matrix lacks", c.layer));
    layers = std::move(matrix);
    staticDirty = true; // static proxies cache their layer masks
}

// ---------------------------------------------------------------------------------------------------
// Slots

CollisionWorld::BodySlot& CollisionWorld::Body(BodyId id) {
    return const_cast<BodySlot&>(static_cast<const CollisionWorld*>(this)->Body(id));
}

const CollisionWorld::BodySlot& CollisionWorld::Body(BodyId id) const {
    if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
        throw std::invalid_argument(
            fmt::format("collision world: body id {}:{} names no live body", id.index, id.generation));
    return bodies[id.index];
}

CollisionWorld::ColliderSlot& CollisionWorld::Collider(ColliderId id) {
    return const_cast<ColliderSlot&>(static_cast<const CollisionWorld*>(this)->Collider(id));
}

const CollisionWorld::ColliderSlot& CollisionWorld::Collider(ColliderId id) const {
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
    return c.body == kNone || bodies[c.body].kind == BodyKind::Static;
}

void CollisionWorld::PlaceCollider(ColliderSlot& c) {
    if (c.body == kNone) {
        c.world = ShapeGeometry::Place(c.shape, c.pose.position, c.c, c.s, c.pose.scale);
        return;
    }
    const BodySlot& b = bodies[c.body];
    Vector3 p = c.pose.position;
    Vector3 world{b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                  b.position.z - b.s * p.x + b.c * p.z};
    float cc = b.c * c.c - b.s * c.s;
    float ss = b.s * c.c + b.c * c.s;
    c.world = ShapeGeometry::Place(c.shape, world, cc, ss, c.pose.scale);
}

void CollisionWorld::ColliderChanged(uint32_t slot) {
    ColliderSlot& c = colliders[slot];
    PlaceCollider(c);
    if (IsStaticSlot(c)) {
        staticDirty = true;
    } else if (!c.queryDirty) {
        c.queryDirty = true;
        queryDirty.push_back(slot);
    }
}

void CollisionWorld::BodyMoved(BodySlot& b) {
    for (uint32_t slot = b.firstCollider; slot != kNone; slot = colliders[slot].nextInBody)
        ColliderChanged(slot);
}

void CollisionWorld::AttachToBody(uint32_t slot, uint32_t body) {
    ColliderSlot& c = colliders[slot];
    BodySlot& b = bodies[body];
    c.body = body;
    c.prevInBody = kNone;
    c.nextInBody = b.firstCollider;
    if (b.firstCollider != kNone) colliders[b.firstCollider].prevInBody = slot;
    b.firstCollider = slot;
}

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

void CollisionWorld::EndContacts(uint32_t slot) {
    uint32_t generation = colliders[slot].generation;
    for (uint32_t k = colliders[slot].firstContact; k != kNone;) {
        Contact& ct = contacts[k];
        bool isA = ct.colA == slot;
        uint32_t next = isA ? ct.nextA : ct.nextB;
        if (!ct.ended && (isA ? ct.genA : ct.genB) == generation) {
            if (ct.touching)
                PushEvent(ct.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit,
                          ct.colA, ct.colB, 0, 0);
            ct.ended = true;
        }
        k = next;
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
    uint32_t generation = b.generation + 1;
    if (generation == 0) generation = 1;
    b = BodySlot{};
    b.generation = generation;
    b.alive = true;
    b.kind = desc.kind;
    b.mass = desc.mass > 0 ? desc.mass : 1;
    b.invMass = desc.kind == BodyKind::Dynamic ? 1.0f / b.mass : 0.0f;
    b.position = b.sweepStart = desc.position;
    b.velocity = desc.kind == BodyKind::Static ? Vector3{} : desc.velocity;
    b.yaw = desc.yaw;
    ShapeGeometry::YawCosSin(desc.yaw, b.c, b.s);
    b.continuous = desc.continuous;
    b.userData = desc.userData;
    b.userTag = desc.userTag;
    return {index, generation};
}

bool CollisionWorld::DestroyBody(BodyId id) {
    if (!IsValid(id)) return false;
    BodySlot& b = bodies[id.index];
    while (b.firstCollider != kNone) {
        uint32_t slot = b.firstCollider;
        ColliderSlot& c = colliders[slot];
        // Keep the collider where it is, now as a static one.
        Vector3 p = c.pose.position;
        c.pose.position = {b.position.x + b.c * p.x + b.s * p.z, b.position.y + p.y,
                           b.position.z - b.s * p.x + b.c * p.z};
        c.pose.yaw += b.yaw;
        ShapeGeometry::YawCosSin(c.pose.yaw, c.c, c.s);
        DetachFromBody(slot);
        ColliderChanged(slot);
    }
    staticDirty = true;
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
    bool staticChange = (b.kind == BodyKind::Static) != (kind == BodyKind::Static);
    b.kind = kind;
    b.invMass = kind == BodyKind::Dynamic ? 1.0f / b.mass : 0.0f;
    if (kind == BodyKind::Static) b.velocity = {};
    if (staticChange) {
        staticDirty = true;
        BodyMoved(b);
    }
}

float CollisionWorld::GetBodyMass(BodyId id) const {
    return Body(id).mass;
}

void CollisionWorld::SetBodyMass(BodyId id, float mass) {
    if (!(mass > 0))
        throw std::invalid_argument(
            fmt::format("collision world: a body mass must be positive, not {}", mass));
    BodySlot& b = Body(id);
    b.mass = mass;
    b.invMass = b.kind == BodyKind::Dynamic ? 1.0f / mass : 0.0f;
}

Vector3 CollisionWorld::GetBodyPosition(BodyId id) const {
    return Body(id).position;
}

void CollisionWorld::SetBodyPosition(BodyId id, Vector3 position) {
    BodySlot& b = Body(id);
    b.position = b.sweepStart = position;
    BodyMoved(b);
}

void CollisionWorld::MoveBodyPosition(BodyId id, Vector3 position) {
    BodySlot& b = Body(id);
    b.position = position;
    BodyMoved(b);
}

float CollisionWorld::GetBodyYaw(BodyId id) const {
    return Body(id).yaw;
}

void CollisionWorld::SetBodyYaw(BodyId id, float yawDegrees) {
    BodySlot& b = Body(id);
    if (b.yaw == yawDegrees) return;
    b.yaw = yawDegrees;
    ShapeGeometry::YawCosSin(yawDegrees, b.c, b.s);
    BodyMoved(b);
}

Vector3 CollisionWorld::GetBodyVelocity(BodyId id) const {
    return Body(id).velocity;
}

void CollisionWorld::SetBodyVelocity(BodyId id, Vector3 velocity) {
    BodySlot& b = Body(id);
    if (b.kind != BodyKind::Static) b.velocity = velocity;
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
        queryStamp.push_back(0);
    }
    ColliderSlot& c = colliders[index];
    uint32_t generation = c.generation + 1;
    if (generation == 0) generation = 1;
    c = ColliderSlot{};
    c.generation = generation;
    c.alive = true;
    c.enabled = desc.enabled;
    c.isTrigger = desc.isTrigger;
    c.layer = static_cast<uint8_t>(desc.layer);
    c.shape = desc.shape;
    c.pose = desc.pose;
    ShapeGeometry::YawCosSin(desc.pose.yaw, c.c, c.s);
    c.userData = desc.userData;
    c.userTag = desc.userTag;
    if (!desc.body.IsNull()) AttachToBody(index, desc.body.index);
    ColliderChanged(index);
    return {index, generation};
}

bool CollisionWorld::DestroyCollider(ColliderId id) {
    if (!IsValid(id)) return false;
    bool wasStatic = IsStaticSlot(colliders[id.index]);
    EndContacts(id.index);
    DetachFromBody(id.index);
    ColliderSlot& c = colliders[id.index];
    c.alive = false;
    c.firstContact = kNone;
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
    if (!body.IsNull()) Body(body);
    uint32_t target = body.IsNull() ? kNone : body.index;
    if (c.body == target) return;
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
    staticDirty = true;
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

CollisionWorld::Proxy CollisionWorld::MakeProxy(uint32_t slot, float dt) const {
    const ColliderSlot& c = colliders[slot];
    Proxy p;
    p.shape = c.world;
    p.minX = c.world.minX, p.minZ = c.world.minZ, p.maxX = c.world.maxX, p.maxZ = c.world.maxZ;
    p.reach = 0;
    p.collider = slot;
    p.generation = c.generation;
    p.body = c.body;
    p.solverBody = 0;
    p.layerBit = 1u << c.layer;
    p.touchMask = layers.CollisionMask(c.layer);
    p.trigger = c.isTrigger;
    p.dynamic = false;
    p.large = false;
    if (c.body != kNone && bodies[c.body].kind != BodyKind::Static) {
        const BodySlot& b = bodies[c.body];
        p.solverBody = b.solverIndex;
        p.dynamic = b.kind == BodyKind::Dynamic;
        float dx = b.velocity.x * dt, dz = b.velocity.z * dt;
        p.reach = std::sqrt(dx * dx + dz * dz);
        p.minX += std::min(dx, 0.0f), p.maxX += std::max(dx, 0.0f);
        p.minZ += std::min(dz, 0.0f), p.maxZ += std::max(dz, 0.0f);
        if (b.continuous) {
            float sx = b.sweepStart.x - b.position.x, sz = b.sweepStart.z - b.position.z;
            p.minX = std::min(p.minX, c.world.minX + sx), p.maxX = std::max(p.maxX, c.world.maxX + sx);
            p.minZ = std::min(p.minZ, c.world.minZ + sz), p.maxZ = std::max(p.maxZ, c.world.maxZ + sz);
        }
        float margin = settings.contactOffset;
        p.minX -= margin, p.minZ -= margin, p.maxX += margin, p.maxZ += margin;
    }
    return p;
}

void CollisionWorld::RebuildStaticGrid() const {
    staticProxies.clear();
    staticGrid.Begin();
    for (uint32_t slot = 0; slot < colliders.size(); ++slot) {
        const ColliderSlot& c = colliders[slot];
        if (!IsLive(c) || !IsStaticSlot(c)) continue;
        uint32_t index = static_cast<uint32_t>(staticProxies.size());
        staticProxies.push_back(MakeProxy(slot, 0));
        const Proxy& p = staticProxies.back();
        staticGrid.Add(index, p.minX, p.minZ, p.maxX, p.maxZ);
    }
    staticGrid.Finish();
    staticDirty = false;
}

void CollisionWorld::RebuildMovingGrid(float dt, bool forStep) const {
    movingProxies.clear();
    movingGrid.Begin();
    for (uint32_t slot = 0; slot < colliders.size(); ++slot) {
        const ColliderSlot& c = colliders[slot];
        if (!IsLive(c) || IsStaticSlot(c)) continue;
        uint32_t index = static_cast<uint32_t>(movingProxies.size());
        movingProxies.push_back(MakeProxy(slot, forStep ? dt : 0));
        Proxy& p = movingProxies.back();
        p.large = movingGrid.IsLarge(p.minX, p.minZ, p.maxX, p.maxZ);
        movingGrid.Add(index, p.minX, p.minZ, p.maxX, p.maxZ);
    }
    movingGrid.Finish();
    for (uint32_t slot : queryDirty)
        colliders[slot].queryDirty = false;
    queryDirty.clear();
}

void CollisionWorld::FindPairs(float dt) {
    using Entry = SpatialGrid::Entry;
    const SpatialGrid& grid = movingGrid;
    // Pairs sharing a cell; a pair sharing several cells is taken in one only: the cell holding the
    // low corner of the overlap of their bounds.
    grid.VisitBuckets([&](const Entry* begin, const Entry* end) {
        for (const Entry* p = begin; p != end; ++p)
            for (const Entry* q = p + 1; q != end; ++q) {
                if (p->cx != q->cx || p->cz != q->cz) continue;
                if (!BoundsOverlap(p->minX, p->minZ, p->maxX, p->maxZ, q->minX, q->minZ, q->maxX, q->maxZ))
                    continue;
                if (grid.CellOf(std::max(p->minX, q->minX)) != p->cx ||
                    grid.CellOf(std::max(p->minZ, q->minZ)) != p->cz)
                    continue;
                AddPair(std::min(p->item, q->item), std::max(p->item, q->item), false, dt);
            }
    });
    uint32_t count = static_cast<uint32_t>(movingProxies.size());
    for (uint32_t i : grid.LargeItems()) {
        const Proxy& p = movingProxies[i];
        for (uint32_t j = 0; j < count; ++j) {
            const Proxy& q = movingProxies[j];
            if (j == i || (q.large && j < i)) continue;
            if (BoundsOverlap(p.minX, p.minZ, p.maxX, p.maxZ, q.minX, q.minZ, q.maxX, q.maxZ))
                AddPair(std::min(i, j), std::max(i, j), false, dt);
        }
    }
    if (staticProxies.empty()) return;
    int sx0, sz0, sx1, sz1;
    bool cells = staticGrid.Bounds(sx0, sz0, sx1, sz1);
    for (uint32_t i = 0; i < count; ++i) {
        const Proxy& p = movingProxies[i];
        if (cells) {
            int x0 = std::max(grid.CellOf(p.minX), sx0), x1 = std::min(grid.CellOf(p.maxX), sx1);
            int z0 = std::max(grid.CellOf(p.minZ), sz0), z1 = std::min(grid.CellOf(p.maxZ), sz1);
            for (int cz = z0; cz <= z1; ++cz)
                for (int cx = x0; cx <= x1; ++cx)
                    staticGrid.VisitCell(cx, cz, [&](const Entry& q) {
                        if (!BoundsOverlap(p.minX, p.minZ, p.maxX, p.maxZ, q.minX, q.minZ, q.maxX, q.maxZ))
                            return;
                        if (grid.CellOf(std::max(p.minX, q.minX)) != cx ||
                            grid.CellOf(std::max(p.minZ, q.minZ)) != cz)
                            return;
                        AddPair(i, q.item, true, dt);
                    });
        }
        for (uint32_t s : staticGrid.LargeItems()) {
            const Proxy& q = staticProxies[s];
            if (BoundsOverlap(p.minX, p.minZ, p.maxX, p.maxZ, q.minX, q.minZ, q.maxX, q.maxZ))
                AddPair(i, s, true, dt);
        }
    }
}

void CollisionWorld::AddPair(uint32_t i, uint32_t j, bool jStatic, float) {
    const Proxy& a = movingProxies[i];
    const Proxy& b = jStatic ? staticProxies[j] : movingProxies[j];
    if (!(a.touchMask & b.layerBit)) return;
    if (a.body == b.body && a.body != kNone) return;
    bool trigger = a.trigger || b.trigger;
    if (!trigger && !a.dynamic && !b.dynamic) return;

    Contact ct;
    ct.colA = a.collider, ct.colB = b.collider;
    ct.genA = a.generation, ct.genB = b.generation;
    ct.bodyA = a.solverBody, ct.bodyB = b.solverBody;
    ct.nextA = ct.nextB = ct.previous = kNone;
    ct.nx = 1, ct.nz = 0;
    ct.separation = ct.base = ct.reach = ct.offX = ct.offZ = 0;
    ct.effectiveMass = 0;
    ct.impulse = 0;
    ct.trigger = trigger;
    ct.round = false;
    ct.touching = ct.ended = false;
    if (!trigger) {
        ShapeGeometry::PlaneContact pc;
        if (!ShapeGeometry::ContactOnPlane(a.shape, b.shape, pc)) return;
        if (pc.separation > settings.contactOffset + a.reach + b.reach) return;
        ct.nx = pc.nx, ct.nz = pc.nz;
        ct.separation = pc.separation;
        ct.round = pc.round;
        ct.reach = pc.reach;
        float pax = px[ct.bodyA], paz = pz[ct.bodyA], pbx = px[ct.bodyB], pbz = pz[ct.bodyB];
        ct.offX = (b.shape.x - pbx) - (a.shape.x - pax);
        ct.offZ = (b.shape.z - pbz) - (a.shape.z - paz);
        ct.base = pc.separation - (pc.nx * (pbx - pax) + pc.nz * (pbz - paz));
        float sum = invMass[ct.bodyA] + invMass[ct.bodyB];
        ct.effectiveMass = sum > 0 ? 1.0f / sum : 0.0f;
    }
    contacts.push_back(ct);
}

// ---------------------------------------------------------------------------------------------------
// Step

void CollisionWorld::MatchPrevious() {
    for (Contact& ct : contacts) {
        if (ct.colA >= colliders.size()) continue;
        for (uint32_t k = colliders[ct.colA].firstContact; k != kNone;) {
            Contact& pc = previousContacts[k];
            bool isA = pc.colA == ct.colA;
            uint32_t next = isA ? pc.nextA : pc.nextB;
            uint32_t selfGen = isA ? pc.genA : pc.genB;
            uint32_t other = isA ? pc.colB : pc.colA;
            uint32_t otherGen = isA ? pc.genB : pc.genA;
            if (!pc.ended && selfGen == ct.genA && other == ct.colB && otherGen == ct.genB &&
                pc.trigger == ct.trigger) {
                ct.previous = k;
                pc.previous = 0; // marks it as carried over
                // The impulse pushes the two apart whichever way round the pair is seen.
                if (!ct.trigger) ct.impulse = pc.impulse;
                break;
            }
            k = next;
        }
    }
}

void CollisionWorld::Solve(float dt) {
    float invDt = 1.0f / dt;
    // Rows are ordered by colour: a greedy colouring (in contact order) gives no two rows of one colour
    // a shared moving body, so consecutive rows rarely wait on each other's results.
    constexpr int kColors = 32;
    bodyColors.assign(px.size(), 0u);
    uint32_t colorCount[kColors + 1] = {};
    rowColor.clear();
    for (uint32_t k = 0; k < contacts.size(); ++k) {
        const Contact& ct = contacts[k];
        if (ct.trigger) continue;
        uint32_t used = (ct.bodyA ? bodyColors[ct.bodyA] : 0u) | (ct.bodyB ? bodyColors[ct.bodyB] : 0u);
        int color = used == 0xFFFFFFFFu ? kColors - 1 : std::countr_one(used);
        uint32_t bit = 1u << color;
        bodyColors[ct.bodyA] |= bit;
        bodyColors[ct.bodyB] |= bit;
        bodyColors[0] = 0;
        rowColor.push_back(static_cast<uint8_t>(color));
        ++colorCount[color + 1];
    }
    for (int c = 0; c < kColors; ++c)
        colorCount[c + 1] += colorCount[c];
    velocityRows.resize(rowColor.size());
    velocityContact.resize(rowColor.size());
    for (uint32_t k = 0, row = 0; k < contacts.size(); ++k) {
        const Contact& ct = contacts[k];
        if (ct.trigger) continue;
        uint32_t slot = colorCount[rowColor[row++]]++;
        velocityRows[slot] = {ct.bodyA, ct.bodyB, ct.nx, ct.nz, ct.separation, ct.effectiveMass, ct.impulse};
        velocityContact[slot] = k;
    }
    startX.assign(px.begin(), px.end());
    startZ.assign(pz.begin(), pz.end());

    float* PX = px.data();
    float* PZ = pz.data();
    float* VX = vx.data();
    float* VZ = vz.data();
    const float* IM = invMass.data();
    const float* SX = startX.data();
    const float* SZ = startZ.data();
    auto apply = [&](uint32_t a, uint32_t b, float nx, float nz, float lambda) {
        float ix = nx * lambda, iz = nz * lambda;
        float ma = IM[a], mb = IM[b];
        VX[a] -= ix * ma, VZ[a] -= iz * ma;
        VX[b] += ix * mb, VZ[b] += iz * mb;
    };
    // Warm start with last step's impulses: a packed crowd keeps the push it needs between steps.
    for (const VelocityRow& r : velocityRows)
        if (r.impulse != 0) apply(r.a, r.b, r.nx, r.nz, r.impulse);

    // Overlaps are pushed out by a soft spring (stiffness and damping as set), at most at
    // maxPushSpeed; a gap may be closed, no more.
    float omega = 2 * 3.14159265f * settings.contactHertz;
    float a1 = 2 * settings.contactDampingRatio + dt * omega, a2 = dt * omega * a1, a3 = 1 / (1 + a2);
    float biasRate = omega / a1, massScale = a2 * a3, impulseScale = a3;
    float maxPush = settings.maxPushSpeed;
    for (int it = 0; it < settings.velocityIterations; ++it) {
        for (VelocityRow& r : velocityRows) {
            float vn = (VX[r.b] - VX[r.a]) * r.nx + (VZ[r.b] - VZ[r.a]) * r.nz;
            float lambda;
            if (r.separation > 0)
                lambda = -(vn + r.separation * invDt) * r.effectiveMass;
            else
                lambda = -r.effectiveMass * massScale * (vn + std::max(biasRate * r.separation, -maxPush)) -
                         impulseScale * r.impulse;
            float total = std::max(r.impulse + lambda, 0.0f);
            lambda = total - r.impulse;
            r.impulse = total;
            apply(r.a, r.b, r.nx, r.nz, lambda);
        }
    }
    for (size_t i = 1; i < px.size(); ++i) {
        PX[i] += VX[i] * dt;
        PZ[i] += VZ[i] * dt;
    }
    // Relax: take back the push speed so that bodies leave the step with the velocity they may have.
    for (int it = 0; it < settings.relaxIterations; ++it) {
        for (VelocityRow& r : velocityRows) {
            uint32_t a = r.a, b = r.b;
            float sep = r.separation + r.nx * ((PX[b] - SX[b]) - (PX[a] - SX[a])) +
                        r.nz * ((PZ[b] - SZ[b]) - (PZ[a] - SZ[a]));
            float vn = (VX[b] - VX[a]) * r.nx + (VZ[b] - VZ[a]) * r.nz;
            float bias = sep > 0 ? sep * invDt : 0.0f;
            float total = std::max(r.impulse - (vn + bias) * r.effectiveMass, 0.0f);
            float lambda = total - r.impulse;
            r.impulse = total;
            apply(a, b, r.nx, r.nz, lambda);
        }
    }
    for (size_t i = 0; i < velocityRows.size(); ++i)
        contacts[velocityContact[i]].impulse = velocityRows[i].impulse;
}

bool CollisionWorld::SweptTouch(const Contact& ct) const {
    auto mover = [&](uint32_t slot) {
        const ColliderSlot& c = colliders[slot];
        return c.body != kNone && bodies[c.body].continuous && bodies[c.body].kind != BodyKind::Static &&
               c.world.IsRound();
    };
    uint32_t m, o;
    if (mover(ct.colA))
        m = ct.colA, o = ct.colB;
    else if (mover(ct.colB))
        m = ct.colB, o = ct.colA;
    else
        return false;
    const ColliderSlot& mc = colliders[m];
    const ColliderSlot& oc = colliders[o];
    const BodySlot& mb = bodies[mc.body];
    Vector3 rel = mb.position - mb.sweepStart;
    if (oc.body != kNone) rel -= bodies[oc.body].position - bodies[oc.body].sweepStart;
    float len = rel.Magnitude();
    if (len < 1e-6f) return false;
    const WorldShape& w = mc.world;
    Vector3 end{w.x, (w.y0 + w.y1) * 0.5f, w.z};
    ShapeGeometry::CastResult hit;
    return ShapeGeometry::Cast(oc.world, end - rel, rel / len, len, w.radius, (w.y1 - w.y0) * 0.5f, hit);
}

void CollisionWorld::Step(float dt) {
    if (!(dt > 0)) throw std::invalid_argument(fmt::format("collision world: Step needs dt > 0, not {}", dt));
    if (staticDirty) RebuildStaticGrid();

    // Solver bodies: index 0 stands for everything that does not move.
    px.assign(1, 0.0f), pz.assign(1, 0.0f), vx.assign(1, 0.0f), vz.assign(1, 0.0f), invMass.assign(1, 0.0f);
    solverBodies.assign(1, kNone);
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        BodySlot& b = bodies[i];
        if (!b.alive || b.kind == BodyKind::Static) continue;
        b.solverIndex = static_cast<uint32_t>(px.size());
        solverBodies.push_back(i);
        px.push_back(b.position.x), pz.push_back(b.position.z);
        vx.push_back(b.velocity.x), vz.push_back(b.velocity.z);
        invMass.push_back(b.invMass);
    }

    std::swap(contacts, previousContacts);
    contacts.clear();
    for (Contact& pc : previousContacts)
        pc.previous = kNone;
    RebuildMovingGrid(dt, true);
    FindPairs(dt);
    MatchPrevious();
    Solve(dt);
    FinishStep(dt);
}

void CollisionWorld::FinishStep(float dt) {
    for (size_t i = 1; i < solverBodies.size(); ++i) {
        BodySlot& b = bodies[solverBodies[i]];
        b.position.x = px[i];
        b.position.z = pz[i];
        b.position.y += b.velocity.y * dt;
        if (b.kind == BodyKind::Dynamic) b.velocity.x = vx[i], b.velocity.z = vz[i];
    }
    // Colliders follow their bodies; those that left their registered bounds are checked one by one
    // by queries until the next rebuild.
    for (const Proxy& p : movingProxies) {
        ColliderSlot& c = colliders[p.collider];
        PlaceCollider(c);
        const WorldShape& w = c.world;
        if ((w.minX < p.minX || w.minZ < p.minZ || w.maxX > p.maxX || w.maxZ > p.maxZ) && !c.queryDirty) {
            c.queryDirty = true;
            queryDirty.push_back(p.collider);
        }
    }

    stats = {};
    stats.movingColliders = static_cast<int>(movingProxies.size());
    for (Contact& ct : contacts) {
        if (ct.trigger) {
            ++stats.triggerPairs;
            ct.touching =
                ShapeGeometry::Overlaps(colliders[ct.colA].world, colliders[ct.colB].world) || SweptTouch(ct);
            continue;
        }
        ++stats.contacts;
        float sep;
        if (ct.round) {
            float dx = px[ct.bodyB] - px[ct.bodyA] + ct.offX, dz = pz[ct.bodyB] - pz[ct.bodyA] + ct.offZ;
            float len = std::sqrt(dx * dx + dz * dz);
            if (len > 1e-7f) ct.nx = dx / len, ct.nz = dz / len;
            sep = len - ct.reach;
        } else {
            sep = ct.base + ct.nx * (px[ct.bodyB] - px[ct.bodyA]) + ct.nz * (pz[ct.bodyB] - pz[ct.bodyA]);
        }
        ct.touching = sep <= settings.contactOffset;
        if (ct.touching) ++stats.touching;
    }

    // Events: pairs that are gone, then each pair of this step in order.
    for (const Contact& pc : previousContacts)
        if (pc.previous == kNone && !pc.ended && pc.touching)
            PushEvent(pc.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit, pc.colA,
                      pc.colB, 0, 0);
    for (const Contact& ct : contacts) {
        bool was = ct.previous != kNone && previousContacts[ct.previous].touching;
        if (ct.touching) {
            ContactEventType type =
                ct.trigger ? (was ? ContactEventType::TriggerStay : ContactEventType::TriggerEnter)
                           : (was ? ContactEventType::CollisionStay : ContactEventType::CollisionEnter);
            PushEvent(type, ct.colA, ct.colB, ct.trigger ? 0 : ct.nx, ct.trigger ? 0 : ct.nz);
        } else if (was) {
            PushEvent(ct.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit, ct.colA,
                      ct.colB, 0, 0);
        }
    }

    for (ColliderSlot& c : colliders)
        c.firstContact = kNone;
    for (uint32_t k = 0; k < contacts.size(); ++k) {
        Contact& ct = contacts[k];
        ct.previous = kNone;
        ct.nextA = colliders[ct.colA].firstContact;
        colliders[ct.colA].firstContact = k;
        ct.nextB = colliders[ct.colB].firstContact;
        colliders[ct.colB].firstContact = k;
    }
    for (BodySlot& b : bodies)
        if (b.alive) b.sweepStart = b.position;
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool CollisionWorld::AcceptsQuery(const ColliderSlot& c, uint32_t layerMask, QueryTriggers triggers) const {
    return IsLive(c) && ((layerMask >> c.layer) & 1u) && (triggers == QueryTriggers::Collide || !c.isTrigger);
}

template <typename F>
void CollisionWorld::VisitCandidates(float minX, float minZ, float maxX, float maxZ, F&& f) const {
    if (staticDirty) RebuildStaticGrid();
    if (queryDirty.size() > kMaxQueryDirty) RebuildMovingGrid(0, false);
    auto visitGrid = [&](const SpatialGrid& grid, const std::vector<Proxy>& proxies, bool wantStatic) {
        auto accept = [&](const Proxy& p) {
            const ColliderSlot& c = colliders[p.collider];
            if (!c.alive || c.generation != p.generation || IsStaticSlot(c) != wantStatic) return;
            if (!wantStatic && c.queryDirty) return; // checked from the list below
            f(p.collider);
        };
        int gx0, gz0, gx1, gz1;
        if (grid.Bounds(gx0, gz0, gx1, gz1)) {
            int x0 = std::max(grid.CellOf(minX), gx0), x1 = std::min(grid.CellOf(maxX), gx1);
            int z0 = std::max(grid.CellOf(minZ), gz0), z1 = std::min(grid.CellOf(maxZ), gz1);
            for (int cx = x0; cx <= x1; ++cx)
                for (int cz = z0; cz <= z1; ++cz)
                    grid.VisitCell(cx, cz, [&](const SpatialGrid::Entry& e) {
                        if (!BoundsOverlap(minX, minZ, maxX, maxZ, e.minX, e.minZ, e.maxX, e.maxZ)) return;
                        if (grid.CellOf(std::max(minX, e.minX)) != cx ||
                            grid.CellOf(std::max(minZ, e.minZ)) != cz)
                            return;
                        accept(proxies[e.item]);
                    });
        }
        for (uint32_t item : grid.LargeItems()) {
            const Proxy& p = proxies[item];
            if (BoundsOverlap(minX, minZ, maxX, maxZ, p.minX, p.minZ, p.maxX, p.maxZ)) accept(p);
        }
    };
    visitGrid(staticGrid, staticProxies, true);
    visitGrid(movingGrid, movingProxies, false);
    for (uint32_t slot : queryDirty) {
        const ColliderSlot& c = colliders[slot];
        if (!c.alive || IsStaticSlot(c)) continue;
        if (BoundsOverlap(minX, minZ, maxX, maxZ, c.world.minX, c.world.minZ, c.world.maxX, c.world.maxZ))
            f(slot);
    }
}

int CollisionWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                  ColliderId* results, int capacity) const {
    if (capacity <= 0 || !(radius >= 0)) return 0;
    WorldShape query;
    query.kind = ShapeKind::Sphere;
    query.x = center.x, query.z = center.z;
    query.y0 = query.y1 = center.y;
    query.radius = radius;
    query.degenerate = false;
    query.minX = center.x - radius, query.maxX = center.x + radius;
    query.minZ = center.z - radius, query.maxZ = center.z + radius;
    int count = 0;
    VisitCandidates(query.minX, query.minZ, query.maxX, query.maxZ, [&](uint32_t slot) {
        if (count >= capacity) return;
        const ColliderSlot& c = colliders[slot];
        if (!AcceptsQuery(c, layerMask, triggers)) return;
        if (!ShapeGeometry::Overlaps(query, c.world)) return;
        results[count++] = {slot, c.generation};
    });
    std::sort(results, results + count, [](ColliderId a, ColliderId b) { return a.index < b.index; });
    return count;
}

template <typename F>
void CollisionWorld::VisitAlongSegment(Vector3 from, Vector3 to, float radius, F&& f) const {
    if (staticDirty) RebuildStaticGrid();
    if (queryDirty.size() > kMaxQueryDirty) RebuildMovingGrid(0, false);
    if (++queryCounter == 0) {
        std::fill(queryStamp.begin(), queryStamp.end(), 0u);
        queryCounter = 1;
    }
    auto once = [&](uint32_t slot) {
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
            if (!wantStatic && c.queryDirty) return;
            once(p.collider);
        };
        for (uint32_t item : grid.LargeItems())
            accept(item);
        int gx0, gz0, gx1, gz1;
        if (!grid.Bounds(gx0, gz0, gx1, gz1)) return;
        float dx = to.x - from.x, dz = to.z - from.z;
        int x0 = std::max(grid.CellOf(std::min(from.x, to.x) - radius), gx0);
        int x1 = std::min(grid.CellOf(std::max(from.x, to.x) + radius), gx1);
        // Column by column, the cells within `radius` of the part of the segment over that column.
        for (int cx = x0; cx <= x1; ++cx) {
            float slabMin = cx * cs - radius, slabMax = (cx + 1) * cs + radius;
            float t0 = 0, t1 = 1;
            if (std::fabs(dx) > 1e-12f) {
                float a = (slabMin - from.x) / dx, b = (slabMax - from.x) / dx;
                t0 = std::max(0.0f, std::min(a, b));
                t1 = std::min(1.0f, std::max(a, b));
                if (t0 > t1) continue;
            } else if (from.x < slabMin || from.x > slabMax) {
                continue;
            }
            float za = from.z + dz * t0, zb = from.z + dz * t1;
            int z0 = std::max(grid.CellOf(std::min(za, zb) - radius), gz0);
            int z1 = std::min(grid.CellOf(std::max(za, zb) + radius), gz1);
            for (int cz = z0; cz <= z1; ++cz)
                grid.VisitCell(cx, cz, [&](const SpatialGrid::Entry& e) { accept(e.item); });
        }
    };
    visitGrid(staticGrid, staticProxies, true);
    visitGrid(movingGrid, movingProxies, false);
    for (uint32_t slot : queryDirty) {
        const ColliderSlot& c = colliders[slot];
        if (c.alive && !IsStaticSlot(c)) once(slot);
    }
}

bool CollisionWorld::CastQuery(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                               uint32_t layerMask, QueryTriggers triggers, bool reportStartInside,
                               CastHit& hit) const {
    float len = direction.Magnitude();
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
            if (grid.Bounds(x0, z0, x1, z1)) farthest(x0 * cs, z0 * cs, (x1 + 1) * cs, (z1 + 1) * cs);
        };
        if (staticDirty) RebuildStaticGrid();
        grow(staticGrid);
        grow(movingGrid);
        for (uint32_t slot : queryDirty) {
            const WorldShape& w = colliders[slot].world;
            farthest(w.minX, w.minZ, w.maxX, w.maxZ);
        }
        reach = extent + radius;
    }
    Vector3 to = origin + dir * reach;
    bool found = false;
    float best = maxDistance;
    uint32_t bestSlot = kNone;
    ShapeGeometry::CastResult bestResult;
    VisitAlongSegment(origin, to, radius, [&](uint32_t slot) {
        const ColliderSlot& c = colliders[slot];
        if (!AcceptsQuery(c, layerMask, triggers)) return;
        ShapeGeometry::CastResult r;
        if (!ShapeGeometry::Cast(c.world, origin, dir, best, radius, 0, r)) return;
        if (r.startedInside && !reportStartInside) return;
        if (found && (r.t > best || (r.t == best && slot > bestSlot))) return;
        found = true;
        best = r.t;
        bestSlot = slot;
        bestResult = r;
    });
    if (!found) return false;
    const ColliderSlot& c = colliders[bestSlot];
    hit.collider = {bestSlot, c.generation};
    hit.distance = bestResult.t;
    hit.normal = bestResult.normal;
    hit.point = origin + dir * bestResult.t - bestResult.normal * radius;
    if (bestResult.startedInside) hit.point = origin;
    hit.userData = c.userData;
    hit.userTag = c.userTag;
    return true;
}

bool CollisionWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers, CastHit& hit) const {
    return CastQuery(origin, 0, direction, maxDistance, layerMask, triggers, false, hit);
}

bool CollisionWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                uint32_t layerMask, QueryTriggers triggers, CastHit& hit) const {
    return CastQuery(origin, radius, direction, maxDistance, layerMask, triggers, true, hit);
}

} // namespace Engine
