/*
 * Checks the stock primitives, the OBJ text reader and the ids of the mesh library. The primitive
 * case runs once for each shape in the table below it, fetching the mesh by name from a fresh
 * library and testing winding, normals and bounds. The reader reports success as its return value
 * and fills in the mesh or the error text. The library keeps a mesh's id when its content is
 * replaced and shows the change through a revision number.
 */
#include "engine/render/MeshLibrary.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// A stock mesh name with the bounds expected of it. The name also becomes the suffix of the
// generated test's name.
struct PrimitiveCase {
    const char* name;
    Vector3 min, max;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every face must point out of the solid, or back-face culling eats the visible side.
TEST_P(PrimitiveTest, FacesPointOutwardAndBoundsMatch) {
    MeshLibrary lib;
    MeshId id = lib.Find(GetParam().name);
    ASSERT_TRUE(id.IsValid());
    const MeshData& m = lib.Get(id);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    // Three consecutive indices make one triangle, so t / 3 in the messages is the triangle's
    // number.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        Vector3 faceCentre = (a.position + b.position + c.position) / 3;
        // The cross product of two edges depends on the order of the corners: swapping two of them
        // turns it round, and the dot product with the stored normal would fall to about -1.
        Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(n.SqrMagnitude(), 0) << "degenerate triangle " << t / 3;
        // 0.999 allows about 2.6 degrees between the face and the normal stored at its first
        // corner.
        EXPECT_GE(Vector3::Dot(n.Normalized(), a.normal), 0.999f);
        // Flat pieces (plane, disc) face up; solids face away from their centre.
        Vector3 out = m.boundsMin.y == m.boundsMax.y ? Vector3::Up() : faceCentre - centre;
        // In a flat mesh the line from the centre to a face lies in the mesh's own plane and its
        // dot product with the normal would be 0, which is why up stands in for it.
        EXPECT_GT(Vector3::Dot(a.normal, out), 0) << GetParam().name << " triangle " << t / 3;
    }
    EXPECT_NEAR(m.boundsMin.x, GetParam().min.x, 1e-4);
    EXPECT_NEAR(m.boundsMin.y, GetParam().min.y, 1e-4);
    EXPECT_NEAR(m.boundsMax.y, GetParam().max.y, 1e-4);
    EXPECT_NEAR(m.boundsMax.z, GetParam().max.z, 0.03); // round shapes fall a little short between segments
}

// Capsule and cylinder are 2 units high and the other solids 1. The last argument names each test
// after its shape; googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Stock, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                                           PrimitiveCase{"disc", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjMesh, ReadsAQuadAsTwoOutwardTriangles) {
    // A unit square in the right-handed OBJ convention, counter-clockwise seen from +Y.
    const char* text = "# square\nv 0 0 0\nv 0 0 -1\nv 1 0 -1\nv 1 0 0\nvn 0 1 0\nf 1//1 4//1 3//1 2//1\n";
    MeshData m;
    std::string error;
    ASSERT_TRUE(ParseObjMesh(text, m, error)) << error;
    // The face lists four corners, which split into two triangles.
    EXPECT_EQ(m.TriangleCount(), 2u);
    for (const auto& v : m.vertices)
        EXPECT_NEAR(v.normal.y, 1, 1e-5);
    // The source square spans z -1 to 0, and mirroring z turns that into 0 to 1.
    EXPECT_NEAR(m.boundsMax.z, 1, 1e-6); // mirrored into our left-handed world
}

TEST(ObjMesh, RejectsMalformedFiles) {
    // The error is a fragment to look for in the message, not its full text.
    struct Case {
        const char* text;
        const char* error;
    };
    // In order: a vertex with two coordinates, a face with two corners, a face naming vertices
    // that were not given, a text without faces, and a corner that is not a number.
    for (const Case& c : {Case{"v 0 0\n", "bad vertex"}, Case{"v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than 3"},
                          Case{"v 0 0 0\nf 1 2 3\n", "out of range"}, Case{"v 0 0 0\n", "no faces"},
                          Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 x 3\n", "bad face index"}}) {
        MeshData m;
        std::string error;
        EXPECT_FALSE(ParseObjMesh(c.text, m, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(MeshLibrary, ReplacingAMeshKeepsItsIdAndBumpsItsRevision) {
    MeshLibrary lib;
    MeshId box = lib.Find("box");
    // The id does not change on replacement, so the revision is what tells a holder of the id that
    // the content is new.
    uint32_t before = lib.Revision(box);
    EXPECT_EQ(lib.Add("box", Primitives::Sphere()), box);
    EXPECT_GT(lib.Revision(box), before);
    EXPECT_THROW(lib.Get(MeshId{999}), std::out_of_range);
    // A file that cannot be loaded gives an invalid id instead of an exception.
    EXPECT_FALSE(lib.LoadObj("missing", "/nonexistent/file.obj").IsValid());
}

} // namespace
