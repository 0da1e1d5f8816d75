#pragma once
// The collision world of the game: bodies and colliders on flat ground, stepped at a fixed rate.
// It knows nothing of the scene; the scene glue pushes transforms in, reads body poses back after each
// Step and turns the drained contact events into component callbacks. Uses only engine/math.
//
// What it does and does not do, on purpose:
// - Bodies are static, kinematic or dynamic; there is no gravity and no angular motion (the yaw is
//   set by script). Kinematic and dynamic bodies move with their velocity in Step; contacts push
//   dynamic bodies apart on the ground plane (x, z) only, in proportion to their inverse masses.
// - Colliders are spheres, upright capsules and boxes turned about the vertical axis. Overlaps, ray
//   and sphere casts are exact in three dimensions.
// - A pair of colliders interacts when their layers touch in the layer matrix, they belong to
//   different bodies and at least one of them is on a kinematic or dynamic body. A pair with a trigger
//   raises trigger events and is never pushed apart; a pair of solid colliders needs at least one
//   dynamic body, is pushed apart and raises collision events. Events are raised only for pairs with
//   at least one collider that reports contacts (ColliderDesc::reportContacts).
// - Every order is the order of ids (slot indices) and of calls: equal inputs give equal results.
// - Pairs are kept from step to step. Each moving collider is registered with bounds a margin wider
//   than it needs (MovingGrid; statics in their own SpatialGrid), and its pairs are looked for again
//   only when it leaves them or is changed by script; a crowd that packs and jostles finds almost no
//   pairs anew. Solid pairs are rows of the solver (ContactRows), kept with their impulse, in colours
//   solved four rows at a time. Events come out in collider pair order.
#include "engine/physics/CollisionTypes.h"
#include "engine/physics/ContactRows.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/MovingGrid.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/physics/SpatialGrid.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

struct CollisionWorldSettings {
    float cellSize = 1.0f;       // broad phase cell edge; about the diameter of the common body
    int velocityIterations = 4;  // passes that stop bodies moving into each other and push overlaps out
    int relaxIterations = 2;     // passes after moving that take the push speed back out
    float contactOffset = 0.01f; // solid colliders this close still count as touching
    float contactHertz = 60;     // stiffness of the spring pushing overlaps out
    float contactDampingRatio = 10;
    float maxPushSpeed = 3; // fastest speed at which an overlap is pushed out
    // How far beyond the bounds it needs for a step a moving collider is registered in the broad
    // phase: it may stray this far before its pairs are looked for again.
    float broadPhaseMargin = 0.2f;
};

struct BodyDesc {
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1; // dynamic bodies only; must be positive
    Vector3 position;
    float yaw = 0; // degrees
    Vector3 velocity;
    // Sweeps the body's round colliders along each step's path so that a fast body raises trigger
    // events with what it crossed between two steps.
    bool continuous = false;
    void* userData = nullptr;
    uint32_t userTag = 0;
};

struct ColliderDesc {
    ColliderShape shape;
    ColliderPose pose; // relative to `body` when set, in the world otherwise
    BodyId body;       // null: a static collider
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    // Whether anyone listens to this collider's contacts. A pair raises events when either side
    // reports; a crowd of colliders nobody listens to costs no events.
    bool reportContacts = true;
    void* userData = nullptr;
    uint32_t userTag = 0;
};

struct CollisionStepStats {
    int movingColliders = 0; // colliders on kinematic and dynamic bodies
    int contacts = 0;        // solid pairs considered by the solver
    int touching = 0;        // solid pairs touching at the end of the step
    int triggerPairs = 0;    // trigger pairs examined
    int pairs = 0;           // pairs the broad phase keeps (solid and trigger)
    int pairSearches = 0;    // colliders that looked for their pairs anew
};

class CollisionWorld {
public:
    explicit CollisionWorld(LayerMatrix layers = {}, CollisionWorldSettings settings = {});

    const LayerMatrix& Layers() const { return layers; }
    // Replaces the layer matrix; pairs that stop touching end at the next Step (exit raised).
    void SetLayers(LayerMatrix matrix);
    const CollisionWorldSettings& Settings() const { return settings; }

