/*
 * Turns the bytes of one Detour tile into a live mesh and answers point, slide and path queries on
 * it. Create checks the bytes, hands Detour a private copy, binds the query object to the mesh and
 * then records which polygons are level. The spatial queries share one pattern: the area mask
 * becomes a Detour filter, Snap finds the polygon to start from, and further Detour calls work
 * from that polygon. A dtStatus failure ends as false, NaN or an Invalid path, and results are
 * built in locals so that a failed query leaves the caller's output alone.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr int kQueryNodes = 4096;
// A longer polygon corridor is cut at this length; CalculatePath notices because the last polygon
// is then not the end polygon, and reports Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr int kMaxVisited = 64;
constexpr float kOnMeshTolerance = 0.01f;  // m, sideways
constexpr float kLevel = 0.01f;            // m: a polygon whose detail heights differ less is flat

dtQueryFilter MakeFilter(uint32_t areaMask) {
    dtQueryFilter f;
    // Detour lets a polygon through when it shares at least one flag with the include set, so a
    // mask of 0 matches nothing and the query finds no polygon.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & kNavAllAreas));
    f.setExcludeFlags(0);
    return f;
}

// Nearest polygon to `point` inside the box, and the nearest point on it; 0 when none.
dtPolyRef Snap(const dtNavMeshQuery& q, Vec3 point, Vec3 halfExtents, const dtQueryFilter& filter, Vec3& onMesh) {
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon and signals that by a zero ref, so
    // both are tested before `nearest` is read.
    if (dtStatusFailed(q.findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, nearest)) || ref == 0) return 0;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return ref;
}

// The tile layout addTile expects: every section the header counts, each padded to four bytes.
bool SizeMatchesHeader(const dtMeshHeader& h, size_t size) {
    // Rounds up to a multiple of four: 5 becomes 8, 8 stays 8.
    const auto align4 = [](size_t x) { return (x + 3) & ~size_t(3); };
    // A negative count becomes 2^40, which makes the expected size far larger than the data, so
    // the comparison fails instead of wrapping around to a plausible sum.
    const auto n = [](int count) { return count < 0 ? size_t(1) << 40 : static_cast<size_t>(count); };
    // Detour derives its section pointers from these header counts without knowing where the data
    // ends, so a mismatch would let it read past the buffer.
    size_t expected = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * n(h.vertCount)) +
                      align4(sizeof(dtPoly) * n(h.polyCount)) + align4(sizeof(dtLink) * n(h.maxLinkCount)) +
                      align4(sizeof(dtPolyDetail) * n(h.detailMeshCount)) +
                      align4(sizeof(float) * 3 * n(h.detailVertCount)) + align4(4 * n(h.detailTriCount)) +
                      align4(sizeof(dtBVNode) * n(h.bvNodeCount)) +
                      align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
    // FindFlatPolygons indexes the detail meshes by polygon number, which needs one detail mesh
    // per polygon.
    return expected == size && h.polyCount > 0 && h.detailMeshCount == h.polyCount;
}

}  // namespace

// Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7; with no corner or just one the loop does not
// run and the length is 0.
float NavPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Vec3::Distance(corners[i - 1], corners[i]);
    return length;
}

void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

// Members go in reverse order of declaration, so the query is freed before the mesh it points
// into.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Create(const std::vector<uint8_t>& data, std::string& error) {
    if (data.size() < sizeof(dtMeshHeader)) {
        error = "tile data is shorter than its header";
        return nullptr;
    }
    // Copied into a local because the byte vector promises no dtMeshHeader object or alignment at
    // its start.
    dtMeshHeader header;
    std::memcpy(&header, data.data(), sizeof header);
    // Comes before the size check because the counts mean something only in a header of the known
    // layout.
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        error = "tile data has the wrong magic number or version";
        return nullptr;
    }
    if (!SizeMatchesHeader(header, data.size())) {
        error = "tile data size does not match its header";
        return nullptr;
    }

    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->mesh_.reset(dtAllocNavMesh());
    nav->query_.reset(dtAllocNavMeshQuery());
    // Allocated with dtAlloc because Detour later releases it with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!nav->mesh_ || !nav->query_ || !copy) {
        dtFree(copy);
        error = "out of memory";
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    // With DT_TILE_FREE_DATA the mesh frees the copy, but only once init has succeeded.
    if (dtStatusFailed(nav->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        error = "Detour refused the tile data";
        return nullptr;
    }
    // The mesh owns the copy from here on, so a failure only has to let `nav` go.
    if (dtStatusFailed(nav->query_->init(nav->mesh_.get(), kQueryNodes))) {
        error = "could not set up the Detour query";
        return nullptr;
    }
    // The 1 m floor keeps small agents from missing the mesh: radius 0.3 and height 2 give a box
    // of 1, 2, 1; radius 0.6 gives 1.2, 2, 1.2.
    nav->snapExtents_ = {std::max(2 * header.walkableRadius, 1.0f), std::max(header.walkableHeight, 1.0f),
                         std::max(2 * header.walkableRadius, 1.0f)};
    nav->FindFlatPolygons();
    return nav;
}

void NavMesh::FindFlatPolygons() {
    // The cast selects the const overload of getTile, the one that is public.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_.get())->getTile(0);
    const int count = tile && tile->header ? tile->header->polyCount : 0;
    // NaN stands for "not level" until the loop below proves otherwise.
    flatHeights_.assign(static_cast<size_t>(count), std::nanf(""));
    for (int i = 0; i < count; ++i) {
        const dtPoly& poly = tile->polys[i];
        const dtPolyDetail& detail = tile->detailMeshes[i];
        float low = tile->verts[poly.verts[0] * 3 + 1], high = low;
        for (int v = 1; v < poly.vertCount; ++v) {
            low = std::min(low, tile->verts[poly.verts[v] * 3 + 1]);
            high = std::max(high, tile->verts[poly.verts[v] * 3 + 1]);
        }
        // Detail vertices add heights between the corners, so a polygon with level corners can
        // still bulge inside.
        for (unsigned v = 0; v < detail.vertCount; ++v) {
            low = std::min(low, tile->detailVerts[(detail.vertBase + v) * 3 + 1]);
            high = std::max(high, tile->detailVerts[(detail.vertBase + v) * 3 + 1]);
        }
        // Heights from 2.000 to 2.006 are stored as 2.003; a span from 2.00 to 2.02 stays NaN.
        if (high - low < kLevel) flatHeights_[static_cast<size_t>(i)] = 0.5f * (low + high);
    }
}

bool NavMesh::PolygonContains(uint32_t polyRef, Vec3 p) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // This lookup validates the ref, so zero or a ref that no longer matches a tile gives false.
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(polyRef, &tile, &poly))) return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    // Corners are indices into the tile's shared vertices, while the test needs them side by side.
    // It ignores height.
    for (int i = 0; i < poly->vertCount; ++i) std::memcpy(verts + i * 3, tile->verts + poly->verts[i] * 3, sizeof(float) * 3);
    return dtPointInPolygon(&p.x, verts, poly->vertCount);
}

float NavMesh::FlatHeight(uint32_t polyRef) const {
    // Only the polygon index is taken from the ref, which suffices with a single tile; the ref
    // must come from this mesh. Zero would decode to index 0, hence its own test.
    const unsigned index = mesh_->decodePolyIdPoly(polyRef);
    return polyRef && index < flatHeights_.size() ? flatHeights_[index] : std::nanf("");
}

int NavMesh::polygonCount() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_.get())->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavMesh::NearestPoint(Vec3 point, Vec3 halfExtents, Vec3& out, uint32_t areaMask) const {
    const dtQueryFilter filter = MakeFilter(areaMask);
    Vec3 onMesh;
    if (!Snap(*query_, point, halfExtents, filter, onMesh)) return false;
    out = onMesh;
    return true;
}

bool NavMesh::SamplePosition(Vec3 point, float maxDistance, Vec3& out, uint32_t areaMask) const {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return false;
    Vec3 onMesh;
    if (!NearestPoint(point, {maxDistance, maxDistance, maxDistance}, onMesh, areaMask)) return false;
    // The search box reaches beyond the sphere at its corners: with a limit of 1, an offset of
    // (0.8, 0, 0.8) fits the box but is 1.13 away.
    if (Vec3::Distance(onMesh, point) > maxDistance) return false;
    out = onMesh;
    return true;
}

bool NavMesh::IsOnMesh(Vec3 point, float maxVerticalDistance) const {
    const dtQueryFilter filter = MakeFilter(kNavAllAreas);
    Vec3 nearest;
    if (!Snap(*query_, point, {kOnMeshTolerance, maxVerticalDistance, kOnMeshTolerance}, filter, nearest)) return false;
    // Points on a polygon's edge (where a slide or a sample ends) count as on it.
    return std::hypot(nearest.x - point.x, nearest.z - point.z) <= kOnMeshTolerance &&
           std::fabs(nearest.y - point.y) <= maxVerticalDistance;
}

bool NavMesh::MoveAlongSurface(Vec3 from, Vec3 to, Vec3& out, uint32_t areaMask) const {
    const dtQueryFilter filter = MakeFilter(areaMask);
    Vec3 start;
    const dtPolyRef startRef = Snap(*query_, from, snapExtents_, filter, start);
    if (!startRef) return false;
    Vec3 result;
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    // The slide must begin on `startRef`, so it gets the snapped start rather than `from`; `to`
    // may lie off the mesh.
    if (dtStatusFailed(query_->moveAlongSurface(startRef, &start.x, &to.x, &filter, &result.x, visited,
                                                &visitedCount, kMaxVisited)) ||
        visitedCount == 0)
        return false;
    // The slide works in the plane; take the height from the polygon it ended on (or the nearest one when
    // the visited list was cut short).
    float height = 0;
    if (dtStatusSucceed(query_->getPolyHeight(visited[visitedCount - 1], &result.x, &height))) {
        result.y = height;
    } else {
        Vec3 onMesh;
        // If this fails too, y stays as the slide returned it.
        if (Snap(*query_, result, snapExtents_, filter, onMesh)) result.y = onMesh.y;
    }
    out = result;
    return true;
}

NavPath NavMesh::CalculatePath(Vec3 from, Vec3 to, uint32_t areaMask) const {
    NavPath path;
    const dtQueryFilter filter = MakeFilter(areaMask);
    Vec3 start, end;
    const dtPolyRef startRef = Snap(*query_, from, snapExtents_, filter, start);
    const dtPolyRef endRef = Snap(*query_, to, snapExtents_, filter, end);
    if (!startRef || !endRef) return path;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &polyCount,
                                            kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return path;
    // The second test catches a corridor cut short by the buffer, which need not carry the partial
    // flag.
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
    // Moves `end` in place to the point of the last reached polygon closest to it.
    if (partial && dtStatusFailed(query_->closestPointOnPoly(polys[polyCount - 1], &end.x, &end.x, nullptr)))
        return path;

    float straight[kMaxCorners * 3];
    int cornerCount = 0;
    // Pulls the polygon corridor tight into corner points; the null arguments skip per-corner
    // flags and polygon refs.
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys, polyCount, straight, nullptr, nullptr,
                                                &cornerCount, kMaxCorners)) ||
        cornerCount == 0)
        return path;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    // Set last, so each early return above yields Invalid with no corners.
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

}  // namespace engine
