/*
 * Ties the slots, broad phase, solver, pair cache and queries into one world and keeps them in
 * agreement. Setters write to a slot and then pass through ColliderChanged, BodyMoved or
 * BodyTurned, which place the colliders again and tell the broad phase, so queries see a change
 * without waiting for a step. Step moves the bodies: statics, sweeps, the moving grid and pairs
 * come first, then the solver, and FinishStep writes the results back and raises events. Contacts
 * ended by destroying or disabling a collider go to the same `events` outside a step.
 */
#include "engine/physics/CollisionWorld.h"

#include "engine/physics/BroadPhase.h"
#include "engine/physics/CollisionQueries.h"
#include "engine/physics/CollisionSlots.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/WorkerPool.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Engine {

using ShapeGeometry::WorldShape;
using BodySlot = CollisionSlots::BodySlot;
using ColliderSlot = CollisionSlots::ColliderSlot;

namespace {

constexpr uint32_t kNone = CollisionSlots::kNone;

CollisionWorldSettings Checked(const CollisionWorldSettings& settings) {
    // The checks are written as !(x > 0) so that NaN fails them as well.
    if (!(settings.cellSize > 0)) throw std::invalid_argument("collision world: cellSize must be positive");
    if (settings.velocityIterations < 0 || settings.relaxIterations < 0)
        throw std::invalid_argument("collision world: iteration counts cannot be negative");
    if (!(settings.contactOffset >= 0))
        throw std::invalid_argument("collision world: contactOffset cannot be negative");
    if (!(settings.contactHertz > 0) || !(settings.contactDampingRatio >= 0) || !(settings.maxPushSpeed >= 0))
        throw std::invalid_argument(
            "collision world: the contact spring needs hertz > 0, damping >= 0, push speed >= 0");
    if (!(settings.broadPhaseMargin >= 0))
        throw std::invalid_argument("collision world: broadPhaseMargin cannot be negative");
    if (settings.threads < 1) throw std::invalid_argument("collision world: it needs at least one thread");
    return settings;
}

} // namespace

int DefaultCollisionThreads() {
    return WorkerPool::DefaultThreads();
}

// Each part keeps references to the parts it reads; they live together, in this order, at one address.
struct CollisionWorld::Parts {
    // Members are built in the order they are declared, so a part may only be given parts declared
    // above it. Checked runs in the initialiser list, so bad settings throw before the worker pool
    // is built.
    Parts(LayerMatrix matrix, const CollisionWorldSettings& worldSettings)
        : layers(std::move(matrix)), settings(Checked(worldSettings)), solver(slots, settings),
          broadPhase(slots, settings), pairs(slots, broadPhase, solver), queries(slots, broadPhase),
          workers(settings.threads) {
        // The workers are the last member, so the other parts receive them here, once they exist.
        pairs.SetLayers(layers);
        pairs.SetWorkers(&workers);
        broadPhase.SetWorkers(&workers);
    }

    LayerMatrix layers;
    const CollisionWorldSettings settings;
    CollisionSlots slots;
    ContactSolver solver;
    BroadPhase broadPhase;
    PairCache pairs;
    CollisionQueries queries;
    WorkerPool workers;
    std::vector<uint32_t> sweepMoved; // bodies moved by script whose sweep starts over at the next Step
};

// The parts live on the heap, so moving the world hands over one pointer, and the references
// between the parts, like `slots`, stay good.
CollisionWorld::CollisionWorld(LayerMatrix layerMatrix, CollisionWorldSettings worldSettings)
    : parts(std::make_unique<Parts>(std::move(layerMatrix), worldSettings)), slots(&parts->slots) {}

// Defined here because the destructor needs the complete type of Parts.
CollisionWorld::~CollisionWorld() = default;
CollisionWorld::CollisionWorld(CollisionWorld&&) noexcept = default;
CollisionWorld& CollisionWorld::operator=(CollisionWorld&&) noexcept = default;

const LayerMatrix& CollisionWorld::Layers() const {
    return parts->layers;
}

