#include "engine/physics/CollisionWorld.h"

#include <fmt/format.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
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
    CacheTouchMasks();
}

void CollisionWorld::CacheTouchMasks() {
    touchMasks.fill(0);
    for (int layer = 0; layer < layers.LayerCount(); ++layer)
        touchMasks[static_cast<size_t>(layer)] = layers.CollisionMask(layer);
}

void CollisionWorld::SetLayers(LayerMatrix matrix) {
    for (const ColliderSlot& c : colliders)
        if (c.alive && c.layer >= matrix.LayerCount())
            throw std::invalid_argument(fmt::format(
                "collision world: a collider is on layer {}, which the new matrix lacks", c.layer));
    layers = std::move(matrix);
    CacheTouchMasks();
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
    // The same sums as above and in Place, split where the body's position comes in.
    ColliderSlot::Offsets& o = c.offsets;
    const WorldShape& w = c.world;
    Vector3 scale = c.pose.scale;
    float lcx = c.shape.center.x * scale.x, lcy = c.shape.center.y * scale.y,
          lcz = c.shape.center.z * scale.z;
    o.bx0 = b.c * p.x, o.bx1 = b.s * p.z;
    o.bz0 = b.s * p.x, o.bz1 = b.c * p.z;
    o.by = p.y;
    o.sx0 = cc * lcx, o.sx1 = ss * lcz;
    o.sz0 = ss * lcx, o.sz1 = cc * lcz;
    o.sy = lcy;
    float ay = std::fabs(scale.y), half = 0;
    if (c.shape.kind == ShapeKind::Capsule)
        half = std::max(0.0f, c.shape.height * ay * 0.5f - w.radius);
    else if (c.shape.kind == ShapeKind::Box)
        half = std::fabs(c.shape.size.y) * ay * 0.5f;
    o.down = o.up = half;
    if (w.IsRound()) {
        o.ex = o.ez = w.radius;
    } else {
        o.ex = std::fabs(cc) * w.hx + std::fabs(ss) * w.hz;
        o.ez = std::fabs(ss) * w.hx + std::fabs(cc) * w.hz;
    }
    MoveWithBody(c);
}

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

void CollisionWorld::BuildContactLists() {
    contactHead.assign(colliders.size(), kNone);
    contactNext.resize(contacts.size() * 2);
    for (uint32_t k = 0; k < contacts.size(); ++k) {
        const Contact& ct = contacts[k];
        contactNext[2 * k] = contactHead[ct.colA];
        contactHead[ct.colA] = 2 * k;
        contactNext[2 * k + 1] = contactHead[ct.colB];
        contactHead[ct.colB] = 2 * k + 1;
    }
    contactListsBuilt = true;
}