    // Bodies. Operations on an id that names no live body throw std::invalid_argument, except
    // IsValid and DestroyBody (which answers false).
    BodyId CreateBody(const BodyDesc& desc);
    // The body's colliders stay where they are, as static colliders.
    bool DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    BodyKind GetBodyKind(BodyId id) const;
    void SetBodyKind(BodyId id, BodyKind kind); // a static body loses its velocity
    float GetBodyMass(BodyId id) const;
    void SetBodyMass(BodyId id, float mass);
    Vector3 GetBodyPosition(BodyId id) const;
    // Puts the body somewhere at once (a teleport: no sweep from where it was).
    void SetBodyPosition(BodyId id, Vector3 position);
    // Moves the body by script; a continuous body's next Step sweeps from its previous step's position.
    void MoveBodyPosition(BodyId id, Vector3 position);
    float GetBodyYaw(BodyId id) const;
    void SetBodyYaw(BodyId id, float yawDegrees);
    Vector3 GetBodyVelocity(BodyId id) const;
    void SetBodyVelocity(BodyId id, Vector3 velocity); // ignored on static bodies
    // Changes the velocity by `delta` whatever the mass (dynamic bodies only).
    void AddVelocityChange(BodyId id, Vector3 delta);
    // Changes the velocity by impulse / mass (dynamic bodies only).
    void AddImpulse(BodyId id, Vector3 impulse);
    bool IsContinuous(BodyId id) const;
    void SetContinuous(BodyId id, bool continuous);
    void* GetBodyUserData(BodyId id) const;
    uint32_t GetBodyUserTag(BodyId id) const;

    // Colliders, with the same rule for dead ids.
    ColliderId CreateCollider(const ColliderDesc& desc);
    // Ends the collider's contacts at once (exit events queued) and frees its id.
    bool DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    bool IsColliderEnabled(ColliderId id) const;
    // Disabling ends the collider's contacts at once (exit events queued).
    void SetColliderEnabled(ColliderId id, bool enabled);
    bool IsTrigger(ColliderId id) const;
    // Takes effect at the next Step: a trigger contact that becomes solid exits and enters again as a
    // collision, and the other way round.
    void SetTrigger(ColliderId id, bool isTrigger);
    int GetColliderLayer(ColliderId id) const;
    void SetColliderLayer(ColliderId id, int layer); // pairs that stop touching exit at the next Step
    bool ReportsContacts(ColliderId id) const;
    // Takes effect at the next Step: a pair in contact that starts reporting continues with stays.
    void SetReportsContacts(ColliderId id, bool report);
    const ColliderShape& GetColliderShape(ColliderId id) const;
    void SetColliderShape(ColliderId id, const ColliderShape& shape);
    const ColliderPose& GetColliderPose(ColliderId id) const;
    void SetColliderPose(ColliderId id, const ColliderPose& pose);
    BodyId GetColliderBody(ColliderId id) const;
    // Attaches the collider to a body (its pose is then relative to the body) or, with a null id,
    // leaves it static where it is.
    void SetColliderBody(ColliderId id, BodyId body);
    void* GetColliderUserData(ColliderId id) const;
    uint32_t GetColliderUserTag(ColliderId id) const;
    void SetColliderUser(ColliderId id, void* userData, uint32_t userTag);
    // The collider's shape as placed in the world now.
    const ShapeGeometry::WorldShape& GetWorldShape(ColliderId id) const;

    // Advances the world by dt seconds (dt > 0): velocities move bodies, contacts push dynamic bodies
    // apart, then contact events are appended to Events().
    void Step(float dt);
    const CollisionStepStats& LastStepStats() const { return stats; }

    // Contact events since they were last cleared: those of each Step, plus the exits raised by
    // disabling or destroying a collider in between.
    const std::vector<ContactEvent>& Events() const { return events; }
    void ClearEvents() { events.clear(); }
    // Calls f(const ContactEvent&) for every queued event, then clears them. Callbacks may change the
    // world; exits they cause are delivered in the same drain.
    template <typename F>
    void DrainEvents(F&& f) {
        for (size_t i = 0; i < events.size(); ++i) {
            ContactEvent e = events[i];
            f(e);
        }
        events.clear();
    }