const CollisionWorldSettings& CollisionWorld::Settings() const {
    return parts->settings;
}

void CollisionWorld::SetLayers(LayerMatrix matrix) {
    // All colliders are checked before anything is changed, so a refused matrix leaves the world
    // as it was. A matrix of 8 layers covers 0 to 7; a collider on layer 8 makes it throw.
    for (const ColliderSlot& c : parts->slots.colliders)
        if (c.alive && c.layer >= matrix.LayerCount())
            throw std::invalid_argument(fmt::format(
                "collision world: a collider is on layer {}, which the new matrix lacks", c.layer));
    parts->layers = std::move(matrix);
    parts->pairs.SetLayers(parts->layers);
    // Who may meet whom has changed for everyone.
    parts->broadPhase.StaticsChanged();
    // Makes the next Step search again for every mover instead of only the changed ones.
    pairsStale = true;
}

// ---------------------------------------------------------------------------------------------------
// Changes that the broad phase and the pairs follow

void CollisionWorld::ColliderChanged(uint32_t slot, bool poseOnly) {
    // The common path of collider changes. `poseOnly` is the caller's word that only the place,
    // turn or scale changed, which lets a collider that was and remains a mover take the lighter
    // ColliderPosed.
    CollisionSlots& s = parts->slots;
    ColliderSlot& c = s.colliders[slot];
    // Placed first, because the role depends on whether the placed shape is degenerate.
    s.Place(c);
    bool mover = s.RoleOf(slot) == CollisionSlots::kRoleMover;
    // Disabling a collider on a dynamic body, for example, takes its role from mover to none, so
    // the broad phase is told that its registration must change.
    bool moverChanged = mover != c.mover;
    c.mover = mover;
    if (poseOnly && mover && !moverChanged)
        parts->broadPhase.ColliderPosed(slot);
    else
        parts->broadPhase.ColliderChanged(slot, moverChanged);
}

void CollisionWorld::BodyMoved(uint32_t body, bool poseOnly) {
    const CollisionSlots& s = parts->slots;
    for (uint32_t slot = s.bodies[body].firstCollider; slot != kNone; slot = s.colliders[slot].nextInBody)
        ColliderChanged(slot, poseOnly);
}

// Enemies turn to face where they go every frame: a round collider on its body's axis comes out of the
// turn exactly where it was and keeps its pairs and registration as they are, without being placed
// again. Others are placed with the new turn and follow up only if they moved.
void CollisionWorld::BodyTurned(uint32_t body) {
    // The comparison is exact, without a tolerance. A round shape is the same whatever its turn; a
    // box must also match in half extents, cosine and sine.
    auto same = [](const WorldShape& p, const WorldShape& q) {
        bool shape = p.kind == q.kind && p.degenerate == q.degenerate && p.x == q.x && p.z == q.z &&
                     p.y0 == q.y0 && p.y1 == q.y1 && p.radius == q.radius;
        return shape && (p.IsRound() || (p.hx == q.hx && p.hz == q.hz && p.c == q.c && p.s == q.s));
    };
    CollisionSlots& s = parts->slots;
    for (uint32_t slot = s.bodies[body].firstCollider; slot != kNone; slot = s.colliders[slot].nextInBody) {
        ColliderSlot& c = s.colliders[slot];
        if (CollisionSlots::TurnLeavesInPlace(c)) continue;
        // A copy, since Place overwrites `world`. A capsule posed at (0, 0, 1) goes from one unit
        // along z to one along x when its body turns from 0 to 90 degrees, and so is reported.
        WorldShape before = c.world;
        s.Place(c);
        if (!same(before, c.world)) ColliderChanged(slot, true);
    }
}

uint32_t CollisionWorld::NewColliderSlot() {
    bool grown = false;
    uint32_t index = parts->slots.NewCollider(grown);
    // The broad phase and the pair cache keep their own data by slot; without this a new slot
    // would have none there.
    if (grown) {
        parts->broadPhase.AddSlot();
        parts->pairs.AddSlot();
    }
    return index;
}

