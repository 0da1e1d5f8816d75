#pragma once
// Exact geometry of the collision world's shapes once placed in the world: bounds, overlap tests,
// contacts on the ground plane and ray casts against shapes grown by a moving sphere or capsule.
// Every shape stands upright: a sphere or capsule is a vertical segment with a radius, a box turns only
// about the vertical axis, so distances split into a ground-plane part and a height part.
#include "engine/math/Vector.h"
#include "engine/physics/CollisionTypes.h"

#include <cmath>

namespace Engine::ShapeGeometry {

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    float x = 0, z = 0;   // centre on the ground plane
    float y0 = 0, y1 = 0; // sphere and capsule: ends of the vertical core segment; box: bottom and top
    float radius = 0;     // sphere and capsule; 0 for a box
    float hx = 0, hz = 0; // box half extents along its own axes
    float c = 1, s = 0;   // box turn: world x = c·lx + s·lz, world z = −s·lx + c·lz
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0; // bounds on the ground plane
    bool degenerate = true;                       // a zero-sized shape, which touches nothing

    bool IsRound() const { return kind != ShapeKind::Box; }
};

// Places `shape` with its collider's world position, turn (cosine and sine of the yaw) and scale.
WorldShape Place(const ColliderShape& shape, Vector3 position, float cosYaw, float sinYaw, Vector3 scale);

// Cosine and sine of a yaw in degrees, exact at the quarter turns.
void YawCosSin(float yawDegrees, float& c, float& s);

// True when the two shapes share at least one point (touching counts).
bool Overlaps(const WorldShape& a, const WorldShape& b);

// How far apart two shapes are on the ground plane, for pushing them apart horizontally.
struct PlaneContact {
    float nx = 1, nz = 0; // unit normal from a to b
    float separation = 0; // > 0: gap to close before they touch; < 0: depth to push out
    float reach = 0;      // round pairs: the ground-plane centre distance at which they just touch
    bool round = false;   // both round: the separation can be recomputed exactly from the centres
};
// False when no horizontal motion can make the shapes touch (they are apart in height).
bool ContactOnPlane(const WorldShape& a, const WorldShape& b, PlaneContact& out);

// Casts a moving upright capsule (a sphere when halfHeight is 0) of `radius` with its centre from
// `origin` along the unit direction `dir` up to `maxDistance` against `target`. On a hit, `t` is the
// travelled distance and `normal` the target's outward normal at the contact; `startedInside` tells a
// cast that began already touching the target (then t = 0).
struct CastResult {
    float t = 0;
    Vector3 normal;
    bool startedInside = false;
};
bool Cast(const WorldShape& target, Vector3 origin, Vector3 dir, float maxDistance, float radius,
          float halfHeight, CastResult& out);

// Squared distance from a point on the ground plane to a box footprint; also the closest point.
inline float BoxFootprintDistanceSq(const WorldShape& box, float px, float pz, float& lx, float& lz) {
    float dx = px - box.x, dz = pz - box.z;
    lx = box.c * dx - box.s * dz;
    lz = box.s * dx + box.c * dz;
    float ex = std::fabs(lx) - box.hx, ez = std::fabs(lz) - box.hz;
    float qx = ex > 0 ? ex : 0, qz = ez > 0 ? ez : 0;
    return qx * qx + qz * qz;
}

// Gap between two height intervals (0 when they overlap or touch).
inline float HeightGap(float a0, float a1, float b0, float b1) {
    float lo = a0 > b0 ? a0 : b0;
    float hi = a1 < b1 ? a1 : b1;
    return lo > hi ? lo - hi : 0.0f;
}

} // namespace Engine::ShapeGeometry
