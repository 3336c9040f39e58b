// MeshCache: engine meshes uploaded to the GPU, re-uploaded when their revision changes.
//
// Every mesh is drawn flat-shaded (the game's low-poly look): light is worked out once per face, from the
// face's normal (by the winding; the mesh's own normals are not needed), on the triangle's first vertex and
// held across the face. So vertices stay shared between triangles (the GPU shades each once), and each
// triangle is turned to start at a corner that holds its own normal: one no other face claimed, or one a
// face of the same direction claimed (a quad's two halves); only where every corner is taken is a corner
// copied. Vertex colours (white when the mesh has none) are
// clamped into 0..1; a mesh whose colours have alpha below 1 (the fog plane) is drawn blended. Outlines push a
// copy of the mesh outwards along normals merged across the corners that share a position, so the hull has no
// cracks at hard edges; those are uploaded the first time a mesh is outlined.
//
// Entries are keyed by the mesh object and hold a weak reference: a mesh that died (and any new mesh at its
// address) is uploaded afresh, and Sweep drops the dead ones.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"
#include "frontend/gl_object.h"

namespace frontend {

/// One uploaded vertex: position, RGBA8 colour and the normal of the face it starts (zero if none).
struct FlatVertex {
    float x, y, z;
    uint8_t rgba[4];
    float nx, ny, nz;
};

struct FlatMesh {
    std::vector<FlatVertex> vertices;
    std::vector<uint32_t> indices;  ///< the mesh's triangles in order, each turned to start at its own corner
};

FlatMesh BuildFlatMesh(const engine::Mesh& mesh);
/// One outward direction per vertex of `flat`: the mean of the mesh's distinct face normals at its position.
std::vector<engine::Vec3> OutlineNormals(const engine::Mesh& mesh, const FlatMesh& flat);
/// Whether any vertex colour has alpha below 1.
bool HasTranslucentVertices(const engine::Mesh& mesh);

struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vertices;
    GlBuffer indices;
    GlBuffer outlineNormals;  ///< empty until first outlined
    int indexCount = 0;
    bool translucent = false;
    engine::Bounds bounds;
    uint64_t revision = 0;
    std::weak_ptr<engine::Mesh> source;
};

class MeshCache {
public:
    /// Vertex attribute locations the mesh programs use.
    static constexpr GLuint kPosition = 0, kColor = 1, kOutlineNormal = 2, kFaceNormal = 9;

    /// The uploaded form of `mesh` (uploaded now when new or changed); null when it has no triangles.
    GpuMesh* Get(const engine::MeshPtr& mesh);
    /// Uploads the outline normals of an entry on first use.
    void EnsureOutlineNormals(GpuMesh& gpu);
    /// Drops entries whose mesh no longer exists.
    void Sweep();
    size_t size() const { return entries_.size(); }
    /// Uploads since start (first uploads and re-uploads).
    uint64_t uploads() const { return uploads_; }

private:
    void Upload(GpuMesh& gpu, const engine::Mesh& mesh);

    std::unordered_map<const engine::Mesh*, std::unique_ptr<GpuMesh>> entries_;
    uint64_t uploads_ = 0;
};

}  // namespace frontend