void CollisionWorld::EndContacts(uint32_t slot) {
    if (contacts.empty()) return;
    if (!contactListsBuilt) BuildContactLists();
    if (slot >= contactHead.size()) return; // created since the last Step: no contacts yet
    for (uint32_t link = contactHead[slot]; link != kNone; link = contactNext[link]) {
        Contact& ct = contacts[link >> 1];
        if (ct.Is(kEnded)) continue;
        if (ct.Is(kTouching) && ct.Is(kReport))
            PushEvent(ct.Is(kTrigger) ? ContactEventType::TriggerExit : ContactEventType::CollisionExit,
                      ct.colA, ct.colB, 0, 0);
        ct.flags |= kEnded;
    }
    contactHead[slot] = kNone;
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
    c.report = desc.reportContacts;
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

bool CollisionWorld::ReportsContacts(ColliderId id) const {
    return Collider(id).report;
}

void CollisionWorld::SetReportsContacts(ColliderId id, bool report) {
    Collider(id).report = report;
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
    const WorldShape& w = c.world;
    Proxy p;
    p.minX = w.minX, p.minZ = w.minZ, p.maxX = w.maxX, p.maxZ = w.maxZ;
    p.x = w.x, p.z = w.z, p.y0 = w.y0, p.y1 = w.y1, p.radius = w.radius;
    p.reach = 0;
    p.collider = slot;
    p.generation = c.generation;
    p.body = c.body;
    p.solverBody = 0;
    p.layerBit = 1u << c.layer;
    p.touchMask = touchMasks[c.layer];
    p.flags = static_cast<uint8_t>((c.isTrigger ? kProxyTrigger : 0) | (w.IsRound() ? kProxyRound : 0) |
                                   (c.report ? kProxyReport : 0));
    if (c.body != kNone && bodies[c.body].kind != BodyKind::Static) {
        const BodySlot& b = bodies[c.body];
        p.solverBody = b.solverIndex;
        if (b.kind == BodyKind::Dynamic) p.flags |= kProxyDynamic;
        float dx = b.velocity.x * dt, dz = b.velocity.z * dt;
        p.reach = std::sqrt(dx * dx + dz * dz);
        p.minX += std::min(dx, 0.0f), p.maxX += std::max(dx, 0.0f);
        p.minZ += std::min(dz, 0.0f), p.maxZ += std::max(dz, 0.0f);
        if (b.continuous) {
            float sx = b.sweepStart.x - b.position.x, sz = b.sweepStart.z - b.position.z;
            p.minX = std::min(p.minX, w.minX + sx), p.maxX = std::max(p.maxX, w.maxX + sx);
            p.minZ = std::min(p.minZ, w.minZ + sz), p.maxZ = std::max(p.maxZ, w.maxZ + sz);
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
    size_t proxyCount = 0;
    movingProxies.resize(movingProxies.capacity());
    // Cells as wide as the widest common collider (up to a few cell sizes); wider ones are kept aside.
    float base = settings.cellSize, widest = 0;
    for (uint32_t slot = 0; slot < colliders.size(); ++slot) {
        const ColliderSlot& c = colliders[slot];
        if (!IsLive(c) || IsStaticSlot(c)) continue;
        if (proxyCount == movingProxies.size()) movingProxies.resize(movingProxies.size() * 2 + 64);
        Proxy& p = movingProxies[proxyCount++];
        p = MakeProxy(slot, forStep ? dt : 0);
        float extent = std::max(p.maxX - p.minX, p.maxZ - p.minZ);
        if (extent <= 4 * base && extent > widest) widest = extent;
    }
    movingProxies.resize(proxyCount);
    movingGrid.Begin(std::max(base, MovingGrid::CellSizeFor(widest)));
    for (uint32_t i = 0; i < movingProxies.size(); ++i) {
        Proxy& p = movingProxies[i];
        if (!movingGrid.Add(i, p.minX, p.minZ, p.maxX, p.maxZ)) p.flags |= kProxyBig;
    }
    movingGrid.Finish();
    for (uint32_t slot : queryDirty)
        colliders[slot].queryDirty = false;
    queryDirty.clear();
}

[[gnu::always_inline]] inline void CollisionWorld::AddPair(uint32_t i, uint32_t j, bool jStatic) {
    const Proxy& a = movingProxies[i];
    const Proxy& b = jStatic ? staticProxies[j] : movingProxies[j];
    if (!(a.touchMask & b.layerBit)) return;
    if (a.body == b.body && a.body != kNone) return;
    uint8_t either = a.flags | b.flags;
    bool trigger = (either & kProxyTrigger) != 0;
    if (!trigger && !(either & kProxyDynamic)) return;
    uint8_t flags = static_cast<uint8_t>((trigger ? kTrigger : 0) | ((either & kProxyReport) ? kReport : 0));

    Contact ct;
    ct.colA = a.collider, ct.colB = b.collider;
    ct.bodyA = a.solverBody, ct.bodyB = b.solverBody;
    ct.previous = kNone;
    ct.nx = 1, ct.nz = 0;
    ct.separation = ct.base = ct.reach = ct.offX = ct.offZ = 0;
    ct.effectiveMass = 0;
    ct.impulse = 0;
    if (!trigger) {
        V2 pa = pos[ct.bodyA], pb = pos[ct.bodyB];
        if (a.flags & b.flags & kProxyRound) {
            // Two upright round shapes: their cores' height gap shortens the reach on the ground plane.
            float gap = ShapeGeometry::HeightGap(a.y0, a.y1, b.y0, b.y1);
            float r = a.radius + b.radius;
            if (gap >= r) return;
            float reach = gap > 0 ? std::sqrt(r * r - gap * gap) : r;
            float dx = b.x - a.x, dz = b.z - a.z;
            float len = std::sqrt(dx * dx + dz * dz);
            float separation = len - reach;
            if (separation > settings.contactOffset + a.reach + b.reach) return;
            if (len > 1e-7f) ct.nx = dx / len, ct.nz = dz / len;
            ct.separation = separation;
            ct.reach = reach;
            ct.offX = (b.x - pb.x) - (a.x - pa.x);
            ct.offZ = (b.z - pb.z) - (a.z - pa.z);
            flags |= kRound;
        } else {
            ShapeGeometry::PlaneContact pc;
            if (!ShapeGeometry::ContactOnPlane(colliders[a.collider].world, colliders[b.collider].world, pc))
                return;
            if (pc.separation > settings.contactOffset + a.reach + b.reach) return;
            ct.nx = pc.nx, ct.nz = pc.nz;
            ct.separation = pc.separation;
            ct.base = pc.separation - (pc.nx * (pb.x - pa.x) + pc.nz * (pb.z - pa.z));
        }
        float sum = invMass[ct.bodyA] + invMass[ct.bodyB];
        ct.effectiveMass = sum > 0 ? 1.0f / sum : 0.0f;
    }
    ct.flags = flags;
    // The list only grows: rebuilding the same crowd writes into place.
    if (contactCount == contacts.size()) contacts.resize(contacts.size() * 2 + 64);
    contacts[contactCount++] = ct;
}

void CollisionWorld::FindPairs() {
    const MovingGrid& grid = movingGrid;
    const Proxy* proxies = movingProxies.data();
    uint32_t count = static_cast<uint32_t>(movingProxies.size());
    contactCount = 0;
    contacts.resize(contacts.capacity());
    FindPairsOf(grid, proxies, count);
    contacts.resize(contactCount);
}

void CollisionWorld::FindPairsOf(const MovingGrid& grid, const Proxy* proxies, uint32_t count) {
    using Item = MovingGrid::Item;
    if (count == 0) return;

    // Static partners first, static collider by static collider (there are few near the moving ones),
    // then sorted by moving collider so that each finds its own below.
    staticPairs.clear();
    if (!staticProxies.empty()) {
        float mx0, mz0, mx1, mz1; // where the moving colliders are
        mx0 = mz0 = std::numeric_limits<float>::max();
        mx1 = mz1 = -std::numeric_limits<float>::max();
        for (const Proxy& p : movingProxies) {
            mx0 = std::min(mx0, p.minX), mz0 = std::min(mz0, p.minZ);
            mx1 = std::max(mx1, p.maxX), mz1 = std::max(mz1, p.maxZ);
        }
        for (uint32_t st = 0; st < staticProxies.size(); ++st) {
            const Proxy& q = staticProxies[st];
            if (!BoundsOverlap(mx0, mz0, mx1, mz1, q.minX, q.minZ, q.maxX, q.maxZ)) continue;
            grid.VisitRegion(q.minX, q.minZ, q.maxX, q.maxZ, [&](const Item& it) {
                staticPairs.push_back({it.index, st});
            });
        }
        std::sort(staticPairs.begin(), staticPairs.end(), [](const StaticPair& x, const StaticPair& y) {
            return x.moving < y.moving || (x.moving == y.moving && x.proxy < y.proxy);
        });
    }

    // Then collider by collider in slot order, each with its partners of higher slot (moving ones) or any
    // slot (static ones), sorted: the contacts come out in pair order, as the matching expects.
    const std::vector<Item>& bigItems = grid.BigItems();
    const StaticPair* nextStatic = staticPairs.data();
    const StaticPair* lastStatic = nextStatic + staticPairs.size();
    for (uint32_t i = 0; i < count; ++i) {
        const Proxy& p = proxies[i];
        size_t n = 0;
        // Most neighbours fail a test or two: every one is written, and the count keeps the good ones.
#if defined(__SSE2__)
        const __m128 pMin = _mm_setr_ps(p.minX, p.minZ, p.minX, p.minZ);
        const __m128 pMax = _mm_setr_ps(p.maxX, p.maxZ, p.maxX, p.maxZ);
#endif
        auto run = [&](const Item* begin, const Item* end) {
            size_t need = n + static_cast<size_t>(end - begin) + 1;
            if (neighbourScratch.size() < need) neighbourScratch.resize(need * 2);
            uint32_t* out = neighbourScratch.data();
            for (const Item* q = begin; q != end; ++q) {
#if defined(__SSE2__)
                // q.min <= p.max and p.min <= q.max, both axes at once.
                __m128 b = _mm_loadu_ps(&q->minX);
                __m128 lo = _mm_movelh_ps(b, pMin);
                __m128 hi = _mm_shuffle_ps(pMax, b, _MM_SHUFFLE(3, 2, 1, 0));
                bool keep = (_mm_movemask_ps(_mm_cmple_ps(lo, hi)) == 15) & (q->index > i);
#else
                bool keep = (q->index > i) & (q->minX <= p.maxX) & (p.minX <= q->maxX) & (q->minZ <= p.maxZ) &
                            (p.minZ <= q->maxZ);
#endif
                out[n] = q->index;
                n += keep;
            }
        };
        if (p.flags & kProxyBig) {
            grid.VisitRegion(p.minX, p.minZ, p.maxX, p.maxZ, [&](const Item& q) { run(&q, &q + 1); });
        } else {
            grid.VisitNeighbours(grid.CellOf(p.minX), grid.CellOf(p.minZ), run);
            if (!bigItems.empty()) run(bigItems.data(), bigItems.data() + bigItems.size());
        }
        while (nextStatic != lastStatic && nextStatic->moving < i)
            ++nextStatic;
        bool withStatic = nextStatic != lastStatic && nextStatic->moving == i;
        if (!withStatic) {
            // Moving partners only: proxy order is slot order. A handful at most: insertion sort.
            uint32_t* c = neighbourScratch.data();
            for (size_t k = 1; k < n; ++k) {
                uint32_t v = c[k];
                size_t m = k;
                for (; m > 0 && c[m - 1] > v; --m)
                    c[m] = c[m - 1];
                c[m] = v;
            }
            for (size_t k = 0; k < n; ++k)
                AddPair(i, c[k], false);
            continue;
        }
        candidates.clear();
        for (size_t k = 0; k < n; ++k)
            candidates.push_back({proxies[neighbourScratch[k]].collider, neighbourScratch[k], false});
        for (; nextStatic != lastStatic && nextStatic->moving == i; ++nextStatic)
            candidates.push_back({staticProxies[nextStatic->proxy].collider, nextStatic->proxy, true});
        Candidate* c = candidates.data();
        n = candidates.size();
        for (size_t k = 1; k < n; ++k) {
            Candidate v = c[k];
            size_t m = k;
            for (; m > 0 && c[m - 1].slot > v.slot; --m)
                c[m] = c[m - 1];
            c[m] = v;
        }
        for (size_t k = 0; k < n; ++k)
            AddPair(i, c[k].index, c[k].isStatic);
    }
}

// ---------------------------------------------------------------------------------------------------
// Step

namespace {
// A collider pair whichever way round it is seen.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
}
// The order in which FindPairs emits contacts.
bool Before(uint32_t a0, uint32_t b0, uint32_t a1, uint32_t b1) {
    return a0 < a1 || (a0 == a1 && b0 < b1);
}
} // namespace

void CollisionWorld::MatchPrevious() {
    if (previousContacts.empty() || contacts.empty()) return;
    auto carry = [&](Contact& ct, uint32_t k) {
        Contact& pc = previousContacts[k];
        ct.previous = k;
        pc.flags |= kCarried;
        // The impulse pushes the two apart whichever way round the pair is seen.
        if (!ct.Is(kTrigger)) ct.impulse = pc.impulse;
    };
    auto matches = [](const Contact& ct, const Contact& pc) {
        return !pc.Is(kEnded) && pc.Is(kTrigger) == ct.Is(kTrigger);
    };
    // Both lists are in pair order: one merge finds nearly every predecessor.
    size_t k = 0, n = previousContacts.size();
    bool missed = false;
    for (Contact& ct : contacts) {
        while (k < n && Before(previousContacts[k].colA, previousContacts[k].colB, ct.colA, ct.colB))
            ++k;
        if (k < n && previousContacts[k].colA == ct.colA && previousContacts[k].colB == ct.colB) {
            if (matches(ct, previousContacts[k])) carry(ct, static_cast<uint32_t>(k));
            ++k;
        } else {
            missed = true;
        }
    }
    if (!missed) return;
    // New pairs, or pairs seen the other way round since one collider moved between static and
    // moving: look the rest up by collider pair.
    unmatched.clear();
    for (uint32_t p = 0; p < n; ++p) {
        const Contact& pc = previousContacts[p];
        if (!pc.Is(kCarried) && !pc.Is(kEnded)) unmatched.push_back({PairKey(pc.colA, pc.colB), p});
    }
    if (unmatched.empty()) return;
    std::sort(unmatched.begin(), unmatched.end(),
              [](const Unmatched& x, const Unmatched& y) { return x.key < y.key; });
    for (Contact& ct : contacts) {
        if (ct.previous != kNone) continue;
        uint64_t key = PairKey(ct.colA, ct.colB);
        auto it = std::lower_bound(unmatched.begin(), unmatched.end(), key,
                                   [](const Unmatched& x, uint64_t v) { return x.key < v; });
        if (it != unmatched.end() && it->key == key && matches(ct, previousContacts[it->index]))
            carry(ct, it->index);
    }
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
    __m128 t01 = _mm_unpacklo_ps(g0, g1), t23 = _mm_unpacklo_ps(g2, g3);
    x = _mm_movelh_ps(t01, t23);
    z = _mm_movehl_ps(t23, t01);
}
inline void Scatter(void* base, const uint32_t* index, __m128 x, __m128 z) {
    __m64* v = static_cast<__m64*>(base);
    __m128 lo = _mm_unpacklo_ps(x, z), hi = _mm_unpackhi_ps(x, z);
    _mm_storel_pi(v + index[0], lo);
    _mm_storeh_pi(v + index[1], lo);
    _mm_storel_pi(v + index[2], hi);
    _mm_storeh_pi(v + index[3], hi);
}
#endif

} // namespace

void CollisionWorld::Solve(float dt) {
    float invDt = 1.0f / dt;
    // Overlaps are pushed out by a soft spring (stiffness and damping as set), at most at
    // maxPushSpeed; a gap may be closed, no more. Each row changes its impulse by k·vn + c − ki·impulse.
    float omega = 2 * 3.14159265f * settings.contactHertz;
    float a1 = 2 * settings.contactDampingRatio + dt * omega, a2 = dt * omega * a1, a3 = 1 / (1 + a2);
    float biasRate = omega / a1, massScale = a2 * a3, impulseScale = a3;
    float maxPush = settings.maxPushSpeed;

    // Rows go four to a block and the four of a block never share a moving body, so that they are
    // solved side by side. Rows of one collider follow each other in contact order and often share a
    // body, so rows are taken from kStreams stretches of the list in turn and each goes to the first
    // of the last few blocks that has room and none of its bodies.
    constexpr uint32_t kStreams = 8, kOpenBlocks = 8;
    solidRows.clear();
    for (uint32_t k = 0; k < contacts.size(); ++k)
        if (!contacts[k].Is(kTrigger)) solidRows.push_back(k);
    uint32_t rowCount = static_cast<uint32_t>(solidRows.size());
    uint32_t stretch = (rowCount + kStreams - 1) / kStreams;
    bodyBlock.assign(pos.size(), 0); // last block holding the body, plus one
    uint32_t* lastBlock = bodyBlock.data();
    rowBlocks.clear();
    size_t firstOpen = 0;
    auto emptyLane = [&](RowBlock& blk, uint32_t l) {
        blk.a[l] = blk.b[l] = 0;
        blk.nx[l] = 1, blk.nz[l] = 0, blk.ma[l] = blk.mb[l] = 0;
        blk.k[l] = blk.c[l] = blk.ki[l] = blk.impulse[l] = blk.separation[l] = blk.effectiveMass[l] = 0;
        blk.contact[l] = kNone;
    };
    for (uint32_t o = 0; o < stretch; ++o)
        for (uint32_t st = 0; st < kStreams; ++st) {
            uint32_t row = st * stretch + o;
            if (row >= rowCount) continue;
            uint32_t k = solidRows[row];
            const Contact& ct = contacts[k];
            size_t target = std::max<size_t>(firstOpen, std::max(ct.bodyA ? lastBlock[ct.bodyA] : 0u,
                                                                 ct.bodyB ? lastBlock[ct.bodyB] : 0u));
            // Blocks past the last one holding either body hold neither: the first with room will do.
            while (target < rowBlocks.size() && rowBlocks[target].count == 4)
                ++target;
            if (target >= firstOpen + kOpenBlocks) firstOpen = target - kOpenBlocks + 1;
            if (target >= rowBlocks.size()) {
                target = rowBlocks.size();
                rowBlocks.emplace_back().count = 0;
            }
            RowBlock& blk = rowBlocks[target];
            uint32_t l = blk.count++;
            blk.a[l] = ct.bodyA, blk.b[l] = ct.bodyB;
            blk.nx[l] = ct.nx, blk.nz[l] = ct.nz;
            blk.ma[l] = invMass[ct.bodyA], blk.mb[l] = invMass[ct.bodyB];
            blk.separation[l] = ct.separation;
            blk.effectiveMass[l] = ct.effectiveMass;
            blk.impulse[l] = ct.impulse;
            blk.contact[l] = k;
            if (ct.separation > 0) { // speculative: close the gap within the step, no more
                blk.k[l] = -ct.effectiveMass;
                blk.c[l] = blk.k[l] * (ct.separation * invDt);
                blk.ki[l] = 0;
            } else {
                blk.k[l] = -ct.effectiveMass * massScale;
                blk.c[l] = blk.k[l] * std::max(biasRate * ct.separation, -maxPush);
                blk.ki[l] = impulseScale;
            }
            lastBlock[ct.bodyA] = lastBlock[ct.bodyB] = static_cast<uint32_t>(target + 1);
            while (firstOpen < rowBlocks.size() && rowBlocks[firstOpen].count == 4)
                ++firstOpen;
        }
    for (RowBlock& blk : rowBlocks) // lanes left over change nothing (no mass, no push)
        for (uint32_t l = blk.count; l < 4; ++l)
            emptyLane(blk, l);

    V2* V = vel.data();
    V2* P = pos.data();
    V2* D = moved.data();
    auto apply = [V](const RowBlock& r, int l, float lambda) {
        float ix = r.nx[l] * lambda, iz = r.nz[l] * lambda;
        V2& va = V[r.a[l]];
        V2& vb = V[r.b[l]];
        va.x -= ix * r.ma[l], va.z -= iz * r.ma[l];
        vb.x += ix * r.mb[l], vb.z += iz * r.mb[l];
    };
    auto velocityLane = [&](RowBlock& r, int l) {
        const V2 va = V[r.a[l]], vb = V[r.b[l]];
        float vn = (vb.x - va.x) * r.nx[l] + (vb.z - va.z) * r.nz[l];
        float total = std::max(r.impulse[l] + (r.k[l] * vn + r.c[l] - r.ki[l] * r.impulse[l]), 0.0f);
        float lambda = total - r.impulse[l];
        r.impulse[l] = total;
        apply(r, l, lambda);
    };
    auto relaxLane = [&](RowBlock& r, int l) {
        const V2 da = D[r.a[l]], db = D[r.b[l]];
        float sep = r.separation[l] + r.nx[l] * (db.x - da.x) + r.nz[l] * (db.z - da.z);
        const V2 va = V[r.a[l]], vb = V[r.b[l]];
        float vn = (vb.x - va.x) * r.nx[l] + (vb.z - va.z) * r.nz[l];
        float bias = sep > 0 ? sep * invDt : 0.0f;
        float total = std::max(r.impulse[l] - (vn + bias) * r.effectiveMass[l], 0.0f);
        float lambda = total - r.impulse[l];
        r.impulse[l] = total;
        apply(r, l, lambda);
    };
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    auto applyBlock = [V](const RowBlock& r, __m128 lambda, __m128 vax, __m128 vaz, __m128 vbx, __m128 vbz) {
        __m128 ix = _mm_mul_ps(_mm_load_ps(r.nx), lambda), iz = _mm_mul_ps(_mm_load_ps(r.nz), lambda);
        __m128 ma = _mm_load_ps(r.ma), mb = _mm_load_ps(r.mb);
        vax = _mm_sub_ps(vax, _mm_mul_ps(ix, ma)), vaz = _mm_sub_ps(vaz, _mm_mul_ps(iz, ma));
        vbx = _mm_add_ps(vbx, _mm_mul_ps(ix, mb)), vbz = _mm_add_ps(vbz, _mm_mul_ps(iz, mb));
        Scatter(V, r.a, vax, vaz);
        Scatter(V, r.b, vbx, vbz);
    };
#endif

    // Warm start with last step's impulses: a packed crowd keeps the push it needs between steps.
    for (RowBlock& r : rowBlocks) {
#if defined(__SSE2__)
        __m128 vax, vaz, vbx, vbz;
        Gather(V, r.a, vax, vaz);
        Gather(V, r.b, vbx, vbz);
        applyBlock(r, _mm_load_ps(r.impulse), vax, vaz, vbx, vbz);
        continue;
#endif
        for (int l = 0; l < 4; ++l)
            apply(r, l, r.impulse[l]);
    }
    for (int it = 0; it < settings.velocityIterations; ++it) {
        for (RowBlock& r : rowBlocks) {
#if defined(__SSE2__)
            {
                __m128 vax, vaz, vbx, vbz;
                Gather(V, r.a, vax, vaz);
                Gather(V, r.b, vbx, vbz);
                __m128 vn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vbx, vax), _mm_load_ps(r.nx)),
                                       _mm_mul_ps(_mm_sub_ps(vbz, vaz), _mm_load_ps(r.nz)));
                __m128 impulse = _mm_load_ps(r.impulse);
                __m128 change = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(r.k), vn), _mm_load_ps(r.c)),
                                           _mm_mul_ps(_mm_load_ps(r.ki), impulse));
                __m128 total = _mm_max_ps(zero, _mm_add_ps(impulse, change));
                _mm_store_ps(r.impulse, total);
                applyBlock(r, _mm_sub_ps(total, impulse), vax, vaz, vbx, vbz);
                continue;
            }