    // Queries, on the world as it is now (poses set since the last Step included). They allocate
    // nothing. OverlapSphere writes up to `capacity` colliders touching the sphere, in id order, and
    // returns how many it wrote.
    int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                      ColliderId* results, int capacity) const;
    // The nearest collider along the ray; a collider containing the origin is not reported.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, CastHit& hit) const;
    // The first collider touched by a sphere moving from `origin` along `direction`; one that the
    // sphere already touches at the origin is reported at distance 0.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                    QueryTriggers triggers, CastHit& hit) const;

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct BodySlot {
        uint32_t generation = 0;
        bool alive = false;
        bool continuous = false;
        bool sweepListed = false; // in sweepMoved
        BodyKind kind = BodyKind::Dynamic;
        float mass = 1, invMass = 1;
        Vector3 position, sweepStart, velocity;
        float yaw = 0, c = 1, s = 0;
        void* userData = nullptr;
        uint32_t userTag = 0;
        uint32_t firstCollider = kNone;
        uint32_t nextFree = kNone;
    };
    struct ColliderSlot {
        uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        bool isTrigger = false;
        bool report = true;
        bool mover = false; // live and on a kinematic or dynamic body: in movingSlots
        uint8_t layer = 0;
        ColliderShape shape;
        ColliderPose pose;
        float c = 1, s = 0; // of pose.yaw
        uint32_t body = kNone;
        uint32_t prevInBody = kNone, nextInBody = kNone;
        uint32_t firstPair = kNone; // link (pair * 2 + side) of its first pair
        void* userData = nullptr;
        uint32_t userTag = 0;
        ShapeGeometry::WorldShape world;
        // The parts of `world` that do not depend on its body's position, as PlaceCollider last found
        // them, so that a body moved by a step moves its colliders with the same arithmetic.
        struct Offsets {
            float bx0, bx1, bz0, bz1, by; // the pose turned with the body
            float sx0, sx1, sz0, sz1, sy; // the shape's centre turned with the collider and scaled
            float down, up;               // below and above the centre
            float ex, ez;                 // half extents of the bounds
        } offsets{};
        uint32_t nextFree = kNone;
    };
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
    struct OverflowItem {
        float minX, minZ, maxX, maxZ;
        uint32_t slot;
    };
    // One side of a pair as looking for pairs reads it (from its Mover, or a static collider's slot).
    struct Side {
        uint32_t solver; // solver index
        uint32_t body;   // body slot, or kNone
        uint8_t layer;
        bool moves, trigger, dynamic, round;
        float x, z, y0, y1, radius;
        float fatX, fatZ, fatRadius; // the circle it is registered with (a static one: its own)
    };
    // A static collider as registered in the static grid.
    struct Proxy {
        float minX, minZ, maxX, maxZ;
        uint32_t collider;
        uint32_t generation;
    };
    enum PairFlags : uint8_t {
        kPairTrigger = 1,
        kPairReport = 2, // raises events
        // Trigger pairs only (a solid pair's state is its row's):
        kPairActive = 4, // bounds overlap this step
        kPairTouching = 8,
        kPairWasActive = 16,
        kPairWasTouching = 32,
    };
    // Two colliders whose registered bounds overlap and that may interact. col[0] moves; col[1] is the
    // other moving collider of higher slot, or a static one. Kept until their bounds part or either
    // changes so that they no longer interact; every pair has a moving collider.
    struct Pair {
        uint32_t col[2];
        uint32_t next[2], prev[2]; // in the pair lists of col[0] and col[1] (links: pair * 2 + side)
        ContactRows::Ref row;      // solid pairs
        uint32_t trigger;          // trigger pairs: index in triggerPairs
        uint32_t reported;         // solid pairs: index in reportedPairs, or kNone
        uint8_t flags;
        bool live;
        uint32_t nextFree;
    };
    struct V2 {
        float x, z;
    };
    // An event of this step waiting to be put in collider pair order.
    struct PendingEvent {
        uint64_t key;
        uint32_t a, b;
        float nx, nz;
        ContactEventType type;
    };

    BodySlot& Body(BodyId id) {
        return const_cast<BodySlot&>(static_cast<const CollisionWorld*>(this)->Body(id));
    }
    const BodySlot& Body(BodyId id) const;
    [[noreturn]] void ThrowDeadBody(BodyId id) const;
    ColliderSlot& Collider(ColliderId id);
    const ColliderSlot& Collider(ColliderId id) const;
    ColliderId IdOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }

    bool IsStaticSlot(const ColliderSlot& c) const;
    bool IsLive(const ColliderSlot& c) const { return c.alive && c.enabled && !c.world.degenerate; }
    bool IsDynamicSlot(const ColliderSlot& c) const {
        return c.body != kNone && bodies[c.body].kind == BodyKind::Dynamic;
    }
    void PlaceCollider(ColliderSlot& c);
    void MoveWithBody(ColliderSlot& c);
    void ColliderChanged(uint32_t slot);
    void QueueRepair(uint32_t slot) const;
    void MarkQueryDirty(uint32_t slot) const;
    void BodyMoved(BodySlot& b);
    void BodyTurned(BodySlot& b);
    void AttachToBody(uint32_t slot, uint32_t body);
    void DetachFromBody(uint32_t slot);
    void EndContacts(uint32_t slot);
    void PushEvent(ContactEventType type, uint32_t colA, uint32_t colB, float nx, float nz);

    // Pairs.
    bool PairTouching(const Pair& p) const;
    uint32_t CreatePair(uint32_t a, uint32_t b, bool trigger, bool report, const Side& sa, const Side& sb);
    void RemovePair(uint32_t id, bool raiseExit);
    void LinkPair(uint32_t id, int side);
    void UnlinkPair(uint32_t id, int side);
    void SetReported(uint32_t id, bool report);
    void RefreshRow(uint32_t id, const Side& sa, const Side& sb);

    // Step.
    void RebuildStaticGrid() const;
    void RefreshMovingSet() const;
    void RebuildMovingGrid() const;
    void UpdateMovingGrid();
    template <typename F>
    void VisitMoving(float minX, float minZ, float maxX, float maxZ, F&& f) const;
    void RegisterQueryDirty() const;
    // What one step may take of a moving collider's registration. Round ones: three circles (where it
    // is, where it goes, where its sweep began) it must keep inside; boxes: how far around their bounds.
    struct StepNeed {
        float x[3], z[3], r[3];
        float grow;
        bool fast; // it moves further in a step than the margin: no margin helps it
    };
    StepNeed StillNeed(const Mover& m) const;
    void TakeShape(Mover& m, const ColliderSlot& c) const;
    void Register(Mover& m, const StepNeed& need) const;
    static bool Registered(const Mover& m, const StepNeed& need);
    void Unregister(uint32_t slot);
    Side SideOf(uint32_t slot) const;
    void GatherBodies(float dt);
    void SweepMovers(float dt);
    int RepairPairs(); // how many colliders looked for their pairs
    void RepairMover(uint32_t slot);
    void RepairStatic(uint32_t slot);
    void MarkPartners(uint32_t slot, bool skipSettled);
    void DropUnmetPartners(uint32_t slot);
    void ConsiderPair(uint32_t self, uint32_t partner);
    void FlipPair(uint32_t id);
    void CollectReportChanges();
    // What a row's velocity pass needs for this step besides the row itself.
    struct RowTerms {
        float invDt, biasRate, massScale, impulseScale, maxPush, offset;
    };
    static RowTerms TermsFor(const CollisionWorldSettings& s, float dt);
    static void SetRow(ContactRows::Block& blk, int lane, bool near, float nx, float nz, float separation,
                       float ma, float mb, const RowTerms& t);
    void NarrowLane(ContactRows::Block& blk, ContactRows::BlockInfo& info, int lane, const RowTerms& terms);
    void StartRows(float dt);
    void TouchBlock(ContactRows::Block& blk, ContactRows::BlockInfo& info, int& solved, int& touching) const;
    void Solve(float dt);
    void FinishStep(float dt);
    void RaiseEvents();
    bool SweptTouch(uint32_t colA, uint32_t colB) const;

    template <typename F>
    void VisitStatics(float minX, float minZ, float maxX, float maxZ, F&& f) const;
    template <typename F>
    void VisitCandidates(float minX, float minZ, float maxX, float maxZ, F&& f) const;
    template <typename F>
    void VisitAlongSegment(Vector3 from, Vector3 to, float radius, F&& f) const;
    bool AcceptsQuery(const ColliderSlot& c, uint32_t layerMask, QueryTriggers triggers) const;
    bool CastQuery(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, bool reportStartInside, CastHit& hit) const;

    void CacheTouchMasks();

    LayerMatrix layers;
    std::array<uint32_t, LayerMatrix::kMaxLayers> touchMasks{}; // of each layer, as the matrix says
    CollisionWorldSettings settings;
    std::vector<BodySlot> bodies;
    std::vector<ColliderSlot> colliders;
    uint32_t freeBody = kNone, freeCollider = kNone;

    // Broad phase. Static colliders change rarely and have their own grid, rebuilt when they change.
    // Moving colliders are registered with their margin. One registered anew within its grid cell is
    // moved there in place; the others wait aside (gridOverflow) until enough have gathered to rebuild the
    // grid. Changed colliders, moving or static, and moving ones that left their registration look for
    // their pairs anew. Queries between steps use both grids,
    // plus the moving colliders that may lie outside their registration (checked one by one until
    // there are enough to register them again).
    mutable SpatialGrid staticGrid;
    mutable MovingGrid movingGrid;
    mutable std::vector<Proxy> staticProxies;
    mutable bool staticDirty = true;
    bool pairsStale = false;           // every moving collider looks for its pairs at the next Step
    mutable bool moverSetDirty = true; // movingSlots needs rebuilding
    mutable bool gridDirty = true;     // the moving grid needs rebuilding
    bool bodySetDirty = true;          // movingBodies needs rebuilding
    // What each collider slot is now, in one byte, so that the slots of either kind are found without
    // reading every collider.
    enum ColliderRole : uint8_t { kRoleNone, kRoleMover, kRoleStatic };
    std::vector<uint8_t> roles;
    mutable std::vector<Mover> movers;              // by collider slot
    mutable std::vector<OverflowItem> gridOverflow; // registered since the moving grid was built, not in it
    mutable std::vector<uint32_t> movingSlots;      // live colliders on moving bodies, in slot order
    mutable std::vector<uint32_t> repairList;       // colliders to look for their pairs anew
    mutable std::vector<uint8_t> repairQueued;      // by collider slot
    mutable std::vector<uint32_t> queryDirty; // moving colliders that may lie outside what the grid holds
    mutable std::vector<uint8_t> queryListed; // by collider slot: in queryDirty (kept when a slot is reused)
    mutable std::vector<uint32_t> queryStamp;
    mutable uint32_t queryCounter = 0;
    std::vector<uint32_t> repairMark;   // by collider slot: the last repair round that looked it over
    std::vector<uint32_t> partnerStamp; // by collider slot, while one collider's pairs are looked over
    std::vector<uint32_t> partnerPair;
    uint32_t repairRound = 0, partnerRound = 0;

    // Pairs, by id; each collider's pairs form a list through the pairs themselves.
    std::vector<Pair> pairs;
    uint32_t freePair = kNone;
    std::vector<uint32_t> triggerPairs;
    std::vector<uint32_t> reportedPairs; // solid pairs that raise events
    std::vector<uint32_t> reportChanged; // colliders whose reporting changed since the last Step
    std::vector<uint8_t> reportQueued;   // by collider slot
    std::vector<uint32_t> pendingReport; // pairs whose reporting changes once this step's exits are out
    ContactRows rows;

    // Solver state, by solver index: body slot + 1 (0 is the immovable stand-in for static colliders).
    std::vector<uint32_t> movingBodies; // slots of the kinematic and dynamic bodies, in slot order
    std::vector<uint32_t> sweepMoved;   // bodies moved by script whose sweep starts over at the next Step
    std::vector<V2> pos, vel, moved;
    std::vector<float> invMass, motionReach; // motionReach: how far the body may move in the step
    std::vector<uint8_t> continuousBody;
    bool anyContinuous = false;

    std::vector<PendingEvent> goneEvents, currentEvents;
    std::vector<ContactEvent> events;
    CollisionStepStats stats;
};

// The per-step calls of every enemy and projectile, inline.
inline const CollisionWorld::BodySlot& CollisionWorld::Body(BodyId id) const {
    if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
        [[unlikely]]
        ThrowDeadBody(id);
    return bodies[id.index];
}

inline Vector3 CollisionWorld::GetBodyPosition(BodyId id) const {
    return Body(id).position;
}

inline Vector3 CollisionWorld::GetBodyVelocity(BodyId id) const {
    return Body(id).velocity;
}

inline void CollisionWorld::SetBodyVelocity(BodyId id, Vector3 velocity) {
    BodySlot& b = Body(id);
    if (b.kind != BodyKind::Static) b.velocity = velocity;
}

} // namespace Engine
