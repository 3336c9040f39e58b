/*
 * Checks mesh building by geometry rather than by stored vertex lists: winding against normals,
 * bounds, vertex counts and closed surfaces. A shared helper walks the triangles, fails on any
 * that faces the wrong way and returns how many it checked, which callers compare with an expected
 * number so that an empty mesh cannot pass. The tests go from grids and recalculated normals
 * through the primitives to refused edits and combined meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/mesh.h"
#include "engine/util/log.h"

using namespace engine;

namespace {

// Every triangle of some size faces where its vertices' normals point (the winding matches the normals);
// for a closed shape around the origin it also faces away from the origin. Returns the faces checked.
int ExpectFacesMatchNormals(const Mesh& m, bool closed) {
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    int checked = 0;
    // Steps through whole triples only; an incomplete one at the end is not read.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product of two edges points to the side the winding faces, and its length is
        // twice the triangle's area.
        Vec3 face = Vec3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        if (face.Magnitude() < 1e-6f) {
            // Reported and then skipped, because a vector of almost no length has no usable
            // direction for the checks below.
            ADD_FAILURE() << m.name << ": degenerate triangle " << i / 3;
            continue;
        }
        face = face.Normalized();
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(Vec3::Dot(face, m.normals()[t[i + k]]), 0.0f) << m.name << " triangle " << i / 3;
        if (closed) {
            Vec3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3;
            // Seen from the origin, an outward face points the same way as its centroid. This
            // holds for the convex shapes used here only while they surround the origin, so
            // callers must centre them first.
            EXPECT_GT(Vec3::Dot(face, centroid), 0) << m.name << " triangle " << i / 3 << " faces inwards";
        }
        ++checked;
    }
    return checked;
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace

TEST(Mesh, UnsharedGridOfQuadsHasThreeVerticesPerCornerAndFacesUp) {
    Mesh grid = Mesh::Grid(20, 30, 10, 10);
    // 10 x 10 cells have 11 x 11 = 121 corners, and 100 cells x 2 triangles x 3 corners make 600
    // indices.
    EXPECT_EQ(grid.vertices().size(), 121u);
    EXPECT_EQ(grid.triangles().size(), 600u);
    // A row holds 11 vertices, so index 12 is the second in the second row: x = -10 + 2 and z =
    // -15 + 3.
    ExpectNear(grid.vertices()[12], {-8, 0, -12}, "vertex (column 1, row 1)");
    ExpectNear(grid.bounds().size(), {20, 0, 30}, "size");

    grid.Unshare();
    EXPECT_EQ(grid.vertices().size(), 600u);
    EXPECT_EQ(grid.uv().size(), 600u) << "per-vertex lists follow the corners";
    // Each corner now has a vertex of its own, stored in triangle order, so the index list simply
    // counts up.
    for (size_t i = 0; i < grid.triangles().size(); ++i) ASSERT_EQ(grid.triangles()[i], static_cast<int>(i));
    for (const Vec3& n : grid.normals()) ExpectNear(n, Vec3::Up(), "flat plane normal");
    ExpectNear(grid.bounds().size(), {20, 0, 30}, "size after un-sharing");
    EXPECT_EQ(ExpectFacesMatchNormals(grid, false), 200);
}

TEST(Mesh, RecalculatedNormalsWeighFacesByArea) {
    Mesh m;
    m.name = "roof";
    // Two faces meeting at the ridge: a large one facing up and a small one facing -z.
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 0, 4}, {0, -1, 0}}));
    // The first face's edges (0,0,4) and (2,0,0) cross to (0,8,0), the second's (2,0,0) and
    // (0,-1,0) to (0,0,-2). Their sum (0,8,-2) has the direction (0,4,-1) expected at the shared
    // corners.
    ASSERT_TRUE(m.SetTriangles({0, 2, 1, 0, 1, 3}));
    m.RecalculateNormals();
    ExpectNear(m.normals()[2], Vec3::Up(), "only in the large face");
    ExpectNear(m.normals()[3], Vec3::Back(), "only in the small face");
    // Areas 4 and 1: the shared corners lean four times more to the large face.
    ExpectNear(m.normals()[0], Vec3{0, 4, -1}.Normalized(), "shared corner");
    EXPECT_EQ(ExpectFacesMatchNormals(m, false), 2);
}

TEST(Mesh, PrimitivesFaceOutwardsAndHaveTheirSizes) {
    struct Case {
        PrimitiveType type;
        const char* name;
        Vec3 extents;
        bool closed;
    };
    // Extents are half sizes: the capsule and the cylinder are 2 tall and the plane is 10 x 10.
    // Flat shapes are not closed, so the outward check is left out for them.
    const Case cases[] = {{PrimitiveType::Box, "Box", {0.5f, 0.5f, 0.5f}, true},
                          {PrimitiveType::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}, true},
                          {PrimitiveType::Capsule, "Capsule", {0.5f, 1, 0.5f}, true},
                          {PrimitiveType::Cylinder, "Cylinder", {0.5f, 1, 0.5f}, true},
                          {PrimitiveType::Plane, "Plane", {5, 0, 5}, false},
                          {PrimitiveType::Quad, "Quad", {0.5f, 0.5f, 0}, false},
                          {PrimitiveType::Ring, "Ring", {0.5f, 0, 0.5f}, false}};
    for (const Case& c : cases) {
        Mesh m = Mesh::Primitive(c.type);
        EXPECT_EQ(m.name, c.name);
        ExpectNear(m.bounds().extents, c.extents, m.name + " extents");
        ExpectNear(m.bounds().center, Vec3::Zero(), m.name + " centre");
        EXPECT_EQ(m.normals().size(), m.vertices().size());
        EXPECT_EQ(m.uv().size(), m.vertices().size());
        EXPECT_GT(ExpectFacesMatchNormals(m, c.closed), 0) << m.name;
    }
    ExpectNear(Mesh::Primitive(PrimitiveType::Quad).normals()[0], Vec3::Back(), "the quad faces -z");
    Mesh ring = Mesh::Primitive(PrimitiveType::Ring);
    ExpectNear(ring.normals()[0], Vec3::Up(), "the ring faces up");
    for (Vec3 v : ring.vertices()) {
        float r = std::sqrt(v.x * v.x + v.z * v.z);
        EXPECT_TRUE(std::fabs(r - 0.5f) < 1e-4f || std::fabs(r - 0.5f * (1 - kRingBand)) < 1e-4f) << "on its two circles";
    }
    // A closed surface's face vectors cancel out: no hole, no face counted twice.
    for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        Mesh m = Mesh::Primitive(type);
        Vec3 sum;
        const auto& v = m.vertices();
        const auto& t = m.triangles();
        // Adds up the faces' area vectors. In a box the +x side cancels the -x side; a missing,
        // doubled or flipped triangle would leave a remainder.
        for (size_t i = 0; i + 2 < t.size(); i += 3) sum += Vec3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        ExpectNear(sum, Vec3::Zero(), m.name + " closed");
    }
}

TEST(Mesh, SettersRefuseDataThatBreaksTheMesh) {
    LogCapture logs;
    Mesh m = Mesh::Primitive(PrimitiveType::Quad);
    const uint64_t revision = m.revision();
    // The quad has 4 vertices, so 4 is the first index out of range. The next calls fail for an
    // incomplete triangle, for too few vertices for the triangles in place, and for one colour
    // where four are needed.
    EXPECT_FALSE(m.SetTriangles({0, 1, 4}));
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_FALSE(m.SetVertices({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_FALSE(m.SetColors({Color::Red()}));
    EXPECT_EQ(logs.Errors(), 4);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Mesh \"Quad\": triangle index 4 outside its 4 vertices"));
    EXPECT_EQ(m.revision(), revision) << "a refused change changes nothing";
    EXPECT_EQ(m.triangles().size(), 6u);

    EXPECT_TRUE(m.SetColors(std::vector<Color>(4, Color::Red())));
    EXPECT_GT(m.revision(), revision);
    // Clearing first drops the old triangles, which use a fourth vertex and would make a list of
    // three vertices be refused.
    m.Clear();
    EXPECT_TRUE(m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(m.SetTriangles({0, 2, 1}));
    EXPECT_EQ(logs.Errors(), 4);
}

TEST(Mesh, CombineMovesEachPartByItsMatrixAndKeepsFacesOutside) {
    Mesh box = Mesh::Primitive(PrimitiveType::Box);
    Mesh quad = Mesh::Primitive(PrimitiveType::Quad);
    ASSERT_TRUE(quad.SetColors(std::vector<Color>(4, Color::Red())));
    const Mat4 moved = Mat4::TRS({3, 0, 0}, Quat::Euler(0, 90, 0), {2, 1, 1});
    // A negative scale on one axis turns the winding round, so Combine has to reverse this part's
    // triangles to keep its faces outside; the outward check below fails if it does not.
    const Mat4 mirrored = Mat4::TRS({-3, 0, 0}, Quat::Identity(), {-1, 1, 1});
    // Parts are passed by pointer, so the source meshes must stay alive during the call.
    Mesh all = Mesh::Combine({{&box, moved}, {&box, mirrored}, {&quad, Mat4::Translate({0, 5, 0})}});
    // Two boxes of 24 vertices and a quad of 4, stored in the order the parts are given; the
    // slices below rely on that order.
    ASSERT_EQ(all.vertices().size(), 52u);
    EXPECT_EQ(all.triangles().size(), 36u * 2 + 6);
    ExpectNear(all.bounds().min(), {-3.5f, -0.5f, -1}, "min");  // the yawed box is 2 deep along z
    // The right side is 3 + 0.5, since the yaw turned the doubled width into z, and the top is the
    // quad's 5 + 0.5.
    ExpectNear(all.bounds().max(), {3.5f, 5.5f, 1}, "max");
    // The first two parts are closed boxes around x = +-3: shift them to the origin to check outwardness.
    for (float cx : {3.0f, -3.0f}) {
        Mesh part;
        part.name = "part";
        std::vector<Vec3> v(all.vertices().begin() + (cx > 0 ? 0 : 24), all.vertices().begin() + (cx > 0 ? 24 : 48));
        for (Vec3& p : v) p.x -= cx;
        std::vector<Vec3> n(all.normals().begin() + (cx > 0 ? 0 : 24), all.normals().begin() + (cx > 0 ? 24 : 48));
        std::vector<int> t(all.triangles().begin() + (cx > 0 ? 0 : 36), all.triangles().begin() + (cx > 0 ? 36 : 72));
        // The second box's indices were raised by the 24 vertices before it, so that offset is
        // taken off again to match the cut-out vertex list.
        for (int& i : t) i -= cx > 0 ? 0 : 24;
        // Vertices go in first, because normals and triangles are checked against them.
        ASSERT_TRUE(part.SetVertices(v));
        ASSERT_TRUE(part.SetNormals(n));
        ASSERT_TRUE(part.SetTriangles(t));
        EXPECT_EQ(ExpectFacesMatchNormals(part, true), 12) << "box at x " << cx;
    }
    ASSERT_EQ(all.colors().size(), 52u) << "parts without colours get white";
    EXPECT_EQ(all.colors()[0], Color::White());
    // Index 51 is the last of the quad's four vertices, 48 to 51.
    EXPECT_EQ(all.colors()[51], Color::Red());
}
