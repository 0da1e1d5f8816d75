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
// - Inside a Step: moving colliders go into a grid of one cell each (MovingGrid), statics into their
//   own (SpatialGrid); contacts come out in collider pair order and meet their previous step's
//   selves by merging; the solver takes them four at a time, four that share no moving body.
#include "engine/physics/CollisionTypes.h"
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
        BodyKind kind = BodyKind::Dynamic;
        float mass = 1, invMass = 1;
        Vector3 position, sweepStart, velocity;
        float yaw = 0, c = 1, s = 0;
        void* userData = nullptr;
        uint32_t userTag = 0;
        uint32_t firstCollider = kNone;
        uint32_t solverIndex = 0;
        uint32_t nextFree = kNone;
    };
    struct ColliderSlot {
        uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        bool isTrigger = false;
        bool report = true;
        mutable bool queryDirty = false; // moved since the moving colliders' grid was built
        uint8_t layer = 0;
        ColliderShape shape;
        ColliderPose pose;
        float c = 1, s = 0; // of pose.yaw
        uint32_t body = kNone;
        uint32_t prevInBody = kNone, nextInBody = kNone;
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
    // A collider taking part in a Step or registered in a grid.
    enum ProxyFlags : uint8_t {
        kProxyTrigger = 1,
        kProxyDynamic = 2,
        kProxyRound = 4,
        kProxyReport = 8,
        kProxyBig = 16, // kept aside by the moving grid
    };
    struct Proxy {
        float minX, minZ, maxX, maxZ; // registered bounds (swept for moving colliders)
        float x, z, y0, y1, radius;   // the placed shape's core (round shapes)
        float reach;                  // how far the collider may travel during the step
        uint32_t collider;
        uint32_t generation;
        uint32_t body;       // body slot, or kNone
        uint32_t solverBody; // index into the solver arrays (0: none)
        uint32_t layerBit;
        uint32_t touchMask;
        uint8_t flags;
    };
    enum ContactFlags : uint8_t {
        kTrigger = 1,
        kRound = 2,
        kTouching = 4,
        kEnded = 8,    // its collider was disabled or destroyed (exit already raised)
        kCarried = 16, // matched by a contact of the next Step
        kReport = 32,  // raises events
    };
    struct Contact {
        uint32_t colA, colB;
        uint32_t bodyA, bodyB; // solver indices (0: no moving body)
        uint32_t previous;     // matching contact of the previous Step, during a Step
        float nx, nz;
        float separation;        // at the start of the step
        float base;              // solid, not round: separation = base + n · (pB − pA)
        float reach, offX, offZ; // round: centres are p + off, touching at `reach`
        float effectiveMass;
        float impulse;
        uint8_t flags;
        bool Is(uint8_t f) const { return (flags & f) != 0; }
    };
    struct V2 {
        float x, z;
    };

    BodySlot& Body(BodyId id);
    const BodySlot& Body(BodyId id) const;
    ColliderSlot& Collider(ColliderId id);
    const ColliderSlot& Collider(ColliderId id) const;
    ColliderId IdOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }

    bool IsStaticSlot(const ColliderSlot& c) const;
    bool IsLive(const ColliderSlot& c) const { return c.alive && c.enabled && !c.world.degenerate; }
    void PlaceCollider(ColliderSlot& c);
    void MoveWithBody(ColliderSlot& c);
    void ColliderChanged(uint32_t slot);
    void BodyMoved(BodySlot& b);
    void AttachToBody(uint32_t slot, uint32_t body);
    void DetachFromBody(uint32_t slot);
    void EndContacts(uint32_t slot);
    void BuildContactLists();
    void PushEvent(ContactEventType type, uint32_t colA, uint32_t colB, float nx, float nz);

    Proxy MakeProxy(uint32_t slot, float dt) const;
    void RebuildStaticGrid() const;
    void RebuildMovingGrid(float dt, bool forStep) const;
    void FindPairs();
    void FindPairsOf(const MovingGrid& grid, const Proxy* proxies, uint32_t count);
    void AddPair(uint32_t i, uint32_t j, bool jStatic);
    void MatchPrevious();
    void Solve(float dt);
    void FinishStep(float dt);
    bool SweptTouch(const Contact& ct) const;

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

    // Broad phase. Static colliders change rarely and have their own grid, rebuilt when they change;
    // moving colliders are registered anew at every Step. Queries between steps use both, plus the list
    // of moving colliders changed since (checked one by one until there are enough to rebuild).
    mutable SpatialGrid staticGrid;
    mutable MovingGrid movingGrid;
    mutable std::vector<Proxy> staticProxies, movingProxies;
    mutable bool staticDirty = true;
    mutable std::vector<uint32_t> queryDirty;
    mutable std::vector<uint32_t> queryStamp;
    mutable uint32_t queryCounter = 0;

    // Solver state, by solver index (0 is the immovable stand-in for static colliders).
    std::vector<V2> pos, vel, moved;
    std::vector<float> invMass;
    std::vector<uint32_t> solverBodies; // body slot of each solver index

    // Four solid contacts that share no moving body, as the solver reads them; ma and mb are the
    // bodies' inverse masses, and a velocity pass changes the impulse by k·vn + c − ki·impulse.
    struct RowBlock {
        alignas(16) uint32_t a[4];
        alignas(16) uint32_t b[4];
        alignas(16) float nx[4];
        alignas(16) float nz[4];
        alignas(16) float ma[4];
        alignas(16) float mb[4];
        alignas(16) float k[4];
        alignas(16) float c[4];
        alignas(16) float ki[4];
        alignas(16) float impulse[4];
        alignas(16) float separation[4];
        alignas(16) float effectiveMass[4];
        alignas(16) uint32_t contact[4];
        uint32_t count; // lanes filled while packing
    };
    std::vector<RowBlock> rowBlocks;
    std::vector<uint32_t> solidRows; // contacts that are not triggers
    std::vector<uint32_t> bodyBlock; // by solver index, while packing

    // The contacts of this step and of the previous one, both in the order of their first collider's slot
    // then the other's, so that a step finds its predecessors by merging the two lists. Each collider's
    // list of contacts (to end them when it is switched off between steps) is built only when needed.
    std::vector<Contact> contacts, previousContacts;
    size_t contactCount = 0; // while FindPairs fills `contacts`
    // A candidate partner of one moving collider during FindPairs.
    struct Candidate {
        uint32_t slot;  // its collider slot: partners are taken in slot order
        uint32_t index; // into movingProxies or staticProxies
        bool isStatic;
    };
    std::vector<Candidate> candidates;
    std::vector<uint32_t> neighbourScratch;
    struct StaticPair {
        uint32_t moving; // into movingProxies
        uint32_t proxy;  // into staticProxies
    };
    std::vector<StaticPair> staticPairs;
    struct Unmatched {
        uint64_t key; // the collider pair
        uint32_t index;
    };
    std::vector<Unmatched> unmatched;
    std::vector<uint32_t> contactHead; // by collider slot
    std::vector<uint32_t> contactNext; // two per contact: its next on side A, on side B
    bool contactListsBuilt = false;

    std::vector<ContactEvent> events;
    CollisionStepStats stats;
};

} // namespace Engine
