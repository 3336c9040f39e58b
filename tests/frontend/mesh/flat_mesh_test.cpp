// Meshes as the renderer uploads them: shared vertices, every triangle starting at a corner that holds its
// own face normal (the flat look with the fewest vertices), winding kept, colours clamped; and the welded
// normals outlines push along.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/mesh_cache.h"

using engine::Mesh;
using engine::PrimitiveType;
using engine::Vec3;

namespace {

// Position of a flat vertex, for the same vector maths as the source mesh.
Vec3 At(const frontend::FlatMesh& f, uint32_t i) { return {f.vertices[i].x, f.vertices[i].y, f.vertices[i].z}; }

TEST(FlatMesh, EveryTriangleStartsAtItsOwnNormalWithItsWindingKept) {
    struct Case {
        PrimitiveType type;
        const char* name;
    } cases[] = {{PrimitiveType::Box, "box"},         {PrimitiveType::Sphere, "sphere"},
                 {PrimitiveType::Capsule, "capsule"}, {PrimitiveType::Cylinder, "cylinder"},
                 {PrimitiveType::Plane, "plane"},     {PrimitiveType::Quad, "quad"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = Mesh::Primitive(c.type);
        frontend::FlatMesh flat = frontend::BuildFlatMesh(mesh);
        // Vertices may be copied, but no triangle is added or dropped, so triangle i is the same
        // one in both meshes.
        ASSERT_EQ(flat.indices.size(), mesh.triangles().size());
        for (size_t i = 0; i < flat.indices.size(); i += 3) {
            const Vec3 a = At(flat, flat.indices[i]), b = At(flat, flat.indices[i + 1]), d = At(flat, flat.indices[i + 2]);
            // The cross product depends on the winding but not on which corner comes first.
            // Corners may therefore be rotated to pick the starting one, while a flipped triangle
            // would give a dot product near -1 below.
            const Vec3 face = Vec3::Cross(b - a, d - a).Normalized();
            const Vec3 original = Vec3::Cross(mesh.vertices()[mesh.triangles()[i + 1]] - mesh.vertices()[mesh.triangles()[i]],
                                              mesh.vertices()[mesh.triangles()[i + 2]] - mesh.vertices()[mesh.triangles()[i]])
                                      .Normalized();
            EXPECT_GT(Vec3::Dot(face, original), 0.9999f) << "triangle " << i / 3 << " faces the same way";
            const frontend::FlatVertex& first = flat.vertices[flat.indices[i]];
            // With flat shading the colour comes from one corner of the triangle, so the first one
            // has to carry the face's true normal; the other two may carry a neighbour's.
            EXPECT_GT(first.nx * face.x + first.ny * face.y + first.nz * face.z, 0.9999f)
                << "triangle " << i / 3 << " starts at its own normal";
        }
        // One vertex per corner would give the same look without any sharing, so the result has to
        // stay below that count.
        EXPECT_LT(flat.vertices.size(), mesh.triangles().size()) << "fewer vertices than one per corner";
    }
    // Six faces with four corners each.
    EXPECT_EQ(frontend::BuildFlatMesh(Mesh::Primitive(PrimitiveType::Box)).vertices.size(), 24u)
        << "a box's faces are flat already: nothing is copied";
    Mesh plane = Mesh::Primitive(PrimitiveType::Plane);
    EXPECT_EQ(frontend::BuildFlatMesh(plane).vertices.size(), plane.vertices().size()) << "one direction, all shared";
}

TEST(FlatMesh, VertexColoursAreClampedAndWhiteWhenMissing) {
    Mesh grid = Mesh::Grid(2, 2, 1, 1);
    // One colour for each of the grid's four vertices, with channels outside 0 to 1 on both sides.
    grid.SetColors({{1, 0, 0, -0.7f}, {0, 1, 0, 1.5f}, {0, 0, 1, 0.5f}, {2, 2, 2, 1}});
    frontend::FlatMesh flat = frontend::BuildFlatMesh(grid);
    EXPECT_EQ(flat.vertices[0].rgba[3], 0) << "the fog's alpha goes below 0 inside a revealer";
    EXPECT_EQ(flat.vertices[1].rgba[3], 255);
    // 0.5 * 255 = 127.5, rounded up. Values are clamped before this step, since -0.7 or 1.5 would
    // not fit a byte.
    EXPECT_EQ(flat.vertices[2].rgba[3], 128);
    EXPECT_EQ(flat.vertices[3].rgba[0], 255);
    // An alpha below 1 is enough for the mesh to count as translucent.
    EXPECT_TRUE(frontend::HasTranslucentVertices(grid));
    Mesh plain = Mesh::Primitive(PrimitiveType::Box);
    EXPECT_FALSE(frontend::HasTranslucentVertices(plain));
    // A mesh without colours gets full white, which leaves the material's colour unchanged when
    // multiplied.
    EXPECT_EQ(frontend::BuildFlatMesh(plain).vertices[5].rgba[1], 255);
}

TEST(FlatMesh, OutlineNormalsAreWeldedAcrossHardEdges) {
    Mesh box = Mesh::Primitive(PrimitiveType::Box);
    frontend::FlatMesh flat = frontend::BuildFlatMesh(box);
    // The result runs parallel to the flat vertices: normal i belongs to flat vertex i.
    std::vector<Vec3> normals = frontend::OutlineNormals(box, flat);
    ASSERT_EQ(normals.size(), flat.vertices.size());
    // Three perpendicular face normals meet at a corner. Their sum (1, 1, 1) has length sqrt(3),
    // so each part is about 0.577.
    const float third = 1 / std::sqrt(3.0f);
    for (size_t i = 0; i < normals.size(); ++i) {
        // The box is centred on the origin, so the signs of a corner's position give its diagonal.
        // If copies of a corner had different normals, an outline pushed along them would split
        // open at the edges.
        const Vec3 p = At(flat, static_cast<uint32_t>(i));
        // Every corner of the box points out along its diagonal, whichever face's copy it is.
        EXPECT_NEAR(normals[i].x, p.x > 0 ? third : -third, 1e-5f);
        EXPECT_NEAR(normals[i].y, p.y > 0 ? third : -third, 1e-5f);
        EXPECT_NEAR(normals[i].z, p.z > 0 ? third : -third, 1e-5f);
    }
}

}  // namespace
