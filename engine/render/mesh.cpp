/*
 * Edits triangle meshes while keeping indices inside the vertex list and per-vertex lists either
 * empty or of full length. Each setter checks its whole input before moving it in, then raises the
 * revision. Triangles and per-vertex lists are checked against the current vertices, so a new mesh
 * is filled vertices first. Setting vertices or triangles leaves bounds and normals as they were,
 * so callers run the Recalculate methods after changing the shape; Combine and Grid write the
 * lists directly and set the bounds themselves.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/util/log.h"

namespace engine {

void Bounds::Reflect(RecordBuilder<Bounds>& r) { r.Field("center", &Bounds::center).Field("extents", &Bounds::extents); }

void Mesh::Reflect(RecordBuilder<Mesh>& r) {
    r.Field("name", &Mesh::name)
        .Field("dynamic", &Mesh::dynamic)
        .Field("vertices", &Mesh::vertices_)
        .Field("triangles", &Mesh::triangles_)
        .Field("uv", &Mesh::uv_)
        .Field("colors", &Mesh::colors_)
        .Field("normals", &Mesh::normals_)
        .Field("bounds", &Mesh::bounds_);
}

bool Mesh::FitsVertices(size_t count, size_t vertexCount, const char* list) const {
    // Zero entries fit any mesh, so passing an empty list to a setter drops that list.
    if (count == 0 || count == vertexCount) return true;
    log::Error("Mesh \"", name, "\": ", count, " ", list, " for ", vertexCount, " vertices (need none or one each)");
    return false;
}

bool Mesh::SetVertices(std::vector<Vec3> vertices) {
    const size_t n = vertices.size();
    // With the same count, whatever fitted before still fits, so moving vertices skips the scan.
    // To change the count of a mesh that has uvs, colours or normals, empty those lists first: 4
    // uvs refuse 5 vertices.
    if (vertices_.size() != n) {
        for (int i : triangles_)
            if (static_cast<size_t>(i) >= n) {
                log::Error("Mesh \"", name, "\": ", n, " vertices are too few for its triangles (index ", i, ")");
                return false;
            }
        if (!FitsVertices(uv_.size(), n, "uvs") || !FitsVertices(colors_.size(), n, "colours") ||
            !FitsVertices(normals_.size(), n, "normals"))
            return false;
    }
    vertices_ = std::move(vertices);
    Changed();
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        log::Error("Mesh \"", name, "\": ", triangles.size(), " indices are not whole triangles");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
            log::Error("Mesh \"", name, "\": triangle index ", i, " outside its ", vertices_.size(), " vertices");
            return false;
        }
    triangles_ = std::move(triangles);
    Changed();
    return true;
}

template <class T>
bool Mesh::SetPerVertex(std::vector<T>& list, std::vector<T> values, const char* what) {
    if (!FitsVertices(values.size(), vertices_.size(), what)) return false;
    list = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetUVs(std::vector<Vec2> uv) { return SetPerVertex(uv_, std::move(uv), "uvs"); }
bool Mesh::SetColors(std::vector<Color> colors) { return SetPerVertex(colors_, std::move(colors), "colours"); }
bool Mesh::SetNormals(std::vector<Vec3> normals) { return SetPerVertex(normals_, std::move(normals), "normals"); }

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    uv_.clear();
    colors_.clear();
    normals_.clear();
    bounds_ = {};
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> sum(vertices_.size());
    // Written as t + 2 < size because size - 2 would wrap around for an empty list, sizes being
    // unsigned.
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // The cross product's length is twice the face's area: that is the weighting.
        const Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sum[a] += face;
        sum[b] += face;
        sum[c] += face;
    }
    // A vertex in no face, or whose faces cancel out, has a zero sum and stays zero rather than
    // being normalized.
    for (Vec3& n : sum) n = n.SqrMagnitude() > 0 ? n.Normalized() : Vec3::Zero();
    normals_ = std::move(sum);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of a box that does not
        // reach it.
        Vec3 lo = vertices_.front(), hi = vertices_.front();
        for (const Vec3& v : vertices_) {
            lo = Vec3::Min(lo, v);
            hi = Vec3::Max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    Changed();
}

namespace {

template <class T>
std::vector<T> PerCorner(const std::vector<T>& list, const std::vector<int>& triangles) {
    if (list.empty()) return {};
    std::vector<T> out;
    out.reserve(triangles.size());
    for (int i : triangles) out.push_back(list[i]);
    return out;
}

}  // namespace

// The lists are expanded through the old indices, so the indices are renumbered only afterwards:
// triangles (0, 1, 2) and (2, 1, 3) turn 4 vertices into 6 and the indices into 0..5. Each vertex
// then belongs to one face, which is why RecalculateNormals yields flat face normals here.
// Vertices that no triangle uses are dropped.
void Mesh::Unshare() {
    vertices_ = PerCorner(vertices_, triangles_);
    uv_ = PerCorner(uv_, triangles_);
    colors_ = PerCorner(colors_, triangles_);
    for (size_t i = 0; i < triangles_.size(); ++i) triangles_[i] = static_cast<int>(i);
    RecalculateBounds();
    RecalculateNormals();
}

namespace {

// Appends `part` to `out`, or its default for each vertex when the part lacks that list.
template <class T>
void AppendList(std::vector<T>& out, const std::vector<T>& part, size_t vertexCount, T fill) {
    if (part.empty())
        out.insert(out.end(), vertexCount, fill);
    else
        out.insert(out.end(), part.begin(), part.end());
}

}  // namespace

Mesh Mesh::Combine(const std::vector<CombineInstance>& parts) {
    // Found in a pass of their own, since a list that only a later part has must already be padded
    // for the earlier ones.
    bool anyUv = false, anyColors = false, anyNormals = false;
    for (const CombineInstance& p : parts)
        if (p.mesh) {
            anyUv = anyUv || !p.mesh->uv_.empty();
            anyColors = anyColors || !p.mesh->colors_.empty();
            anyNormals = anyNormals || !p.mesh->normals_.empty();
        }
    Mesh out;
    for (const CombineInstance& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        // Offset of this part's vertices in the combined list, so it must be read before they are
        // appended.
        const int base = static_cast<int>(out.vertices_.size());
        for (const Vec3& v : m.vertices_) out.vertices_.push_back(p.transform.MultiplyPoint3x4(v));
        // Normals go through the inverse transpose; m[col][row], so row r of the transpose is inv.m[r].
        const Mat4 inv = p.transform.Inverse();
        for (const Vec3& n : m.normals_) {
            Vec3 t{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                   inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                   inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
            out.normals_.push_back(t.SqrMagnitude() > 0 ? t.Normalized() : t);
        }
        if (anyNormals && m.normals_.empty()) out.normals_.insert(out.normals_.end(), m.vertices_.size(), Vec3::Zero());
        if (anyUv) AppendList(out.uv_, m.uv_, m.vertices_.size(), Vec2{});
        if (anyColors) AppendList(out.colors_, m.colors_, m.vertices_.size(), Color::White());
        const Vec3 c0{p.transform.m[0][0], p.transform.m[0][1], p.transform.m[0][2]};
        const Vec3 c1{p.transform.m[1][0], p.transform.m[1][1], p.transform.m[1][2]};
        const Vec3 c2{p.transform.m[2][0], p.transform.m[2][1], p.transform.m[2][2]};
        // A negative determinant means the matrix mirrors, which would turn the faces inside out.
        // Swapping the last two corners makes up for it: with base 4, triangle (0, 1, 2) becomes
        // (4, 6, 5).
        const bool mirrored = Vec3::Dot(Vec3::Cross(c0, c1), c2) < 0;
        for (size_t t = 0; t + 2 < m.triangles_.size(); t += 3) {
            out.triangles_.push_back(base + m.triangles_[t]);
            out.triangles_.push_back(base + m.triangles_[t + (mirrored ? 2 : 1)]);
            out.triangles_.push_back(base + m.triangles_[t + (mirrored ? 1 : 2)]);
        }
    }
    out.RecalculateBounds();
    return out;
}

Mesh Mesh::Grid(float sizeX, float sizeZ, int cellsX, int cellsZ) {
    Mesh m;
    // At least one cell each way, which also keeps the divisions by the cell counts below from
    // dividing by zero.
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    const int row = cellsX + 1;
    for (int i = 0; i <= cellsZ; ++i)
        for (int j = 0; j <= cellsX; ++j) {
            m.vertices_.push_back({-sizeX / 2 + j * sizeX / cellsX, 0, -sizeZ / 2 + i * sizeZ / cellsZ});
            m.uv_.push_back({static_cast<float>(j) / cellsX, static_cast<float>(i) / cellsZ});
            m.normals_.push_back(Vec3::Up());
        }
    for (int i = 0; i < cellsZ; ++i)
        for (int k = 0; k < cellsX; ++k) {
            // With 2 cells along x a row has 3 vertices, so cell i = 1, k = 0 has a = 3 and gives
            // (3, 6, 4) and (4, 6, 7).
            const int a = i * row + k;
            m.triangles_.insert(m.triangles_.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    m.RecalculateBounds();
    return m;
}

}  // namespace engine