#endif
            for (int l = 0; l < 4; ++l)
                velocityLane(r, l);
        }
    }
    for (size_t i = 1; i < pos.size(); ++i) {
        V2 start = P[i];
        P[i].x += V[i].x * dt;
        P[i].z += V[i].z * dt;
        D[i] = {P[i].x - start.x, P[i].z - start.z};
    }
    D[0] = {0, 0};
    // Relax: take back the push speed so that bodies leave the step with the velocity they may have.
    for (int it = 0; it < settings.relaxIterations; ++it) {
        for (RowBlock& r : rowBlocks) {
#if defined(__SSE2__)
            {
                __m128 dax, daz, dbx, dbz, vax, vaz, vbx, vbz;
                Gather(D, r.a, dax, daz);
                Gather(D, r.b, dbx, dbz);
                Gather(V, r.a, vax, vaz);
                Gather(V, r.b, vbx, vbz);
                __m128 sep = _mm_add_ps(_mm_add_ps(_mm_load_ps(r.separation),
                                                   _mm_mul_ps(_mm_load_ps(r.nx), _mm_sub_ps(dbx, dax))),
                                        _mm_mul_ps(_mm_load_ps(r.nz), _mm_sub_ps(dbz, daz)));
                __m128 vn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vbx, vax), _mm_load_ps(r.nx)),
                                       _mm_mul_ps(_mm_sub_ps(vbz, vaz), _mm_load_ps(r.nz)));
                __m128 bias = _mm_and_ps(_mm_cmpgt_ps(sep, zero), _mm_mul_ps(sep, _mm_set1_ps(invDt)));
                __m128 impulse = _mm_load_ps(r.impulse);
                __m128 total = _mm_max_ps(
                    zero,
                    _mm_sub_ps(impulse, _mm_mul_ps(_mm_add_ps(vn, bias), _mm_load_ps(r.effectiveMass))));
                _mm_store_ps(r.impulse, total);
                applyBlock(r, _mm_sub_ps(total, impulse), vax, vaz, vbx, vbz);
                continue;
            }
