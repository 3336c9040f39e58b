/*
 * Turns world-space triangles into one Detour tile. Shapes are split into triangles, and an
 * obstacle box also leaves a convex footprint with a height range. The build checks its settings,
 * voxelizes the triangles, cuts the obstacle footprints out of the open space, and then goes
 * through regions, contours and polygons to the packed tile; each stage consumes the one before,
 * so their order is fixed. A failure at any stage returns a result with an error text and no data.
 * The hash covers the same settings and triangles, so a caller can look up an earlier result
 * before building.
 */
#include "engine/nav/nav_build.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/registry.h"

namespace engine {

// The numbers repeat the enumerator values of NavPartition, so the two lists have to change
// together.
ENGINE_ENUM(NavPartition, {{"Watershed", 0}, {"Monotone", 1}, {"Layers", 2}});

// All thirteen settings are bound here by name. The size check in HashNavInput notices a new
// setting, but nothing notices one left out of this list.
void NavBuildSettings::Reflect(RecordBuilder<NavBuildSettings>& r) {
    r.Field("cellSize", &NavBuildSettings::cellSize)
        .Field("cellHeight", &NavBuildSettings::cellHeight)
        .Field("agentRadius", &NavBuildSettings::agentRadius)
        .Field("agentHeight", &NavBuildSettings::agentHeight)
        .Field("agentMaxClimb", &NavBuildSettings::agentMaxClimb)
        .Field("agentMaxSlope", &NavBuildSettings::agentMaxSlope)
        .Field("minRegionSize", &NavBuildSettings::minRegionSize)
        .Field("mergeRegionSize", &NavBuildSettings::mergeRegionSize)
        .Field("maxEdgeLength", &NavBuildSettings::maxEdgeLength)
        .Field("maxSimplificationError", &NavBuildSettings::maxSimplificationError)
        .Field("detailSampleDistance", &NavBuildSettings::detailSampleDistance)
        .Field("detailSampleMaxError", &NavBuildSettings::detailSampleMaxError)
        .Field("partition", &NavBuildSettings::partition);
}

// ---- geometry

namespace {

// Determinant of the rotation-scale part: negative when the transform mirrors (winding flips).
float Determinant3(const Mat4& m) {
    // The identity gives 1 and a scale of (-1, 1, 1) gives -1. Two mirrored axes give 1 again, and
    // the winding then needs no correction. A matrix and its transpose have the same determinant,
    // so the storage order does not matter.
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

}  // namespace

// Vertices are not shared or deduplicated: each triangle appends its own three.
int NavGeometry::AddVertex(Vec3 v) {
    vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    // Three floats make one vertex, so after the first insert 3 / 3 - 1 gives index 0.
    return static_cast<int>(vertices_.size() / 3) - 1;
}

// A braced list is evaluated left to right, so the three new indices follow the order a, b, c and
// the winding is kept. Exactly one area is added per triangle, which is what TriangleCount counts.
void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, uint8_t area) {
    // Recast takes the walkable side from cross(b - a, c - a), which points up for this winding.
    triangles_.insert(triangles_.end(), {AddVertex(a), AddVertex(b), AddVertex(c)});
    areas_.push_back(area);
}

// Reduces a transformed box to a vertical prism. A tilted box therefore blocks everything between
// its lowest and highest corner over its whole footprint, which is more than the box itself fills.
void NavGeometry::AddVolume(const Vec3 (&corners)[8]) {
    // Convex hull of the corners seen from above (monotone chain over x, then z).
    std::vector<Vec3> pts(std::begin(corners), std::end(corners));
    // Height is ignored, so the top and bottom corners of an upright box land next to each other
    // as duplicates. The `<= 0` tests below drop them, along with collinear points: eight corners
    // become a hull of four.
    std::sort(pts.begin(), pts.end(), [](Vec3 a, Vec3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    // The two passes together push at most twice the number of points.
    std::vector<Vec3> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass walks back from the last but one point. `lower` keeps it from popping points
    // that the first pass has settled.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The chain ends on the point it began with, so the repeated one is cut off.
    hull.resize(k > 0 ? k - 1 : 0);
    // A box seen edge-on leaves only two hull points here. Its faces are still added as triangles
    // by AddBox.
    if (hull.size() < 3) return;  // no footprint: nothing to block
    Volume v{{}, corners[0].y, corners[0].y};
    for (const Vec3& c : corners) {
        v.minY = std::fmin(v.minY, c.y);
        v.maxY = std::fmax(v.maxY, c.y);
    }
    // The y of an outline point is a placeholder: Recast takes the footprint from x and z and the
    // height range from separate arguments.
    for (const Vec3& p : hull) v.outline.insert(v.outline.end(), {p.x, 0.0f, p.z});
    volumes_.push_back(std::move(v));
}

// Adds twelve triangles, two per face. For an obstacle it first records the solid volume, because
// the faces alone describe only a shell.
void NavGeometry::AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, uint8_t area) {
    const bool mirrored = Determinant3(toWorld) < 0;
    const Vec3 h = size * 0.5f;
    if (area == kObstacle) {
        Vec3 corners[8];
        // The three low bits of i choose the sides: i = 5 is binary 101, so +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            corners[i] = toWorld.MultiplyPoint3x4(
                center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
        AddVolume(corners);
    }
    for (int axis = 0; axis < 3; ++axis) {
        // u and v follow the axis cyclically, so for positive sizes the corner order below faces
        // along +axis. For the top face (axis 1, sign +1) u is z and v is x, and the cross product
        // points to +y; for the bottom face it still does, so that one is flipped.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 outward;
            outward[axis] = sign;
            Vec3 corners[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                corners[k] = center;
                corners[k][axis] += sign * h[axis];
                corners[k][u] += us[k] * h[u];
                corners[k][v] += vs[k] * h[v];
            }
            // Keep every face's normal pointing out of the box, in the box's own space and after mirroring.
            bool flip = Vec3::Dot(Vec3::Cross(corners[1] - corners[0], corners[2] - corners[0]), outward) < 0;
            // The test above runs before the transform. A mirroring transform reverses the winding
            // once more, so the decision is inverted.
            if (mirrored) flip = !flip;
            Vec3 w[4];
            for (int k = 0; k < 4; ++k) w[k] = toWorld.MultiplyPoint3x4(corners[k]);
            if (flip) {
                AddTriangle(w[0], w[2], w[1], area);
                AddTriangle(w[0], w[3], w[2], area);
            } else {
                AddTriangle(w[0], w[1], w[2], area);
                AddTriangle(w[0], w[2], w[3], area);
            }
        }
    }
}

// The corners run so that cross(c[1] - c[0], c[2] - c[0]) has y = size.x * size.z, which faces +y
// before the transform. A mirroring matrix swaps two corners of each triangle to keep that side.
void NavGeometry::AddPlane(const Mat4& toWorld, Vec3 center, Vec3 size, uint8_t area) {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    Vec3 c[4] = {center + Vec3(-hx, 0, -hz), center + Vec3(-hx, 0, hz), center + Vec3(hx, 0, hz),
                 center + Vec3(hx, 0, -hz)};
    for (Vec3& p : c) p = toWorld.MultiplyPoint3x4(p);
    if (Determinant3(toWorld) < 0) {
        AddTriangle(c[0], c[2], c[1], area);
        AddTriangle(c[0], c[3], c[2], area);
    } else {
        AddTriangle(c[0], c[1], c[2], area);
        AddTriangle(c[0], c[2], c[3], area);
    }
}

// False for empty geometry too. Slope is not looked at, so a scene of steep walls passes here and
// fails later in the build.
bool NavGeometry::HasWalkable() const {
    return std::any_of(areas_.begin(), areas_.end(), [](uint8_t a) { return a != kObstacle; });
}

// ---- hashing

uint64_t HashBytes(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        // The xor comes before the multiply; swapping them gives another hash and changes every
        // key. With size 0 the seed comes back unchanged, so an empty vector's data pointer is
        // never read.
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Each call continues from the previous hash, so the result depends on the order of the blocks.
// Volumes are not hashed themselves, but the faces of the boxes they come from are.
uint64_t HashNavInput(const NavBuildSettings& s, const NavGeometry& g) {
    static_assert(sizeof(NavBuildSettings) == 12 * sizeof(float) + sizeof(NavPartition),
                  "a new build setting must be hashed below");
    // Bump when the build pipeline changes in a way that changes its output.
    constexpr uint32_t kPipelineVersion = 2;  // 2: obstacle volumes block what lies under them
    // Detour's own format version is part of the key, so tiles packed for another format are not
    // found again.
    const uint32_t versions[2] = {kPipelineVersion, static_cast<uint32_t>(DT_NAVMESH_VERSION)};
    // Floats are hashed by their bits: 0.0 and -0.0 compare equal but give different keys, which
    // costs only a rebuild.
    const float fields[12] = {s.cellSize,         s.cellHeight,      s.agentRadius,         s.agentHeight,
                              s.agentMaxClimb,    s.agentMaxSlope,   s.minRegionSize,       s.mergeRegionSize,
                              s.maxEdgeLength,    s.maxSimplificationError, s.detailSampleDistance,
                              s.detailSampleMaxError};
    // The lengths go in before the arrays. Chained hashing sees one byte stream, and without them
    // a different split between vertices and indices could look the same.
    const int32_t counts[3] = {static_cast<int32_t>(s.partition), static_cast<int32_t>(g.vertices().size()),
                               g.TriangleCount()};
    uint64_t h = HashBytes(versions, sizeof versions);
    h = HashBytes(fields, sizeof fields, h);
    h = HashBytes(counts, sizeof counts, h);
    h = HashBytes(g.vertices().data(), g.vertices().size() * sizeof(float), h);
    h = HashBytes(g.triangles().data(), g.triangles().size() * sizeof(int), h);
    return HashBytes(g.areas().data(), g.areas().size(), h);
}

// ---- the Recast pipeline

namespace {

// Collects Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
public:
    // The base class passes messages to doLog only while logging is enabled.
    BuildContext() : rcContext(true) {}
    std::string errors;

protected:
    // Warnings and progress messages are dropped. Several errors are joined with "; ".
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// The free function is a template argument, so the pointer types below carry no extra state, and
// each early return of the build releases what Recast allocated.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Data stays empty, which marks the result as failed. Recast's messages follow the stage name when
// there are any.
NavBuildResult Fail(std::string what, const BuildContext& ctx) {
    NavBuildResult r;
    r.error = ctx.errors.empty() ? std::move(what) : what + ": " + ctx.errors;
    return r;
}

// `why` must be empty on entry, since the result is read from it.
bool SettingsValid(const NavBuildSettings& s, std::string& why) {
    // Written as !(x > 0) so that NaN is refused as well; x <= 0 would let it through to the
    // divisions by cell size.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) why = "cell size and cell height must be positive";
    else if (!(s.agentHeight > 0) || s.agentRadius < 0 || s.agentMaxClimb < 0) why = "agent sizes out of range";
    else if (s.agentMaxSlope < 0 || s.agentMaxSlope > 90) why = "agent max slope must be 0..90 degrees";
    return why.empty();
}

}  // namespace

// The two checks up front protect the later steps: cell sizes are divisors, and the bounds need at
// least one vertex.
NavBuildResult BuildNavMeshData(const NavBuildSettings& s, const NavGeometry& g) {
    BuildContext ctx;
    std::string why;
    if (!SettingsValid(s, why)) return Fail(why, ctx);
    if (!g.HasWalkable()) return Fail("no walkable geometry", ctx);

    // Zeroed, so border and tile size stay 0: the whole input is one tile.
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding errs on the strict side. A
    // radius of 0.5 m with 0.3 m cells gives ceil(1.67) = 2 cells, or 0.6 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The settings give the side of a square and Recast wants its area in cells: 8 becomes 64 and
    // 20 becomes 400.
    cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionSize * s.mergeRegionSize);
    // Detour's own limit, since it refuses polygons with more corners.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Cells become metres: 6 cells of 0.3 m sample every 1.8 m. Zero turns the sampling off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    const float* verts = g.vertices().data();
    const int nverts = static_cast<int>(g.vertices().size() / 3);
    const int ntris = g.TriangleCount();
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Recast puts a flat surface's top at the top of the voxel it falls in. With voxel boundaries half a cell
    // off the world multiples of the cell height, and the output lowered by half a cell, every surface comes
    // out at the nearest multiple: exact for those heights, within half a cell height otherwise.
    const float halfCell = 0.5f * cfg.ch;
    // With a cell height of 0.2 and a lowest point of 0.07 the grid starts at -0.1. A floor at 0.4
    // lies 2.5 voxels up, is raised to 3, comes out at 0.5, and is lowered by 0.1 to 0.4 at the
    // end.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - halfCell;
    // Room above the highest surface for the clearance test.
    cfg.bmax[1] += s.agentHeight;
    // The extent is rounded to whole cells, so geometry narrower than half a cell gets a width of
    // 0 and is refused below.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return Fail("the walkable geometry has no horizontal extent", ctx);

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("could not allocate the height field", ctx);

    // Recast areas: 0 blocks, id + 1 is walkable area `id`. Obstacles stay 0 so they block even where flat.
    std::vector<unsigned char> areas(g.areas().size());
    for (size_t i = 0; i < areas.size(); ++i)
        areas[i] = g.areas()[i] == NavGeometry::kObstacle ? RC_NULL_AREA : static_cast<unsigned char>(g.areas()[i] + 1);
    // This call only clears triangles that are too steep or face down and leaves the other ids
    // alone; rcMarkWalkableTriangles would overwrite the ids. Cleared triangles are still
    // rasterized and still block.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, g.triangles().data(), ntris,
                               areas.data());
    // Where spans merge with tops within the climb height, the larger area wins, so walkable
    // ground can win over an obstacle's 0. The volumes marked further down settle those places.
    if (!rcRasterizeTriangles(&ctx, verts, nverts, g.triangles().data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return Fail("could not rasterize the geometry", ctx);

    // Runs first because it makes blocked spans walkable when they are a small step above walkable
    // ones. After the next two filters it could bring back ledges and low gaps they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail("could not build the compact height field", ctx);
    // The compact field holds its own copy of the open space, so the voxels can be released before
    // the remaining stages allocate.
    solid.reset();
    // Before eroding, so agents keep their radius away from obstacles too. The range reaches a step below the
    // box, where the ground under it lies.
    for (const NavGeometry::Volume& v : g.volumes())
        rcMarkConvexPolyArea(&ctx, v.outline.data(), static_cast<int>(v.outline.size() / 3), v.minY - s.agentMaxClimb,
                             v.maxY, RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("could not erode the walkable area", ctx);

    // Stays false for a partition value outside the enum, which then ends as a failed build.
    bool regions = false;
    switch (s.partition) {
        case NavPartition::Watershed:
            // Only the watershed method needs the distance field, and it has to exist before the
            // regions are built.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Layers:
            // Takes no merge size, so mergeRegionSize has no effect here, though it still changes
            // the cache key.
            regions = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea);
            break;
    }
    if (!regions) return Fail("could not build regions", ctx);

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail("could not build contours", ctx);
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail("could not build polygons", ctx);
    // Heights are sampled from the compact field again, so that has to live until this step is
    // done.
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail("could not build the detail mesh", ctx);
    // Recast reports success for an empty mesh. Detour would refuse it, and also the vertex count
    // below because its indices are 16 bits, but without saying why.
    if (pmesh->npolys == 0) return Fail("the walkable area is empty after erosion", ctx);
    if (pmesh->nverts >= 0xffff) return Fail("too many vertices for one tile", ctx);

    // Back from Recast areas to ours; every polygon gets the flag bit of its area, or no query finds it.
    std::vector<unsigned short> flags(static_cast<size_t>(pmesh->npolys));
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Cells with area 0 belong to no region, so the smallest value here is 1. A stored 3
        // becomes area 2 with flag 1 << 2 = 4. Ids must stay within 0..15: area 15 already takes
        // the top bit of the 16.
        const int area = pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        flags[static_cast<size_t>(i)] = static_cast<unsigned short>(1u << area);
    }

    // Detail vertices are world-space floats and are lowered one by one. Polygon vertices are
    // voxel counts from bmin, so lowering params.bmin below moves them all. Both shifts must stay
    // equal or the two meshes separate.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= halfCell;

    // The struct only borrows the arrays, so pmesh, dmesh and flags must outlive the packing call.
    // Fields left at zero mean no off-mesh links and tile position 0, 0.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = flags.data();
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Agent sizes go in as metres here, not as the voxel counts used above.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.bmin[1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return Fail("could not pack the Detour tile", ctx);
    NavBuildResult result;
    // Detour allocated the buffer, so it is copied into the vector and given back through dtFree,
    // not delete.
    result.data.assign(navData, navData + navDataSize);
    result.polygonCount = pmesh->npolys;
    dtFree(navData);
    return result;
}

}  // namespace engine
