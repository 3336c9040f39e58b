/*
 * Builds flat-shaded vertices and indices from engine meshes and keeps them in GPU buffers, one
 * entry per mesh. Get is the way in: it checks that the entry still belongs to the mesh and
 * matches its revision, and otherwise has Upload run BuildFlatMesh and fill the buffers.
 * EnsureOutlineNormals adds one more attribute to an entry from Get, building the same flat mesh
 * again so that the normals line up with the uploaded vertices. Sweep drops entries whose mesh has
 * died.
 */
#include "frontend/mesh_cache.h"

#include <cmath>
#include <map>
#include <tuple>

namespace frontend {
namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(engine::mathf::Clamp01(v) * 255)); }

// The direction follows the winding: (0,0,0), (1,0,0), (0,1,0) gives +Z, and swapping two corners
// flips it.
engine::Vec3 FaceNormal(const engine::Mesh& mesh, size_t firstIndex) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    engine::Vec3 a = v[t[firstIndex]], b = v[t[firstIndex + 1]], c = v[t[firstIndex + 2]];
    return engine::Vec3::Cross(b - a, c - a).Normalized();
}

}  // namespace

FlatMesh BuildFlatMesh(const engine::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& colors = mesh.colors();
    const auto& t = mesh.triangles();
    FlatMesh out;
    out.vertices.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Colours are indexed by vertex, so a mesh that has any needs one for each vertex.
        const engine::Color c = colors.empty() ? engine::Color::White() : colors[i];
        out.vertices.push_back({v[i].x, v[i].y, v[i].z, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}, 0, 0, 0});
    }
    // Marks vertices whose normal is already in use by a face. It grows together with
    // out.vertices, so the same index works for both.
    std::vector<bool> claimed(v.size(), false);
    auto sameDirection = [&](uint32_t k, engine::Vec3 n) {
        const FlatVertex& f = out.vertices[k];
        return f.nx * n.x + f.ny * n.y + f.nz * n.z > 0.9999f;
    };
    out.indices.reserve(t.size());
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const uint32_t corner[3] = {static_cast<uint32_t>(t[i]), static_cast<uint32_t>(t[i + 1]),
                                    static_cast<uint32_t>(t[i + 2])};
        const engine::Vec3 n = FaceNormal(mesh, i);
        int first = -1;
        // A corner already claimed for the same direction is tried first, as it uses up no free
        // corner that a later face may need. For a quad split into (0,1,2) and (0,2,3), the first
        // triangle claims 0 and the second starts there too.
        for (int k = 0; k < 3 && first < 0; ++k)
            if (claimed[corner[k]] && sameDirection(corner[k], n)) first = k;
        for (int k = 0; k < 3 && first < 0; ++k)
            if (!claimed[corner[k]]) first = k;
        uint32_t start;
        if (first >= 0) {
            start = corner[first];
        } else {
            first = 0;
            start = static_cast<uint32_t>(out.vertices.size());
            // All three corners hold normals of other directions. The copy keeps the position and
            // colour of corner 0 and gets its own normal below; the other two corners stay shared.
            out.vertices.push_back(out.vertices[corner[0]]);
            claimed.push_back(false);
        }
        // Taken only after the push_back above, which may move the vertices in memory.
        FlatVertex& s0 = out.vertices[start];
        s0.nx = n.x, s0.ny = n.y, s0.nz = n.z;
        claimed[start] = true;
        // Turning (a, b, c) to (b, c, a) keeps the winding.
        out.indices.insert(out.indices.end(), {start, corner[(first + 1) % 3], corner[(first + 2) % 3]});
    }
    return out;
}

