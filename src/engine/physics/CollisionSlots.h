#pragma once
// The bodies and colliders of the collision world, by slot: ids with generations, the links between a
// body and its colliders, and each collider's shape as placed in the world. The broad phase, the pair
// cache, the solver and the queries all read these slots; only the world changes them.
#include "engine/physics/CollisionTypes.h"
#include "engine/physics/ShapeGeometry.h"

#include <cstdint>
#include <vector>

namespace Engine {

class CollisionSlots {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct BodySlot {
        uint32_t generation = 0;
        bool alive = false;
        bool continuous = false;
        bool sweepListed = false; // waiting for its sweep to start over after a scripted move
        bool turnStale = false;   // c and s lag behind yaw until a collider is placed with them
        BodyKind kind = BodyKind::Dynamic;
        float mass = 1, invMass = 1;
        Vector3 position, sweepStart, velocity;
        float yaw = 0, c = 1, s = 0; // c and s of yaw, see Turn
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
        bool mover = false; // live and on a kinematic or dynamic body: registered in the moving grid
        uint8_t layer = 0;
        ColliderShape shape;
        ColliderPose pose;
        float c = 1, s = 0; // of pose.yaw
        uint32_t body = kNone;
        uint32_t prevInBody = kNone, nextInBody = kNone;
        void* userData = nullptr;
        uint32_t userTag = 0;
        ShapeGeometry::WorldShape world;
        // The parts of `world` that do not depend on its body's position, as Place last found them, so
        // that a body moved by a step moves its colliders with the same arithmetic.
        struct Offsets {
            float bx0, bx1, bz0, bz1, by; // the pose turned with the body
            float sx0, sx1, sz0, sz1, sy; // the shape's centre turned with the collider and scaled
            float down, up;               // below and above the centre
            float ex, ez;                 // half extents of the bounds
        } offsets{};
        uint32_t nextFree = kNone;
    };
    // What each collider slot is now, in one byte, so that the slots of either kind are found without
    // reading every collider.
    enum Role : uint8_t { kRoleNone, kRoleMover, kRoleStatic };

    std::vector<BodySlot> bodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint8_t> roles; // by collider slot

    // Lookups by id; a dead id throws std::invalid_argument.
    BodySlot& Body(BodyId id) {
        return const_cast<BodySlot&>(static_cast<const CollisionSlots*>(this)->Body(id));
    }
    const BodySlot& Body(BodyId id) const;
    ColliderSlot& Collider(ColliderId id);
    const ColliderSlot& Collider(ColliderId id) const;
    bool IsValid(BodyId id) const;
    bool IsValid(ColliderId id) const;
    ColliderId IdOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }

    bool IsStatic(const ColliderSlot& c) const {
        return c.body == kNone || bodies[c.body].kind == BodyKind::Static;
    }
    static bool IsLive(const ColliderSlot& c) { return c.alive && c.enabled && !c.world.degenerate; }
    bool IsDynamic(const ColliderSlot& c) const {
        return c.body != kNone && bodies[c.body].kind == BodyKind::Dynamic;
    }
    // What the collider is now, after a change: its role is stored, and returned.
    Role RoleOf(uint32_t slot);

    // A fresh slot, reused from the free list when there is one; `grown` tells the other parts to grow
    // their arrays by slot.
    uint32_t NewBody();
    uint32_t NewCollider(bool& grown);
    void FreeBody(uint32_t slot);
    void FreeCollider(uint32_t slot);

    // Where the collider lies in the world, from its pose and its body.
    void Place(ColliderSlot& c);
    // Sets the body's yaw; its cosine and sine wait until a collider is placed with them, since the
    // crowd turns every frame and its round colliders on the body's axis do not move when it does.
    void Turn(BodySlot& b, float yawDegrees);
    // True when a turn of its body leaves the collider where it is: round and on the body's axis.
    static bool TurnLeavesInPlace(const ColliderSlot& c) {
        return c.shape.kind != ShapeKind::Box && c.shape.center.x == 0 && c.shape.center.z == 0 &&
               c.pose.position.x == 0 && c.pose.position.z == 0;
    }
    // The collider follows its body's new position, its turn unchanged.
    void MoveWithBody(ColliderSlot& c) const;
    void AttachToBody(uint32_t slot, uint32_t body);
    void DetachFromBody(uint32_t slot);
    // The collider's pose in the world, for one that leaves its body and stays where it is.
    void KeepInWorld(ColliderSlot& c);

    ContactEvent MakeEvent(ContactEventType type, uint32_t colA, uint32_t colB, float nx, float nz) const;

private:
    [[noreturn]] void ThrowDeadBody(BodyId id) const;
    static void BringTurnUpToDate(BodySlot& b);
    uint32_t freeBody = kNone, freeCollider = kNone;
};

// The per-step calls of every enemy and projectile, inline.
inline const CollisionSlots::BodySlot& CollisionSlots::Body(BodyId id) const {
    if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
        [[unlikely]]
        ThrowDeadBody(id);
    return bodies[id.index];
}

} // namespace Engine