// ---------------------------------------------------------------------------------------------------
// Bodies

bool CollisionWorld::IsValid(BodyId id) const {
    return parts->slots.IsValid(id);
}

BodyId CollisionWorld::CreateBody(const BodyDesc& desc) {
    // Only dynamic bodies need a mass. Others may come with 0 and get 1, so that a later change to
    // dynamic has something to divide by.
    if (desc.kind == BodyKind::Dynamic && !(desc.mass > 0))
        throw std::invalid_argument(
            fmt::format("collision world: a dynamic body needs a positive mass, not {}", desc.mass));
    uint32_t index = parts->slots.NewBody();
    BodySlot& b = parts->slots.bodies[index];
    b.kind = desc.kind;
    b.mass = desc.mass > 0 ? desc.mass : 1;
    // An inverse mass of 0 stands for a body that impulses cannot move; a dynamic body of mass 4
    // gets 0.25.
    b.invMass = desc.kind == BodyKind::Dynamic ? 1.0f / b.mass : 0.0f;
    // The sweep starts at the body's own place, so the first step does not see a journey from the
    // origin.
    b.position = b.sweepStart = desc.position;
    b.velocity = desc.kind == BodyKind::Static ? Vector3{} : desc.velocity;
    b.yaw = desc.yaw;
    ShapeGeometry::YawCosSin(desc.yaw, b.c, b.s);
    b.continuous = desc.continuous;
    b.userData = desc.userData;
    b.userTag = desc.userTag;
    parts->solver.BodySetChanged();
    return {index, b.generation};
}

// The colliders outlive their body: they stay where they are in the world, without a body. A dead
// id answers false instead of throwing.
bool CollisionWorld::DestroyBody(BodyId id) {
    if (!IsValid(id)) return false;
    CollisionSlots& s = parts->slots;
    BodySlot& b = s.bodies[id.index];
    // Detaching removes the head, so the loop ends when the list is empty.
    while (b.firstCollider != kNone) {
        uint32_t slot = b.firstCollider;
        // Keep the collider where it is, now as a static one.
        s.KeepInWorld(s.colliders[slot]);
        s.DetachFromBody(slot);
        // After the detach, so that the collider is placed and given its role without the body.
        ColliderChanged(slot);
    }
    parts->broadPhase.StaticsChanged();
    parts->solver.BodySetChanged();
    // Last, when no collider names the slot any more and it can be reused.
    s.FreeBody(id.index);
    return true;
}

BodyKind CollisionWorld::GetBodyKind(BodyId id) const {
    return parts->slots.Body(id).kind;
}

void CollisionWorld::SetBodyKind(BodyId id, BodyKind kind) {
    BodySlot& b = parts->slots.Body(id);
    if (kind == BodyKind::Dynamic && !(b.mass > 0)) b.mass = 1;
    // True only when one side of the change is static: static to kinematic counts, kinematic to
    // dynamic does not.
    bool staticChange = (b.kind == BodyKind::Static) != (kind == BodyKind::Static);
    bool changed = b.kind != kind;
    b.kind = kind;
    b.invMass = kind == BodyKind::Dynamic ? 1.0f / b.mass : 0.0f;
    // A static body holds no velocity, so one that later becomes movable starts from rest.
    if (kind == BodyKind::Static) b.velocity = {};
    if (staticChange) {
        parts->broadPhase.StaticsChanged();
        parts->solver.BodySetChanged();
    }
    // Which pairs may meet, and which bodies a contact moves, depend on the kind.
    if (changed) BodyMoved(id.index, false);
}

float CollisionWorld::GetBodyMass(BodyId id) const {
    return parts->slots.Body(id).mass;
}

