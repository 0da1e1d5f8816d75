#include "engine/render/MeshData.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine {

namespace {
constexpr float kPi = 3.14159265f;
}

void MeshData::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    AddTriangle(a, b, c, {}, {}, {});
}

void MeshData::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 uvA, Vector2 uvB,
                           Vector2 uvC) {
    // Outward normal by the usual cross-product formula; the primitives below list their points so
    // that it points out of the solid.
    Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({a, n, uvA});
    vertices.push_back({b, n, uvB});
    vertices.push_back({c, n, uvC});
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void MeshData::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshData::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 uvA,
                       Vector2 uvB, Vector2 uvC, Vector2 uvD) {
    AddTriangle(a, b, c, uvA, uvB, uvC);
    AddTriangle(a, c, d, uvA, uvC, uvD);
}

void MeshData::RecomputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = Vector3::Min(boundsMin, v.position);
        boundsMax = Vector3::Max(boundsMax, v.position);
    }
}

namespace Primitives {

namespace {
// A face listed bottom-left, top-left, top-right, bottom-right as seen from outside, showing the
// whole picture upright.
void AddFace(MeshData& m, const Vector3& bottomLeft, const Vector3& topLeft, const Vector3& topRight,
             const Vector3& bottomRight) {
    m.AddQuad(bottomLeft, topLeft, topRight, bottomRight, {0, 0}, {0, 1}, {1, 1}, {1, 0});
}
} // namespace

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    Vector3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                    {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    AddFace(m, p[0], p[3], p[2], p[1]); // back (-z)
    AddFace(m, p[5], p[6], p[7], p[4]); // front (+z)
    AddFace(m, p[4], p[7], p[3], p[0]); // left (-x)
    AddFace(m, p[1], p[2], p[6], p[5]); // right (+x)
    AddFace(m, p[3], p[7], p[6], p[2]); // top (+y), picture top towards +z
    AddFace(m, p[4], p[0], p[1], p[5]); // bottom (-y)
    m.RecomputeBounds();
    return m;
}

namespace {
// A surface of revolution about Y from a profile of (radius, height) points from bottom to top.
// Points with radius 0 close the surface as a pole.
MeshData Revolve(const std::vector<Vector2>& profile, int segments) {
    MeshData m;
    // u goes once around (with the angle), v with the height from the bottom to the top, so the
    // side of a cylinder shows the whole picture and its caps only its bottom and top rows.
    float bottom = profile.empty() ? 0 : profile.front().y, top = bottom;
    for (const Vector2& p : profile) {
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    const float height = top > bottom ? top - bottom : 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        Vector2 lo = profile[i], hi = profile[i + 1];
        const float vLo = (lo.y - bottom) / height, vHi = (hi.y - bottom) / height;
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            const float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
            Vector3 l0{lo.x * std::cos(a0), lo.y, lo.x * std::sin(a0)};
            Vector3 l1{lo.x * std::cos(a1), lo.y, lo.x * std::sin(a1)};
            Vector3 h0{hi.x * std::cos(a0), hi.y, hi.x * std::sin(a0)};
            Vector3 h1{hi.x * std::cos(a1), hi.y, hi.x * std::sin(a1)};
            // Angle grows from +X toward +Z, which is counter-clockwise seen from above in this
            // left-handed world; outward faces then wind l0, h0, h1.
            if (lo.x <= 0) {
                m.AddTriangle(l0, h0, h1, {u0, vLo}, {u0, vHi}, {u1, vHi});
            } else if (hi.x <= 0) {
                m.AddTriangle(l0, h0, l1, {u0, vLo}, {u0, vHi}, {u1, vLo});
            } else {
                m.AddQuad(l0, h0, h1, l1, {u0, vLo}, {u0, vHi}, {u1, vHi}, {u1, vLo});
            }
        }
    }
    m.RecomputeBounds();
    return m;
}
} // namespace

MeshData Sphere(int rings, int segments) {
    std::vector<Vector2> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = -kPi / 2 + kPi * r / rings;
        profile.push_back({0.5f * std::cos(t), 0.5f * std::sin(t)});
    }
    profile.front().x = 0;
    profile.back().x = 0;
    return Revolve(profile, segments);
}

