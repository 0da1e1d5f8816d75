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
//   only when it leaves them or is changed by script (a move, turn or scale that stays inside them
//   keeps its pairs); a crowd that packs and jostles finds almost no pairs anew. Solid pairs are rows of the
//   solver (ContactRows), kept with their impulse, in colours solved four rows at a time. Events come out in
//   collider pair order.
#include "engine/physics/CollisionSlots.h"
#include "engine/physics/CollisionTypes.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/ShapeGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

int DefaultCollisionThreads();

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
    // Threads that share out parts of a step (the game's thread among them); any count gives the same
    // results. The default leaves a core free: min(4, hardware threads - 1).
    int threads = DefaultCollisionThreads();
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
    ~CollisionWorld();
    CollisionWorld(CollisionWorld&&) noexcept;
    CollisionWorld& operator=(CollisionWorld&&) noexcept;

    const LayerMatrix& Layers() const;
    // Replaces the layer matrix; pairs that stop touching end at the next Step (exit raised).
    void SetLayers(LayerMatrix matrix);
    const CollisionWorldSettings& Settings() const;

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
    // The same for the colliders touching collider `self` where it stands (itself left out).
    int OverlapCollider(ColliderId self, uint32_t layerMask, QueryTriggers triggers, ColliderId* results,
                        int capacity) const;
    // The nearest collider along the ray; a collider containing the origin is not reported.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, CastHit& hit) const;
    // The first collider touched by a sphere moving from `origin` along `direction`; one that the
    // sphere already touches at the origin is reported at distance 0.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                    QueryTriggers triggers, CastHit& hit) const;

private:
    // The parts behind the facade: the slots of bodies and colliders, the broad phase, the pair cache,
    // the solver and the queries (CollisionSlots.h, BroadPhase.h, PairCache.h, ContactSolver.h,
    // CollisionQueries.h). Queries between steps may bring the broad phase up to date.
    struct Parts;

    // After any change; poseOnly: only where the collider lies changed (moved, turned, scaled), so that a
    // collider still inside its registration may keep its pairs without looking for them.
    void ColliderChanged(uint32_t slot, bool poseOnly = false);
    void BodyMoved(uint32_t body, bool poseOnly);
    void BodyTurned(uint32_t body);
    uint32_t NewColliderSlot();
    void FinishStep(float dt);

    std::unique_ptr<Parts> parts;
    CollisionSlots* slots;   // in parts: the per-step calls below read it inline
    bool pairsStale = false; // every moving collider looks for its pairs at the next Step
    std::vector<ContactEvent> events;
    CollisionStepStats stats;
};

// The per-step calls of every enemy and projectile, inline.
inline Vector3 CollisionWorld::GetBodyPosition(BodyId id) const {
    return slots->Body(id).position;
}

inline Vector3 CollisionWorld::GetBodyVelocity(BodyId id) const {
    return slots->Body(id).velocity;
}

inline void CollisionWorld::SetBodyVelocity(BodyId id, Vector3 velocity) {
    CollisionSlots::BodySlot& b = slots->Body(id);
    if (b.kind != BodyKind::Static) b.velocity = velocity;
}

} // namespace Engine
