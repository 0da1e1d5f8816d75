#pragma once
// Small value types of the collision world: ids, shapes, poses, query results and contact events.
// Everything here is plain data; CollisionWorld.h is the interface that uses them.
#include "engine/math/Vector.h"

#include <cstdint>

namespace Engine {

// Generation-checked ids. A slot's generation moves on when its body or collider is destroyed, so an
// old id no longer names anything (IsValid answers false) even when the slot is reused.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live body
    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live collider
    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

// Static bodies never move; kinematic bodies move with their velocity and push dynamic ones without being
// pushed back; dynamic bodies are moved by their velocity, impulses and contacts.
enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

// A shape in the local frame of its collider (before the collider's scale).
// Sphere: `center`, `radius`. Capsule: upright, `center`, `radius`, `height` (full height, caps
// included; never shorter than 2 × radius). Box: `center`, `size` (full edge lengths); boxes turn only
// about the vertical axis, with their collider.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 size{1, 1, 1};

    static ColliderShape Sphere(float radius, Vector3 center = {}) {
        ColliderShape s;
        s.kind = ShapeKind::Sphere;
        s.radius = radius;
        s.center = center;
        return s;
    }
    static ColliderShape Capsule(float radius, float height, Vector3 center = {}) {
        ColliderShape s;
        s.kind = ShapeKind::Capsule;
        s.radius = radius;
        s.height = height;
        s.center = center;
        return s;
    }
    static ColliderShape Box(Vector3 size, Vector3 center = {}) {
        ColliderShape s;
        s.kind = ShapeKind::Box;
        s.size = size;
        s.center = center;
        return s;
    }
};

// Where a collider sits: relative to its body when it has one, in the world otherwise.
// `yaw` is in degrees about the vertical axis (positive turns forward toward right). `scale` is the
// object's scale: a sphere takes the largest axis, a capsule x/z for its radius and y for its height,
// a box each axis; a zero scale makes the shape touch nothing.
struct ColliderPose {
    Vector3 position;
    float yaw = 0;
    Vector3 scale{1, 1, 1};
};

// Whether a query reports trigger colliders.
enum class QueryTriggers : uint8_t { Ignore, Collide };

// The nearest hit of a ray or sphere cast.
struct CastHit {
    ColliderId collider;
    Vector3 point;  // on the surface of the collider that was hit
    Vector3 normal; // that surface's outward normal at the point
    float distance = 0;
    void* userData = nullptr;
    uint32_t userTag = 0;
};

enum class ContactEventType : uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
};

// One contact event. Both colliders are named, with their owners' data copied in so that the event is
// still useful when one of them was destroyed (an exit raised by the destruction itself).
// `normal` points from a to b on the ground plane (collisions only; zero for triggers and exits).
struct ContactEvent {
    ContactEventType type = ContactEventType::TriggerEnter;
    ColliderId a, b;
    void* userDataA = nullptr;
    void* userDataB = nullptr;
    uint32_t userTagA = 0;
    uint32_t userTagB = 0;
    Vector3 normal;

    // The collider on the other side from `self` (which must be a or b).
    ColliderId Other(ColliderId self) const { return self == a ? b : a; }
};

} // namespace Engine