void CollisionWorld::SetBodyMass(BodyId id, float mass) {
    if (!(mass > 0))
        throw std::invalid_argument(
            fmt::format("collision world: a body mass must be positive, not {}", mass));
    BodySlot& b = parts->slots.Body(id);
    // The mass is kept for every kind, though only a dynamic body has a nonzero inverse. A
    // kinematic body given mass 4 gets 0.25 when SetBodyKind makes it dynamic.
    b.mass = mass;
    b.invMass = b.kind == BodyKind::Dynamic ? 1.0f / mass : 0.0f;
}

void CollisionWorld::SetBodyPosition(BodyId id, Vector3 position) {
    BodySlot& b = parts->slots.Body(id);
    // A teleport: the sweep starts over at the new place, so the gap does not count as travelled.
    // MoveBodyPosition is the call for a move that does count.
    b.position = b.sweepStart = position;
    BodyMoved(id.index, true);
}

void CollisionWorld::MoveBodyPosition(BodyId id, Vector3 position) {
    BodySlot& b = parts->slots.Body(id);
    // `sweepStart` is left behind on purpose, so the next Step can take the way from there into
    // account; FinishStep then brings it up.
    b.position = position;
    // The flag keeps a body to one entry, however many times it is moved between two steps.
    if (!b.sweepListed) {
        b.sweepListed = true;
        parts->sweepMoved.push_back(id.index);
    }
    BodyMoved(id.index, true);
}

float CollisionWorld::GetBodyYaw(BodyId id) const {
    return parts->slots.Body(id).yaw;
}

void CollisionWorld::SetBodyYaw(BodyId id, float yawDegrees) {
    BodySlot& b = parts->slots.Body(id);
    // The same yaw leaves the colliders untouched.
    if (b.yaw == yawDegrees) return;
    // The new yaw must be stored before BodyTurned, whose placements bring the cosine and sine up
    // to date.
    parts->slots.Turn(b, yawDegrees);
    BodyTurned(id.index);
}

void CollisionWorld::AddVelocityChange(BodyId id, Vector3 delta) {
    BodySlot& b = parts->slots.Body(id);
    // Static and kinematic bodies ignore the change, but a dead id still throws.
    if (b.kind == BodyKind::Dynamic) b.velocity += delta;
}

void CollisionWorld::AddImpulse(BodyId id, Vector3 impulse) {
    BodySlot& b = parts->slots.Body(id);
    // An impulse of (6, 0, 0) on a mass of 3 adds (2, 0, 0) to the velocity, where
    // AddVelocityChange would add all 6.
    if (b.kind == BodyKind::Dynamic) b.velocity += impulse * b.invMass;
}

bool CollisionWorld::IsContinuous(BodyId id) const {
    return parts->slots.Body(id).continuous;
}
void CollisionWorld::SetContinuous(BodyId id, bool continuous) {
    parts->slots.Body(id).continuous = continuous;
}
void* CollisionWorld::GetBodyUserData(BodyId id) const {
    return parts->slots.Body(id).userData;
}
uint32_t CollisionWorld::GetBodyUserTag(BodyId id) const {
    return parts->slots.Body(id).userTag;
}

// ---------------------------------------------------------------------------------------------------
// Colliders

bool CollisionWorld::IsValid(ColliderId id) const {
    return parts->slots.IsValid(id);
}

ColliderId CollisionWorld::CreateCollider(const ColliderDesc& desc) {
    // The layer and the body are both checked before a slot is taken, so a throw leaves no
    // half-made collider behind.
    if (desc.layer < 0 || desc.layer >= parts->layers.LayerCount())
        throw std::invalid_argument(
            fmt::format("collision world: collider layer {} does not exist", desc.layer));
    if (!desc.body.IsNull()) parts->slots.Body(desc.body); // throws on a dead body
    uint32_t index = NewColliderSlot();
    // Taken after NewColliderSlot, which may have moved the array.
    ColliderSlot& c = parts->slots.colliders[index];
    c.enabled = desc.enabled;
    c.isTrigger = desc.isTrigger;
    c.report = desc.reportContacts;
    c.layer = static_cast<uint8_t>(desc.layer);
    c.shape = desc.shape;
    c.pose = desc.pose;
    ShapeGeometry::YawCosSin(desc.pose.yaw, c.c, c.s);
    c.userData = desc.userData;
    c.userTag = desc.userTag;
    // Attached before ColliderChanged, because both the placement and the role depend on the body.
    if (!desc.body.IsNull()) parts->slots.AttachToBody(index, desc.body.index);
    ColliderChanged(index);
    return {index, c.generation};
}

