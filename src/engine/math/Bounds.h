#pragma once
// Axis-aligned boxes (Bounds) and screen or widget rectangles (Rect).
#include "engine/math/Vector.h"

namespace Engine {

// A box given by its centre and half sizes. Containment and overlap include the faces.
struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}
    static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return Bounds((min + max) * 0.5f, max - min);
    }

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) { *this = FromMinMax(min, max); }

    constexpr bool Contains(const Vector3& p) const {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& o) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
    }
    // Grows the box just enough to hold `p` (or `o`).
    constexpr void Encapsulate(const Vector3& p) {
        SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p));
    }
    constexpr void Encapsulate(const Bounds& o) {
        SetMinMax(Vector3::Min(Min(), o.Min()), Vector3::Max(Max(), o.Max()));
    }
    // Grows the size by `amount` on every axis (half of it on each side).
    constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    constexpr bool operator==(const Bounds&) const = default;
};

// A rectangle from its lower corner and its size. Contains() includes the lower edges and excludes
// the upper ones, so rectangles that share an edge never both hold a point of it.
struct Rect {
    float xMin = 0, yMin = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : xMin(x), yMin(y), width(w), height(h) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMax() const { return xMin + width; }
    constexpr float YMax() const { return yMin + height; }
    constexpr Vector2 Min() const { return {xMin, yMin}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {xMin + width * 0.5f, yMin + height * 0.5f}; }

    constexpr bool Contains(Vector2 p) const {
        return p.x >= xMin && p.x < XMax() && p.y >= yMin && p.y < YMax();
    }
    // True when the two share some area (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const {
        return xMin < o.XMax() && o.xMin < XMax() && yMin < o.YMax() && o.yMin < YMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Engine
