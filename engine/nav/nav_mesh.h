// NavMesh: one built navigation mesh (a single Detour tile) and the queries on it.
//
// Owns the dtNavMesh and a dtNavMeshQuery (both freed with Detour's own functions). Created from tile data
// made by BuildNavMeshData or read back from the cache; Create checks the data and returns null on bad data,
// so a damaged cache file never reaches the queries. Every query checks its dtStatus and reports failure as
// `false` (or an Invalid path); outputs are left untouched then. Positions are world space, y up.
// `areaMask` selects areas by bit (bit i = area i); polygons of other areas are invisible to the query.
// Queries are const but not thread-safe (the Detour query keeps a node pool): one thread, like the game.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/nav/nav_build.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

enum class NavPathStatus {
    Complete = 0,  ///< reaches the end point (snapped onto the mesh)
    Partial = 1,   ///< ends at the reachable point closest to the end
    Invalid = 2,   ///< start or end is not near the mesh
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  ///< start, turning points, end; empty when Invalid

    float Length() const;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Takes a copy of `data`; null (and `error` set) when Detour refuses it.
    static std::unique_ptr<NavMesh> Create(const std::vector<uint8_t>& data, std::string& error);

    /// Nearest point on the mesh inside the box `point` +- `halfExtents`.
    bool NearestPoint(Vec3 point, Vec3 halfExtents, Vec3& out, uint32_t areaMask = kNavAllAreas) const;
    /// Nearest point on the mesh no farther than `maxDistance` (a sphere) from `point`.
    bool SamplePosition(Vec3 point, float maxDistance, Vec3& out, uint32_t areaMask = kNavAllAreas) const;
    /// True when the point lies over (or under) a polygon, or within 1 cm of its edge sideways, and within
    /// `maxVerticalDistance` of its surface.
    bool IsOnMesh(Vec3 point, float maxVerticalDistance = 1.0f) const;
    /// Slides from `from` (snapped onto the mesh) toward `to` along the surface, stopping at walls and edges.
    /// `out` is on the surface (its y is the mesh height there). False when `from` is not near the mesh.
    bool MoveAlongSurface(Vec3 from, Vec3 to, Vec3& out, uint32_t areaMask = kNavAllAreas) const;
    /// Corner points of the shortest path from `from` to `to`, both snapped onto the mesh.
    NavPath CalculatePath(Vec3 from, Vec3 to, uint32_t areaMask = kNavAllAreas) const;

    /// The box used to snap points onto the mesh: twice the agent radius sideways, the agent height up and down.
    Vec3 snapExtents() const { return snapExtents_; }
    int polygonCount() const;
    /// The height of a polygon whose surface is level (within 1 cm), NaN for a sloped or unknown one.
    float FlatHeight(uint32_t polyRef) const;
    /// Whether `p` lies inside the polygon, seen from above (false for an unknown one).
    bool PolygonContains(uint32_t polyRef, Vec3 p) const;
    /// For the crowd and its agents: the Detour objects themselves (valid while this mesh lives).
    dtNavMesh* detour() const { return mesh_.get(); }
    dtNavMeshQuery* detourQuery() const { return query_.get(); }

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    NavMesh() = default;
    void FindFlatPolygons();

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    Vec3 snapExtents_;
    std::vector<float> flatHeights_;  // by polygon index
};

}  // namespace engine