bool CollisionWorld::DestroyCollider(ColliderId id) {
    if (!IsValid(id)) return false;
    CollisionSlots& s = parts->slots;
    // Asked before the detach: afterwards the collider has no body and would count as static in
    // any case.
    bool wasStatic = s.IsStatic(s.colliders[id.index]);
    // Contacts end while the slot still holds its generation and user data, which the exit events
    // copy.
    parts->pairs.EndContacts(id.index, events);
    s.DetachFromBody(id.index);
    ColliderSlot& c = s.colliders[id.index];
    bool wasMover = c.mover;
    c.mover = false;
    s.FreeCollider(id.index);
    // `wasMover` was saved because the flag is already cleared, and it decides whether the moving
    // side of the broad phase must forget the slot.
    if (wasMover) parts->broadPhase.MoverGone(id.index);
    if (wasStatic) parts->broadPhase.StaticsChanged();
    return true;
}

bool CollisionWorld::IsColliderEnabled(ColliderId id) const {
    return parts->slots.Collider(id).enabled;
}

void CollisionWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderSlot& c = parts->slots.Collider(id);
    if (c.enabled == enabled) return;
    // Ended here and not at the next step, while the collider is still enabled. Enabling needs
    // nothing of the kind, as new pairs are found by the search.
    if (!enabled) parts->pairs.EndContacts(id.index, events);
    c.enabled = enabled;
    ColliderChanged(id.index);
}

bool CollisionWorld::IsTrigger(ColliderId id) const {
    return parts->slots.Collider(id).isTrigger;
}

void CollisionWorld::SetTrigger(ColliderId id, bool isTrigger) {
    ColliderSlot& c = parts->slots.Collider(id);
    if (c.isTrigger == isTrigger) return;
    c.isTrigger = isTrigger;
    ColliderChanged(id.index);
}

int CollisionWorld::GetColliderLayer(ColliderId id) const {
    return parts->slots.Collider(id).layer;
}

void CollisionWorld::SetColliderLayer(ColliderId id, int layer) {
    ColliderSlot& c = parts->slots.Collider(id);
    // Checked before the cast to eight bits below, which would turn 256 into layer 0.
    if (layer < 0 || layer >= parts->layers.LayerCount())
        throw std::invalid_argument(fmt::format("collision world: collider layer {} does not exist", layer));
    if (c.layer == layer) return;
    c.layer = static_cast<uint8_t>(layer);
    ColliderChanged(id.index);
}

bool CollisionWorld::ReportsContacts(ColliderId id) const {
    return parts->slots.Collider(id).report;
}

void CollisionWorld::SetReportsContacts(ColliderId id, bool report) {
    ColliderSlot& c = parts->slots.Collider(id);
    if (c.report == report) return;
    c.report = report;
    // Reporting affects neither the place nor the registration, so only the pair cache hears of
    // it.
    parts->pairs.ReportChanged(id.index);
}

const ColliderShape& CollisionWorld::GetColliderShape(ColliderId id) const {
    // The reference points into the slot array: creating a collider may move the array, so copy
    // the shape if it is to be kept.
    return parts->slots.Collider(id).shape;
}

void CollisionWorld::SetColliderShape(ColliderId id, const ColliderShape& shape) {
    parts->slots.Collider(id).shape = shape;
    ColliderChanged(id.index);
}

const ColliderPose& CollisionWorld::GetColliderPose(ColliderId id) const {
    return parts->slots.Collider(id).pose;
}

