/*
 * Answers the geometric questions of collision for spheres, capsules and boxes that turn only
 * about the vertical axis: overlap, contact on the ground plane, and swept casts. Place turns a
 * shape and its transform into a WorldShape, using the cosine and sine that YawCosSin makes, and
 * the other entry points work on such shapes. A round shape is a vertical core segment from y0 to
 * y1 with a radius around it, whereas for a box y0 and y1 are the bottom and top faces. Casts
 * enlarge the target by the moving shape and then trace a plain ray, so their direction must have
 * unit length.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <limits>

namespace Engine::ShapeGeometry {

namespace {

// Stands for a miss in the ray helpers, so taking the minimum over several pieces picks the first
// real hit without extra flags.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Zero counts as positive, so a centre exactly on a box axis still gets a usable normal instead of
// a zero one.
float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // The two ends may coincide, as for a sphere's core, and dividing by the zero length would
    // give NaN.
    if (len2 <= 0) return a;
    float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// First entry of a ray that starts outside the sphere; kInf when it misses.
float RaySphere(Vector3 o, Vector3 d, Vector3 c, float r) {
    // Solves the quadratic for a unit d, which is why it has no leading coefficient. From 5 units
    // away, straight at a sphere of radius 1: b = -5, cc = 24, h = 1, so t = 5 - 1 = 4.
    Vector3 oc = o - c;
    float b = Vector3::Dot(oc, d);
    float cc = oc.SqrMagnitude() - r * r;
    float h = b * b - cc;
    if (h < 0) return kInf;
    float t = -b - std::sqrt(h);
    return t >= 0 ? t : kInf;
}

// First entry of a ray that starts outside the capsule (segment pa–pb, radius r); kInf when it misses.
float RayCapsule(Vector3 o, Vector3 d, Vector3 pa, Vector3 pb, float r) {
    Vector3 ba = pb - pa;
    float baba = ba.SqrMagnitude();
    float best = std::min(RaySphere(o, d, pa, r), baba > 0 ? RaySphere(o, d, pb, r) : kInf);
    if (baba <= 1e-12f) return best;
    Vector3 oa = o - pa;
    float bard = Vector3::Dot(ba, d);
    float baoa = Vector3::Dot(ba, oa);
    float rdoa = Vector3::Dot(d, oa);
    float oaoa = oa.SqrMagnitude();
    float a = baba - bard * bard;
    // A ray parallel to the axis makes a vanish. It can then enter only through an end sphere, and
    // best already holds that.
    if (a > 1e-9f * baba) {
        float b = baba * rdoa - baoa * bard;
        float c = baba * oaoa - baoa * baoa - r * r * baba;
        float h = b * b - a * c;
        if (h >= 0) {
            float t = (-b - std::sqrt(h)) / a;
            // Position of the hit along the axis, scaled by its length: on an axis of length 2,
            // baba is 4 and a hit halfway up has y = 2. Outside 0..baba the side wall does not
            // exist and the end spheres decide.
            float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = std::min(best, t);
        }
    }
    return best;
}

// First entry of a ray that starts outside an axis-aligned box centred at the origin.
float RaySlab(const float o[3], const float d[3], const float half[3], int& axis, float& side) {
    // Narrows the stretch of the ray that lies between all three pairs of faces. The last face
    // entered gives the hit: from -5 towards +1 with a half size of 1, the axis spans t = 4..6 and
    // side is -1.
    float enter = -kInf, exit = kInf;
    axis = 0;
    side = 1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-12f) {
            // Parallel to this pair of faces, the ray either stays between them throughout or
            // never gets there.
            if (std::fabs(o[k]) > half[k]) return kInf;
            continue;
        }
        float inv = 1.0f / d[k];
        float t1 = (-half[k] - o[k]) * inv, t2 = (half[k] - o[k]) * inv;
        float nearT = std::min(t1, t2), farT = std::max(t1, t2);
        if (nearT > enter) {
            enter = nearT;
            axis = k;
            side = d[k] > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, farT);
        if (enter > exit) return kInf;
    }
    if (exit < 0 || enter < 0) return kInf;
    return enter;
}

bool CastRound(const WorldShape& target, Vector3 o, Vector3 d, float maxDistance, float radius,
               float halfHeight, CastResult& out) {
    // Adds the mover's half height to both core ends and its radius to the target's, so the mover
    // shrinks to the point o. A core of 0.5..1.5 cast against with halfHeight 0.5 becomes 0..2.
    Vector3 pa{target.x, target.y0 - halfHeight, target.z};
    Vector3 pb{target.x, target.y1 + halfHeight, target.z};
    float r = target.radius + radius;
    Vector3 closest = ClosestOnSegment(o, pa, pb);
    Vector3 away = o - closest;
    // Must come before the ray test, which assumes a start outside. Touching counts as started
    // inside, and a start on the core itself has no outward direction, so the normal falls back to
    // facing the motion.
    if (away.SqrMagnitude() <= r * r) {
        out.t = 0;
        out.startedInside = true;
        float m = away.Magnitude();
        out.normal = m > 1e-6f ? away / m : -d;
        return true;
    }
    float t = RayCapsule(o, d, pa, pb, r);
    if (t == kInf || !(t <= maxDistance)) return false;
    Vector3 p = o + d * t;
    Vector3 n = p - ClosestOnSegment(p, pa, pb);
    float m = n.Magnitude();
    out.t = t;
    out.startedInside = false;
    out.normal = m > 1e-6f ? n / m : -d;
    return true;
}

bool CastBox(const WorldShape& target, Vector3 o, Vector3 d, float maxDistance, float radius,
             float halfHeight, CastResult& out) {
    float cy = (target.y0 + target.y1) * 0.5f;
    // The mover's half height goes into the box here; its radius is handled later because it
    // rounds the edges and corners.
    float half[3] = {target.hx, (target.y1 - target.y0) * 0.5f + halfHeight, target.hz};
    float rx = o.x - target.x, rz = o.z - target.z;
    // Turns the ray into the box's own axes, where the box is axis-aligned and centred at the
    // origin. toWorld is the inverse rotation for the normals.
    float lo[3] = {target.c * rx - target.s * rz, o.y - cy, target.s * rx + target.c * rz};
    float ld[3] = {target.c * d.x - target.s * d.z, d.y, target.s * d.x + target.c * d.z};
    auto toWorld = [&](float nx, float ny, float nz) {
        return Vector3{target.c * nx + target.s * nz, ny, -target.s * nx + target.c * nz};
    };

    float q[3], dist2 = 0;
    for (int k = 0; k < 3; ++k) {
        q[k] = std::clamp(lo[k], -half[k], half[k]);
        dist2 += (lo[k] - q[k]) * (lo[k] - q[k]);
    }
    if (dist2 <= radius * radius) {
        out.t = 0;
        out.startedInside = true;
        float m = std::sqrt(dist2);
        out.normal = m > 1e-6f ? toWorld((lo[0] - q[0]) / m, (lo[1] - q[1]) / m, (lo[2] - q[2]) / m) : -d;
        return true;
    }

    float best = kInf;
    int bestAxis = 0;
    float bestSide = 1;
    // The box grown by a sphere is the union of the box grown along each axis alone and of a capsule
    // around each edge, so its first hit is the first hit among those pieces.
    for (int k = 0; k < 3; ++k) {
        float grown[3] = {half[0], half[1], half[2]};
        grown[k] += radius;
        int axis;
        float side;
        float t = RaySlab(lo, ld, grown, axis, side);
        if (t < best) best = t, bestAxis = axis, bestSide = side;
        // Without a radius the three grown boxes are identical, so one is enough.
        if (radius <= 0) break;
    }
    if (radius > 0) {
        Vector3 lov{lo[0], lo[1], lo[2]}, ldv{ld[0], ld[1], ld[2]};
        for (int axis = 0; axis < 3; ++axis) {
            // u and v are the two axes across the edge. Their four sign pairs give the four
            // parallel edges, twelve over the outer loop, and the capsule ends also cover the
            // corners.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int su = -1; su <= 1; su += 2)
                for (int sv = -1; sv <= 1; sv += 2) {
                    float a[3], b[3];
                    a[axis] = -half[axis], b[axis] = half[axis];
                    a[u] = b[u] = su * half[u];
                    a[v] = b[v] = sv * half[v];
                    float t = RayCapsule(lov, ldv, {a[0], a[1], a[2]}, {b[0], b[1], b[2]}, radius);
                    best = std::min(best, t);
                }
        }
    }
    if (best == kInf || !(best <= maxDistance)) return false;
    float p[3], n[3], m2 = 0;
    for (int k = 0; k < 3; ++k) {
        p[k] = lo[k] + ld[k] * best;
        n[k] = p[k] - std::clamp(p[k], -half[k], half[k]);
        m2 += n[k] * n[k];
    }
    // With a radius the hit lies off the original box, and the offset to the nearest box point is
    // the normal, on edges and corners too. Otherwise the offset is about zero and the entered
    // face supplies it.
    if (m2 > 1e-12f) {
        float m = std::sqrt(m2);
        out.normal = toWorld(n[0] / m, n[1] / m, n[2] / m);
    } else {
        float axisNormal[3] = {0, 0, 0};
        axisNormal[bestAxis] = bestSide;
        out.normal = toWorld(axisNormal[0], axisNormal[1], axisNormal[2]);
    }
    out.t = best;
    out.startedInside = false;
    return true;
}

// Footprint axes of a box in world space.
struct Axes {
    float ux, uz, vx, vz;
};
Axes BoxAxes(const WorldShape& b) {
    return {b.c, -b.s, b.s, b.c};
}

// Largest separation over the four footprint axes of two boxes (> 0: apart), with its axis.
float BoxBoxSeparation(const WorldShape& a, const WorldShape& b, float& nx, float& nz) {
    Axes aa = BoxAxes(a), ab = BoxAxes(b);
    float axes[4][2] = {{aa.ux, aa.uz}, {aa.vx, aa.vz}, {ab.ux, ab.uz}, {ab.vx, ab.vz}};
    float dx = b.x - a.x, dz = b.z - a.z;
    float best = -kInf;
    for (auto& axis : axes) {
        float ux = axis[0], uz = axis[1];
        float pa = a.hx * std::fabs(aa.ux * ux + aa.uz * uz) + a.hz * std::fabs(aa.vx * ux + aa.vz * uz);
        float pb = b.hx * std::fabs(ab.ux * ux + ab.uz * uz) + b.hz * std::fabs(ab.vx * ux + ab.vz * uz);
        float dist = dx * ux + dz * uz;
        // Two aligned boxes with half sizes 1 and centres 1.5 apart in x give -0.5 on x and -2 on
        // z, so x wins with an overlap of 0.5. Ties keep the earlier axis.
        float sep = std::fabs(dist) - pa - pb;
        if (sep > best) {
            best = sep;
            float sign = Sign(dist);
            nx = ux * sign;
            nz = uz * sign;
        }
    }
    return best;
}

// Contact between a round shape and a box; the normal points from the box to the round shape.
bool RoundBoxContact(const WorldShape& round, const WorldShape& box, float& nx, float& nz,
                     float& separation) {
    float gap = HeightGap(round.y0, round.y1, box.y0, box.y1);
    float r = round.radius;
    if (gap >= r) return false;
    // Radius of the round shape's slice at the box's height: with r = 1 and a gap of 0.6, reach is
    // 0.8.
    float reach = gap > 0 ? std::sqrt(r * r - gap * gap) : r;
    float lx, lz;
    BoxFootprintDistanceSq(box, round.x, round.z, lx, lz);
    // Signed distances past the side faces, negative inside. If both are negative, the larger one
    // marks the shallowest way out.
    float ex = std::fabs(lx) - box.hx, ez = std::fabs(lz) - box.hz;
    float nlx, nlz;
    if (ex > 0 || ez > 0) {
        float qx = ex > 0 ? ex * Sign(lx) : 0, qz = ez > 0 ? ez * Sign(lz) : 0;
        float d = std::sqrt(qx * qx + qz * qz);
        nlx = qx / d;
        nlz = qz / d;
        separation = d - reach;
    } else if (ex > ez) {
        nlx = Sign(lx), nlz = 0;
        separation = ex - reach;
    } else {
        nlx = 0, nlz = Sign(lz);
        separation = ez - reach;
    }
    nx = box.c * nlx + box.s * nlz;
    nz = -box.s * nlx + box.c * nlz;
    return true;
}

} // namespace

void YawCosSin(float yawDegrees, float& c, float& s) {
    double a = std::fmod(static_cast<double>(yawDegrees), 360.0);
    if (a < 0) a += 360.0;
    // Quarter turns get exact values, since the rounded pi would leave tiny non-zero terms and
    // skew aligned boxes. A yaw of -90 arrives here as 270 and gives c = 0, s = -1.
    if (a == 0)
        c = 1, s = 0;
    else if (a == 90)
        c = 0, s = 1;
    else if (a == 180)
        c = -1, s = 0;
    else if (a == 270)
        c = 0, s = -1;
    else {
        double rad = a * 3.14159265358979323846 / 180.0;
        c = static_cast<float>(std::cos(rad));
        s = static_cast<float>(std::sin(rad));
    }
}

WorldShape Place(const ColliderShape& shape, Vector3 position, float c, float s, Vector3 scale) {
    WorldShape w;
    w.kind = shape.kind;
    w.c = c;
    w.s = s;
    float ax = std::fabs(scale.x), ay = std::fabs(scale.y), az = std::fabs(scale.z);
    // The centre offset keeps the sign of the scale, so a mirrored object mirrors its offset,
    // while sizes use the absolute scale.
    float lcx = shape.center.x * scale.x, lcy = shape.center.y * scale.y, lcz = shape.center.z * scale.z;
    w.x = position.x + c * lcx + s * lcz;
    w.z = position.z - s * lcx + c * lcz;
    float cy = position.y + lcy;
    switch (shape.kind) {
    case ShapeKind::Sphere: {
        w.radius = shape.radius * std::max(ax, std::max(ay, az));
        w.y0 = w.y1 = cy;
        // Written as a negation so that a NaN radius counts as degenerate too.
        w.degenerate = !(w.radius > 0);
        break;
    }
    case ShapeKind::Capsule: {
        w.radius = shape.radius * std::max(ax, az);
        // The height includes both caps: height 2 with radius 0.5 leaves a half core of 0.5. A
        // capsule shorter than its diameter becomes a sphere.
        float halfCore = std::max(0.0f, shape.height * ay * 0.5f - w.radius);
        w.y0 = cy - halfCore;
        w.y1 = cy + halfCore;
        w.degenerate = !(w.radius > 0);
        break;
    }
    case ShapeKind::Box: {
        w.hx = std::fabs(shape.size.x) * ax * 0.5f;
        w.hz = std::fabs(shape.size.z) * az * 0.5f;
        float hy = std::fabs(shape.size.y) * ay * 0.5f;
        w.y0 = cy - hy;
        w.y1 = cy + hy;
        w.degenerate = !(w.hx > 0 && w.hz > 0 && hy > 0);
        break;
    }
    }
    if (w.IsRound()) {
        w.minX = w.x - w.radius, w.maxX = w.x + w.radius;
        w.minZ = w.z - w.radius, w.maxZ = w.z + w.radius;
    } else {
        // Bounds of the turned footprint: half sizes 2 and 1 at a quarter turn give ex = 1 and ez
        // = 2.
        float ex = std::fabs(c) * w.hx + std::fabs(s) * w.hz;
        float ez = std::fabs(s) * w.hx + std::fabs(c) * w.hz;
        w.minX = w.x - ex, w.maxX = w.x + ex;
        w.minZ = w.z - ez, w.maxZ = w.z + ez;
    }
    return w;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.IsRound() && b.IsRound()) {
        float gap = HeightGap(a.y0, a.y1, b.y0, b.y1);
        float r = a.radius + b.radius;
        float dx = b.x - a.x, dz = b.z - a.z;
        // Both cores are vertical, so their distance splits into a horizontal part and the height
        // gap. Exact touching counts as overlap.
        return dx * dx + dz * dz + gap * gap <= r * r;
    }
    if (a.IsRound() || b.IsRound()) {
        const WorldShape& round = a.IsRound() ? a : b;
        const WorldShape& box = a.IsRound() ? b : a;
        float gap = HeightGap(round.y0, round.y1, box.y0, box.y1);
        float lx, lz;
        float d2 = BoxFootprintDistanceSq(box, round.x, round.z, lx, lz);
        return d2 + gap * gap <= round.radius * round.radius;
    }
    if (HeightGap(a.y0, a.y1, b.y0, b.y1) > 0) return false;
    float nx, nz;
    return BoxBoxSeparation(a, b, nx, nz) <= 0;
}

bool ContactOnPlane(const WorldShape& a, const WorldShape& b, PlaneContact& out) {
    if (a.IsRound() && b.IsRound()) {
        float gap = HeightGap(a.y0, a.y1, b.y0, b.y1);
        float r = a.radius + b.radius;
        // Unlike in Overlaps, shapes that only just touch in height make no contact.
        if (gap >= r) return false;
        float reach = gap > 0 ? std::sqrt(r * r - gap * gap) : r;
        float dx = b.x - a.x, dz = b.z - a.z;
        float len = std::sqrt(dx * dx + dz * dz);
        if (len > 1e-7f)
            out.nx = dx / len, out.nz = dz / len;
        else
            out.nx = 1, out.nz = 0;
        // May be positive: a true result means only that the heights meet, so callers must read
        // the separation to tell whether the shapes touch.
        out.separation = len - reach;
        out.reach = reach;
        out.round = true;
        return true;
    }
    out.round = false;
    out.reach = 0;
    if (b.IsRound()) return RoundBoxContact(b, a, out.nx, out.nz, out.separation);
    if (a.IsRound()) {
        if (!RoundBoxContact(a, b, out.nx, out.nz, out.separation)) return false;
        // The helper's normal runs from box b to a, but the result must point from a to b as in
        // the other cases.
        out.nx = -out.nx, out.nz = -out.nz;
        return true;
    }
    if (HeightGap(a.y0, a.y1, b.y0, b.y1) > 0) return false;
    out.separation = BoxBoxSeparation(a, b, out.nx, out.nz);
    return true;
}

bool Cast(const WorldShape& target, Vector3 origin, Vector3 dir, float maxDistance, float radius,
          float halfHeight, CastResult& out) {
    if (target.degenerate) return false;
    return target.IsRound() ? CastRound(target, origin, dir, maxDistance, radius, halfHeight, out)
                            : CastBox(target, origin, dir, maxDistance, radius, halfHeight, out);
}

} // namespace Engine::ShapeGeometry