std::vector<engine::Vec3> OutlineNormals(const engine::Mesh& mesh, const FlatMesh& flat) {
    // Positions closer than this count as one corner.
    constexpr float kWeld = 1e-4f;
    using Key = std::tuple<long, long, long>;
    // Corners are matched on a grid of kWeld steps instead of by exact floats: 0.5 and 0.50001
    // both round to 5000.
    auto keyOf = [](float x, float y, float z) {
        return Key{std::lround(x / kWeld), std::lround(y / kWeld), std::lround(z / kWeld)};
    };
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    // Distinct face directions per corner: a box corner gets its three faces once each, however the faces
    // are split into triangles.
    std::map<Key, std::vector<engine::Vec3>> faces;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        engine::Vec3 n = FaceNormal(mesh, i);
        // A face without area has no direction to add.
        if (n.SqrMagnitude() == 0) continue;
        for (size_t k = 0; k < 3; ++k) {
            const engine::Vec3 p = v[t[i + k]];
            auto& list = faces[keyOf(p.x, p.y, p.z)];
            bool known = false;
            // Both halves of a split box side may touch this corner; counting the side twice would
            // tilt the sum towards it.
            for (const engine::Vec3& m : list) known = known || engine::Vec3::Dot(m, n) > 0.999f;
            if (!known) list.push_back(n);
        }
    }
    std::vector<engine::Vec3> out;
    out.reserve(flat.vertices.size());
    for (const FlatVertex& f : flat.vertices) {
        engine::Vec3 sum;
        // A box corner with faces +X, +Y and +Z sums to (1, 1, 1), about 0.577 on each axis once
        // normalised, for every vertex at that position.
        for (const engine::Vec3& n : faces[keyOf(f.x, f.y, f.z)]) sum = sum + n;
        out.push_back(sum.Normalized());
    }
    return out;
}

bool HasTranslucentVertices(const engine::Mesh& mesh) {
    for (const engine::Color& c : mesh.colors())
        if (c.a < 1) return true;
    return false;
}

GpuMesh* MeshCache::Get(const engine::MeshPtr& mesh) {
    if (!mesh || mesh->triangles().empty()) return nullptr;
    // Entries sit behind unique_ptr, so a returned pointer survives growth of the map, but not a
    // Sweep that drops the entry or its replacement below.
    std::unique_ptr<GpuMesh>& slot = entries_[mesh.get()];
    if (slot && slot->source.lock() != mesh) slot.reset();  // a new mesh at a dead one's address
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->source = mesh;
        Upload(*slot, *mesh);
    } else if (slot->revision != mesh->revision()) {
        Upload(*slot, *mesh);
    }
    return slot.get();
}

void MeshCache::Upload(GpuMesh& gpu, const engine::Mesh& mesh) {
    ++uploads_;
    FlatMesh flat = BuildFlatMesh(mesh);
    if (!gpu.vao) gpu.vao = MakeVertexArray();
    if (!gpu.vertices) gpu.vertices = MakeBuffer();
    if (!gpu.indices) gpu.indices = MakeBuffer();
    const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The vertex array records the index buffer binding and the attribute pointers, so it is bound
    // before them and unbound at the end.
    glBindVertexArray(gpu.vao.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.indices.size() * sizeof(uint32_t)),
                 flat.indices.data(), usage);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.vertices.size() * sizeof(FlatVertex)),
                 flat.vertices.data(), usage);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(kColor);
    // GL_TRUE makes the shader see bytes 0..255 as 0..1.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, rgba)));
    glEnableVertexAttribArray(kFaceNormal);
    glVertexAttribPointer(kFaceNormal, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, nx)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(flat.indices.size());
    gpu.translucent = HasTranslucentVertices(mesh);
    gpu.bounds = mesh.bounds();
    gpu.revision = mesh.revision();
    // Positions may have moved: outline normals are made again when next needed.
    gpu.outlineNormals.Reset();
}

void MeshCache::EnsureOutlineNormals(GpuMesh& gpu) {
    if (gpu.outlineNormals) return;
    std::shared_ptr<engine::Mesh> mesh = gpu.source.lock();
    if (!mesh) return;
    // Get must have run since the mesh last changed: these normals come from the mesh as it is now
    // and have to match the uploaded vertices in count and order.
    std::vector<engine::Vec3> normals = OutlineNormals(*mesh, BuildFlatMesh(*mesh));
    gpu.outlineNormals = MakeBuffer();
    glBindVertexArray(gpu.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.outlineNormals.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(normals.size() * sizeof(engine::Vec3)), normals.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kOutlineNormal);
    glVertexAttribPointer(kOutlineNormal, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vec3), nullptr);
    glBindVertexArray(0);
}

void MeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second->source.expired() ? entries_.erase(it) : std::next(it);
}

}  // namespace frontend