void CollisionWorld::SetColliderPose(ColliderId id, const ColliderPose& pose) {
    ColliderSlot& c = parts->slots.Collider(id);
    c.pose = pose;
    // The stored cosine and sine belong to the pose's yaw, and Place reads them without checking,
    // so they must follow before ColliderChanged.
    ShapeGeometry::YawCosSin(pose.yaw, c.c, c.s);
    // If the new scale makes the shape degenerate, the role changes, and ColliderChanged takes its
    // full path in spite of `true`.
    ColliderChanged(id.index, true);
}

BodyId CollisionWorld::GetColliderBody(ColliderId id) const {
    const ColliderSlot& c = parts->slots.Collider(id);
    // A collider without a body gives the null id, with generation 0.
    if (c.body == kNone) return {};
    return {c.body, parts->slots.bodies[c.body].generation};
}

void CollisionWorld::SetColliderBody(ColliderId id, BodyId body) {
    CollisionSlots& s = parts->slots;
    ColliderSlot& c = s.Collider(id);
    // Called only for its throw on a dead id, before anything changes.
    if (!body.IsNull()) s.Body(body);
    uint32_t target = body.IsNull() ? kNone : body.index;
    if (c.body == target) return;
    // Asked before the links change, since IsStatic looks at the present body.
    bool wasStatic = s.IsStatic(c);
    // Only leaving for no body keeps the place. A pose of (0, 1, 0) on a body at (5, 0, 0) becomes
    // (5, 1, 0) in the world; given straight to a body at (20, 0, 0), the same pose puts the
    // collider at (20, 1, 0).
    if (c.body != kNone && target == kNone) s.KeepInWorld(c); // stays where it is in the world
    s.DetachFromBody(id.index);
    if (target != kNone) s.AttachToBody(id.index, target);
    if (wasStatic)
        parts->broadPhase.StaticsChanged(); // leaves the static grid (ColliderChanged sees the other way)
    ColliderChanged(id.index);
}

void* CollisionWorld::GetColliderUserData(ColliderId id) const {
    return parts->slots.Collider(id).userData;
}
uint32_t CollisionWorld::GetColliderUserTag(ColliderId id) const {
    return parts->slots.Collider(id).userTag;
}

void CollisionWorld::SetColliderUser(ColliderId id, void* userData, uint32_t userTag) {
    ColliderSlot& c = parts->slots.Collider(id);
    // Events already raised keep the old values, which were copied into them.
    c.userData = userData;
    c.userTag = userTag;
}

const WorldShape& CollisionWorld::GetWorldShape(ColliderId id) const {
    return parts->slots.Collider(id).world;
}

// ---------------------------------------------------------------------------------------------------
// Step

void CollisionWorld::Step(float dt) {
    // NaN is refused along with zero and negative times.
    if (!(dt > 0)) throw std::invalid_argument(fmt::format("collision world: Step needs dt > 0, not {}", dt));
    Parts& p = *parts;
    // The order matters from here on: the statics and the swept movers are in place before the
    // pairs are searched, and the pairs before the solver's rows are built from them.
    p.broadPhase.PrepareStatics();
    p.solver.GatherBodies(dt);
    p.broadPhase.SweepMovers(dt, p.solver);
    p.broadPhase.UpdateMovingGrid();
    // After SetLayers any pair may have become allowed or forbidden, so every mover is queued once
    // and the flag is cleared.
    if (pairsStale) {
        p.broadPhase.SearchAllMovers();
        pairsStale = false;
    }
    // Kept in a local because `stats` is reset before the count can be stored.
    int searches = p.pairs.Search();
    p.pairs.CollectReportChanges();
    stats = {};
    p.solver.StartRows(dt, p.pairs);
    p.pairs.StartTriggers();
    ContactSolver::Touches touches = p.solver.Solve(dt);
    stats.contacts = touches.solved;
    stats.touching = touches.touching;
    // Fills in part of `stats` as well, so it must come after the reset above.
    FinishStep(dt);
    stats.pairSearches = searches;
    stats.pairs = p.pairs.Count();
}

