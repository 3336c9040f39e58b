// Mesh: triangle lists as real arrays (vertices, indices, uvs, colours, normals, bounds), for the front end
// to draw and for game code that builds or reads meshes (water surfaces, the fog plane, combining).
//
// Conventions: left-handed, y up. A triangle (a, b, c) faces along Cross(b - a, c - a), i.e. its corners run
// clockwise seen from the front. Per-vertex lists are empty or have one entry per vertex. Setters refuse
// data that breaks those rules with a log line and leave the mesh as it was. `revision` grows with every
// change so the front end knows when to upload; `dynamic` ("changes often") asks it for a streaming buffer.
// Meshes are shared through MeshPtr; the render system's table holds the primitives (renderer.h tells how
// a filter gets its own copy).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/data/asset_table.h"

namespace engine {

struct Bounds {
    Vec3 center;
    Vec3 extents;  ///< half the size

    Vec3 size() const { return extents * 2; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    static void Reflect(RecordBuilder<Bounds>& r);
};

/// Ring: a flat circle's outline on the ground (diameter 1, facing up), its band kRingBand of the radius wide.
enum class PrimitiveType { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Quad = 5, Ring = 6 };
inline constexpr float kRingBand = 0.035f;

class Mesh;

struct CombineInstance {
    const Mesh* mesh = nullptr;
    Mat4 transform;  ///< into the combined mesh's space
};

class Mesh {
public:
    static constexpr const char* kAssetKind = "mesh";

    std::string name;
    bool dynamic = false;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const Bounds& bounds() const { return bounds_; }
    uint64_t revision() const { return revision_; }

    /// Refused when the triangles name a vertex past the new count, or a per-vertex list no longer fits.
    bool SetVertices(std::vector<Vec3> vertices);
    /// Refused unless a multiple of three indices, each naming a vertex.
    bool SetTriangles(std::vector<int> triangles);
    bool SetUVs(std::vector<Vec2> uv);
    bool SetColors(std::vector<Color> colors);
    bool SetNormals(std::vector<Vec3> normals);
    /// Empties every list (keeps the name and the dynamic flag).
    void Clear();

    /// Each vertex gets the area-weighted mean of the faces that use it; a vertex in no face gets (0, 0, 0).
    void RecalculateNormals();
    void RecalculateBounds();
    /// Flat shading: one vertex per triangle corner, per-vertex lists following, indices 0, 1, 2, ...;
    /// bounds and normals are recalculated.
    void Unshare();

    /// The parts' triangles in one mesh, each part moved by its matrix (normals by its inverse transpose;
    /// mirroring matrices keep the faces' front). A list that only some parts have is filled with zeros
    /// (uvs, normals) or white (colours) for the others.
    static Mesh Combine(const std::vector<CombineInstance>& parts);
    /// A grid of `cellsX` x `cellsZ` quads on y = 0, `sizeX` x `sizeZ` units, centred, facing up. Vertex
    /// (column j, row i) is index i * (cellsX + 1) + j at x = -sizeX / 2 + j * sizeX / cellsX (z alike);
    /// cell (i, k) in row-major order gives the triangles (a, a + cellsX + 1, a + 1) and
    /// (a + 1, a + cellsX + 1, a + cellsX + 2) with a = i * (cellsX + 1) + k. Uvs run 0..1 along x and z.
    static Mesh Grid(float sizeX, float sizeZ, int cellsX, int cellsZ);
    /// Box 1 unit; sphere diameter 1; capsule and cylinder 2 high, diameter 1; plane 10 x 10 units of
    /// 10 x 10 cells facing up; quad 1 x 1 in the x-y plane facing -z. All centred on the origin.
    static Mesh Primitive(PrimitiveType type);

    static void Reflect(RecordBuilder<Mesh>& r);

private:
    bool FitsVertices(size_t count, size_t vertexCount, const char* list) const;
    template <class T>
    bool SetPerVertex(std::vector<T>& list, std::vector<T> values, const char* what);
    void Changed() { ++revision_; }

    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<Vec3> normals_;
    Bounds bounds_;
    uint64_t revision_ = 0;
};
using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