MeshData Capsule(int segments, int capRings) {
    // Radius 0.5, total height 2: two hemispheres joined by a straight section.
    std::vector<Vector2> profile;
    for (int r = 0; r <= capRings; ++r) {
        float t = -kPi / 2 + (kPi / 2) * r / capRings;
        profile.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t)});
    }
    for (int r = 0; r <= capRings; ++r) {
        float t = (kPi / 2) * r / capRings;
        profile.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    profile.front().x = 0;
    profile.back().x = 0;
    return Revolve(profile, segments);
}

MeshData Cylinder(int segments) {
    return Revolve({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, segments);
}

MeshData Cone(int segments) {
    return Revolve({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, segments);
}

MeshData Plane() {
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    m.RecomputeBounds();
    return m;
}

MeshData Quad() {
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});
    m.RecomputeBounds();
    return m;
}

MeshData Disc(int segments) {
    MeshData m;
    // Mapped from above like the plane: the picture's top towards +z.
    auto uvOf = [](const Vector3& p) { return Vector2{p.x + 0.5f, p.z + 0.5f}; };
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
        Vector3 c{0, 0, 0}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)},
            p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
        m.AddTriangle(c, p1, p0, uvOf(c), uvOf(p1), uvOf(p0));
    }
    m.RecomputeBounds();
    return m;
}

} // namespace Primitives

namespace {
std::string_view NextToken(std::string_view& line) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    size_t end = line.find_first_of(" \t\r", start);
    std::string_view token =
        line.substr(start, end == std::string_view::npos ? line.size() - start : end - start);
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
    return token;
}

bool ParseFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

bool ParseObjMesh(std::string_view text, MeshData& out, std::string& error) {
    out = {};
    std::vector<Vector3> positions;
    std::vector<int> face;
    int lineNumber = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        ++lineNumber;
        std::string_view kind = NextToken(line);
        if (kind == "v") {
            Vector3 p;
            float* c[3] = {&p.x, &p.y, &p.z};
            for (float* f : c) {
                if (!ParseFloat(NextToken(line), *f)) {
                    error = "line " + std::to_string(lineNumber) + ": bad vertex";
                    return false;
                }
            }
            positions.push_back(p);
        } else if (kind == "f") {
            face.clear();
            for (std::string_view tok = NextToken(line); !tok.empty(); tok = NextToken(line)) {
                // "7", "7/1", "7//3", "7/1/3": only the position index matters.
                std::string_view idx = tok.substr(0, tok.find('/'));
                int i = 0;
                auto r = std::from_chars(idx.data(), idx.data() + idx.size(), i);
                if (r.ec != std::errc() || i == 0) {
                    error = "line " + std::to_string(lineNumber) + ": bad face index";
                    return false;
                }
                int resolved = i > 0 ? i - 1 : static_cast<int>(positions.size()) + i;
                if (resolved < 0 || resolved >= static_cast<int>(positions.size())) {
                    error = "line " + std::to_string(lineNumber) + ": face index out of range";
                    return false;
                }
                face.push_back(resolved);
            }
            if (face.size() < 3) {
                error = "line " + std::to_string(lineNumber) + ": face with fewer than 3 vertices";
                return false;
            }
            // OBJ files are right-handed with counter-clockwise faces. Mirroring Z brings the points
            // into our left-handed world, and a mirror turns the winding inside out, so each fan
            // triangle is given in reverse order to keep its normal outward.
            for (size_t k = 1; k + 1 < face.size(); ++k) {
                auto mirror = [](Vector3 v) { return Vector3{v.x, v.y, -v.z}; };
                out.AddTriangle(mirror(positions[face[0]]), mirror(positions[face[k + 1]]),
                                mirror(positions[face[k]]));
            }
        }
    }
    if (out.indices.empty()) {
        error = "no faces";
        return false;
    }
    out.RecomputeBounds();
    return true;
}

} // namespace Engine
