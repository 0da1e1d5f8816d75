#pragma once
// Triangle meshes as the renderer consumes them, and the low-poly primitives built in code.
// Every primitive is flat shaded: each triangle owns its three vertices and carries its face normal,
// so the faceted look needs no special shader. Every primitive has texture coordinates: each face of
// the box, the plane, the quad and the disc show a whole picture upright (the plane's and the disc's
// top is +z); the round solids wrap it once around their axis, bottom to top. Primitives are centred
// on the origin, one unit across (a box spans -0.5..0.5, a sphere has radius 0.5), except the plane,
// which lies on y = 0, and the capsule and cylinder, which are 2 units tall as the physics' upright
// shapes are.
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    // Texture coordinates: (0, 0) is the bottom-left of the picture as seen on the face, (1, 1) its
    // top-right.
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle
    Vector3 boundsMin;
    Vector3 boundsMax;

    size_t TriangleCount() const { return indices.size() / 3; }
    // Adds one flat triangle whose face normal is (b - a) x (c - a): list the points so that it
    // points out of the solid.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    // The same with texture coordinates per point.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 uvA, Vector2 uvB,
                     Vector2 uvC);
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 uvA,
                 Vector2 uvB, Vector2 uvC, Vector2 uvD);
    void RecomputeBounds();
};

namespace Primitives {
MeshData Box();
MeshData Sphere(int rings = 6, int segments = 10);
MeshData Capsule(int segments = 10, int capRings = 3);
MeshData Cylinder(int segments = 10);
MeshData Cone(int segments = 10);
MeshData Plane();                 // 1 x 1 on y = 0, facing up
MeshData Quad();                  // 1 x 1 upright on z = 0, facing -z (towards the game's camera)
MeshData Disc(int segments = 16); // radius 0.5 on y = 0, facing up
} // namespace Primitives

// Reads a Wavefront OBJ text (v and f records; faces are fanned into triangles, normals are taken
// from the faces). Returns false and fills `error` on malformed input.
bool ParseObjMesh(std::string_view text, MeshData& out, std::string& error);

} // namespace Engine