#endif
            for (int l = 0; l < 4; ++l)
                relaxLane(r, l);
        }
    }
    for (const RowBlock& r : rowBlocks)
        for (int l = 0; l < 4; ++l)
            if (r.contact[l] != kNone) contacts[r.contact[l]].impulse = r.impulse[l];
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
    pos.assign(1, V2{0, 0}), vel.assign(1, V2{0, 0}), invMass.assign(1, 0.0f);
    solverBodies.assign(1, kNone);
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        BodySlot& b = bodies[i];
        if (!b.alive || b.kind == BodyKind::Static) continue;
        b.solverIndex = static_cast<uint32_t>(pos.size());
        solverBodies.push_back(i);
        pos.push_back({b.position.x, b.position.z});
        vel.push_back({b.velocity.x, b.velocity.z});
        invMass.push_back(b.invMass);
    }
    moved.resize(pos.size());

    std::swap(contacts, previousContacts);
    contacts.clear();
    contactListsBuilt = false;
    RebuildMovingGrid(dt, true);
    FindPairs();
    MatchPrevious();
    Solve(dt);
    FinishStep(dt);
}

void CollisionWorld::FinishStep(float dt) {
    for (size_t i = 1; i < solverBodies.size(); ++i) {
        BodySlot& b = bodies[solverBodies[i]];
        b.position.x = pos[i].x;
        b.position.z = pos[i].z;
        b.position.y += b.velocity.y * dt;
        if (b.kind == BodyKind::Dynamic) b.velocity.x = vel[i].x, b.velocity.z = vel[i].z;
    }
    // Colliders follow their bodies; those that left their registered bounds are checked one by one
    // by queries until the next rebuild.
    for (const Proxy& p : movingProxies) {
        ColliderSlot& c = colliders[p.collider];
        MoveWithBody(c);
        const WorldShape& w = c.world;
        if ((w.minX < p.minX || w.minZ < p.minZ || w.maxX > p.maxX || w.maxZ > p.maxZ) && !c.queryDirty) {
            c.queryDirty = true;
            queryDirty.push_back(p.collider);
        }
    }

    stats = {};
    stats.movingColliders = static_cast<int>(movingProxies.size());
    const V2* P = pos.data();
    float offset = settings.contactOffset;
    for (Contact& ct : contacts) {
        bool touching;
        if (ct.Is(kTrigger)) {
            ++stats.triggerPairs;
            touching =
                ShapeGeometry::Overlaps(colliders[ct.colA].world, colliders[ct.colB].world) || SweptTouch(ct);
        } else {
            ++stats.contacts;
            float sep;
            V2 pa = P[ct.bodyA], pb = P[ct.bodyB];
            if (ct.Is(kRound)) {
                float dx = pb.x - pa.x + ct.offX, dz = pb.z - pa.z + ct.offZ;
                float len = std::sqrt(dx * dx + dz * dz);
                if (len > 1e-7f) ct.nx = dx / len, ct.nz = dz / len;
                sep = len - ct.reach;
            } else {
                sep = ct.base + ct.nx * (pb.x - pa.x) + ct.nz * (pb.z - pa.z);
            }
            touching = sep <= offset;
            if (touching) ++stats.touching;
        }
        if (touching) ct.flags |= kTouching;
    }

    // Events: pairs that are gone, then each pair of this step in order. Pairs nobody listens to
    // raise none.
    for (const Contact& pc : previousContacts)
        if ((pc.flags & (kCarried | kEnded | kTouching | kReport)) == (kTouching | kReport))
            PushEvent(pc.Is(kTrigger) ? ContactEventType::TriggerExit : ContactEventType::CollisionExit,
                      pc.colA, pc.colB, 0, 0);
    for (const Contact& ct : contacts) {
        if (!ct.Is(kReport)) continue;
        bool was = ct.previous != kNone && previousContacts[ct.previous].Is(kTouching);
        bool trigger = ct.Is(kTrigger);
        if (ct.Is(kTouching)) {
            ContactEventType type =
                trigger ? (was ? ContactEventType::TriggerStay : ContactEventType::TriggerEnter)
                        : (was ? ContactEventType::CollisionStay : ContactEventType::CollisionEnter);
            PushEvent(type, ct.colA, ct.colB, trigger ? 0 : ct.nx, trigger ? 0 : ct.nz);
        } else if (was) {
            PushEvent(trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit, ct.colA,
                      ct.colB, 0, 0);
        }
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
    movingGrid.VisitRegion(minX, minZ, maxX, maxZ, [&](const MovingGrid::Item& it) {
        const Proxy& p = movingProxies[it.index];
        const ColliderSlot& c = colliders[p.collider];
        if (!c.alive || c.generation != p.generation || IsStaticSlot(c) || c.queryDirty) return;
        f(p.collider);
    });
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
    // Moving colliders sit in the cell of their low corner, at most one cell before what they cover.
    auto acceptMoving = [&](const MovingGrid::Item& it) {
        const Proxy& p = movingProxies[it.index];
        const ColliderSlot& c = colliders[p.collider];
        if (!c.alive || c.generation != p.generation || IsStaticSlot(c) || c.queryDirty) return;
        once(p.collider);
    };
    for (const MovingGrid::Item& it : movingGrid.BigItems())
        acceptMoving(it);
    int gx0, gz0, gx1, gz1;
    if (movingGrid.Bounds(gx0, gz0, gx1, gz1)) {
        float ms = movingGrid.CellSize();
        float dx = to.x - from.x, dz = to.z - from.z;
        int x0 = std::max(movingGrid.CellOf(std::min(from.x, to.x) - radius - ms), gx0);
        int x1 = std::min(movingGrid.CellOf(std::max(from.x, to.x) + radius), gx1);
        for (int cx = x0; cx <= x1; ++cx) {
            float slabMin = cx * ms - radius, slabMax = (cx + 2) * ms + radius;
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
            int z0 = std::max(movingGrid.CellOf(std::min(za, zb) - radius - ms), gz0);
            int z1 = std::min(movingGrid.CellOf(std::max(za, zb) + radius), gz1);
            for (int cz = z0; cz <= z1; ++cz)
                movingGrid.VisitCell(cx, cz, acceptMoving);
        }
    }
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
        int x0, z0, x1, z1;
        float ms = movingGrid.CellSize();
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
