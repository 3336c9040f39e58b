// Navigation mesh building: input geometry, build settings, the Recast pipeline and the input hash.
//
// NavGeometry is a triangle soup in world space; each triangle carries a walkable area id (0..15) or is an
// obstacle (never walkable, and it blocks whatever lies under it up to its top). BuildNavMeshData runs
// Recast on it as one tile and returns Detour tile data with poly flags and area ids set (flag bit = 1 <<
// area), ready for NavMesh::Create. HashNavInput gives the cache key: settings, every triangle, and the
// data format versions. Everything here is plain computation on the calling thread; nothing is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/quat.h"

namespace engine {

template <class R>
class RecordBuilder;

constexpr int kNavAreaCount = 16;             ///< area ids 0..15; poly flags are 16 bits, one per area
constexpr uint32_t kNavAllAreas = 0xffffu;

/// How the walkable area is carved into regions before polygons are made.
enum class NavPartition {
    Watershed = 0,  ///< best polygons, slowest
    Monotone = 1,   ///< fastest, long thin polygons
    Layers = 2,     ///< between the two
};

/// Recast build settings. Agent sizes are the ones the mesh is carved for (erosion, clearance, steps).
struct NavBuildSettings {
    float cellSize = 0.3f;                ///< m, > 0: horizontal voxel size
    float cellHeight = 0.2f;              ///< m, > 0: vertical voxel size
    float agentRadius = 0.5f;             ///< m, >= 0: the walkable area keeps this far from walls
    float agentHeight = 2.0f;             ///< m, > 0: minimum clearance above walkable ground
    float agentMaxClimb = 0.4f;           ///< m, >= 0: highest step that can be walked up
    float agentMaxSlope = 45.0f;          ///< degrees, 0..90: steeper triangles are not walkable
    float minRegionSize = 8.0f;           ///< cells (side of a square): smaller islands are dropped
    float mergeRegionSize = 20.0f;        ///< cells (side of a square): smaller regions merge with neighbours
    float maxEdgeLength = 12.0f;          ///< m, >= 0: longest polygon edge along walls (0 = unlimited)
    float maxSimplificationError = 1.3f;  ///< cells: how far contours may stray from the voxel outline
    float detailSampleDistance = 6.0f;    ///< cells: height sampling step of the detail mesh (< 0.9 = none)
    float detailSampleMaxError = 1.0f;    ///< cell heights: how far the detail mesh may stray from the voxels
    NavPartition partition = NavPartition::Watershed;

    static void Reflect(RecordBuilder<NavBuildSettings>& r);
};

/// World-space input triangles with their areas.
class NavGeometry {
public:
    static constexpr uint8_t kObstacle = 0xff;

    /// An axis-aligned box of `size` around `center` in the space of `toWorld`: top walkable (if not too steep).
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, uint8_t area);
    /// A flat quad of size.x by size.z around `center` in the space of `toWorld`, facing its +y.
    void AddPlane(const Mat4& toWorld, Vec3 center, Vec3 size, uint8_t area);
    /// One triangle; counter-clockwise seen from above is the walkable side.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, uint8_t area);

    const std::vector<float>& vertices() const { return vertices_; }   ///< x, y, z per vertex
    const std::vector<int>& triangles() const { return triangles_; }   ///< three vertex indices each
    const std::vector<uint8_t>& areas() const { return areas_; }       ///< area id or kObstacle per triangle
    int TriangleCount() const { return static_cast<int>(areas_.size()); }
    bool HasWalkable() const;

    /// The solid part of an obstacle box: its outline seen from above and its height range. Everything
    /// inside is unwalkable, also ground under a box taller than an agent (its faces alone leave that open).
    struct Volume {
        std::vector<float> outline;  ///< x, y, z per corner, convex, counter-clockwise seen from above
        float minY, maxY;
    };
    const std::vector<Volume>& volumes() const { return volumes_; }

private:
    int AddVertex(Vec3 v);
    void AddVolume(const Vec3 (&corners)[8]);

    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<uint8_t> areas_;
    std::vector<Volume> volumes_;
};

struct NavBuildResult {
    std::vector<uint8_t> data;  ///< Detour tile data; empty on failure
    std::string error;          ///< why it failed
    int polygonCount = 0;
};

/// Runs Recast and packs the Detour tile. Slow (tens to hundreds of milliseconds for an island).
NavBuildResult BuildNavMeshData(const NavBuildSettings& settings, const NavGeometry& geometry);

/// Cache key of a build: equal inputs give equal keys on every run of the same program version.
uint64_t HashNavInput(const NavBuildSettings& settings, const NavGeometry& geometry);

/// 64-bit FNV-1a over bytes, continuing from `seed`.
uint64_t HashBytes(const void* data, size_t size, uint64_t seed = 14695981039346656037ull);

}  // namespace engine