// Carries the solver's result back into the slots, then tests triggers, raises events and restarts
// the sweeps, in that order.
void CollisionWorld::FinishStep(float dt) {
    Parts& p = *parts;
    CollisionSlots& s = p.slots;
    // Bodies take their new places, and their colliders follow; those that left their registration are
    // checked one by one by queries until the next rebuild. Without a continuous body nothing reads
    // where a body set off, and its sweep starts over right here.
    bool sweeps = p.solver.AnyContinuous();
    for (uint32_t slot : p.solver.MovingBodies()) {
        BodySlot& b = s.bodies[slot];
        // The solver's index is one above the slot: the body in slot 4 is read at 5.
        uint32_t i = slot + 1;
        ContactSolver::V2 at = p.solver.Position(i);
        // The solver works on the ground plane, so only x and z come from it; the height is
        // advanced below from the body's own vertical velocity.
        b.position.x = at.x;
        b.position.z = at.z;
        // Contacts may have changed a dynamic body's velocity. A kinematic one keeps the velocity
        // it was given.
        if (b.kind == BodyKind::Dynamic) {
            ContactSolver::V2 v = p.solver.Velocity(i);
            b.velocity.x = v.x, b.velocity.z = v.z;
        }
        // True for falling as well as rising. A vertical velocity of 3 over a dt of 0.02 lifts the
        // body by 0.06.
        bool rises = b.velocity.y != 0;
        if (rises) b.position.y += b.velocity.y * dt;
        if (!sweeps) b.sweepStart = b.position;
        for (uint32_t c = b.firstCollider; c != kNone;) {
            ColliderSlot& collider = s.colliders[c];
            uint32_t slotOfC = c;
            c = collider.nextInBody;
            // Colliders that are disabled or degenerate are skipped and fall behind the body;
            // ColliderChanged places them afresh when they come back.
            if (!collider.mover) continue;
            // Heights decide which round shapes can touch: a rising body's colliders look again.
            if (rises) p.broadPhase.QueueSearch(slotOfC);
            // Nothing turns in this loop, so the offsets from the last Place still hold. The move
            // comes before FollowBody, which has to see the new place.
            s.MoveWithBody(collider);
            p.broadPhase.FollowBody(slotOfC);
        }
    }
    stats.movingColliders = static_cast<int>(p.broadPhase.MovingSlots().size());
    // After all bodies have moved, so that triggers are tested where the step leaves the
    // colliders.
    stats.triggerPairs = p.pairs.TouchTriggers();

    p.pairs.RaiseEvents(events);

    // With a continuous body about, the starting points were held back during the loop and the
    // trigger test, and are brought up only now.
    if (sweeps)
        for (uint32_t slot : p.solver.MovingBodies())
            s.bodies[slot].sweepStart = s.bodies[slot].position;
    for (uint32_t slot : p.sweepMoved) {
        BodySlot& b = s.bodies[slot];
        b.sweepListed = false;
        // A body may have been destroyed after it was listed, so its slot is checked before it is
        // used.
        if (b.alive) b.sweepStart = b.position;
    }
    p.sweepMoved.clear();
}

// ---------------------------------------------------------------------------------------------------
// Queries

int CollisionWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                  ColliderId* results, int capacity) const {
    // Gives the number of ids written, at most `capacity`, in slot order. No Step is needed
    // between a change and a query.
    return parts->queries.OverlapSphere(center, radius, layerMask, triggers, results, capacity);
}

int CollisionWorld::OverlapCollider(ColliderId self, uint32_t layerMask, QueryTriggers triggers,
                                    ColliderId* results, int capacity) const {
    return parts->queries.OverlapCollider(self, layerMask, triggers, results, capacity);
}

bool CollisionWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers, CastHit& hit) const {
    return parts->queries.Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

bool CollisionWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                uint32_t layerMask, QueryTriggers triggers, CastHit& hit) const {
    return parts->queries.SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, hit);
}

} // namespace Engine
