#include "frontend/mesh_cache.h"

#include <cmath>
#include <map>
#include <tuple>

namespace frontend {
namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(engine::mathf::Clamp01(v) * 255)); }

engine::Vec3 FaceNormal(const engine::Mesh& mesh, size_t firstIndex) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    engine::Vec3 a = v[t[firstIndex]], b = v[t[firstIndex + 1]], c = v[t[firstIndex + 2]];
    return engine::Vec3::Cross(b - a, c - a).Normalized();
}

}  // namespace

std::vector<FlatVertex> FlattenMesh(const engine::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& colors = mesh.colors();
    std::vector<FlatVertex> out;
    out.reserve(mesh.triangles().size());
    for (int i : mesh.triangles()) {
        engine::Color c = colors.empty() ? engine::Color::White() : colors[i];
        out.push_back({v[i].x, v[i].y, v[i].z, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}});
    }
    return out;
}

std::vector<engine::Vec3> OutlineNormals(const engine::Mesh& mesh) {
    // Positions closer than this count as one corner.
    constexpr float kWeld = 1e-4f;
    using Key = std::tuple<long, long, long>;
    auto keyOf = [](engine::Vec3 p) {
        return Key{std::lround(p.x / kWeld), std::lround(p.y / kWeld), std::lround(p.z / kWeld)};
    };
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    // Distinct face directions per corner: a box corner gets its three faces once each, however the faces
    // are split into triangles.
    std::map<Key, std::vector<engine::Vec3>> faces;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        engine::Vec3 n = FaceNormal(mesh, i);
        if (n.SqrMagnitude() == 0) continue;
        for (size_t k = 0; k < 3; ++k) {
            auto& list = faces[keyOf(v[t[i + k]])];
            bool known = false;
            for (const engine::Vec3& m : list) known = known || engine::Vec3::Dot(m, n) > 0.999f;
            if (!known) list.push_back(n);
        }
    }
    std::vector<engine::Vec3> out;
    out.reserve(t.size());
    for (int i : t) {
        engine::Vec3 sum;
        for (const engine::Vec3& n : faces[keyOf(v[i])]) sum = sum + n;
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
    std::vector<FlatVertex> flat = FlattenMesh(mesh);
    if (!gpu.vao) gpu.vao = MakeVertexArray();
    if (!gpu.vertices) gpu.vertices = MakeBuffer();
    glBindVertexArray(gpu.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(),
                 mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, rgba)));
    glBindVertexArray(0);
    gpu.vertexCount = static_cast<int>(flat.size());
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
    std::vector<engine::Vec3> normals = OutlineNormals(*mesh);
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
