// NavCorridor: a mover's way as the chain of polygons from where it stands to its goal. It works like
// Detour's dtPathCorridor (the same merges when either end moves) with one difference: a move ending on a
// flat polygon takes the polygon's height from NavMesh::FlatHeight instead of searching the detail mesh,
// which was a third of the cost of every move. Our meshes have no off-mesh links, so nothing here handles
// them. Internal to engine/nav.
#pragma once

#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/math/vec.h"

namespace engine {

class NavMesh;

class NavCorridor {
public:
    static constexpr int kMaxPolys = 256;

    NavCorridor() : path_(kMaxPolys) {}

    /// Only the polygon `ref` (0 = none), standing at `position`, with no goal.
    void Reset(dtPolyRef ref, Vec3 position);
    /// A planned path from the current polygon (polys[0]) to `target` in the last one.
    void Set(Vec3 target, const dtPolyRef* polys, int count);
    /// Slides the position toward `to` along the surface; the polygons walked over join or leave the front.
    /// False (nothing changed) when Detour cannot start from the current polygon.
    bool MovePosition(Vec3 to, const NavMesh& mesh, const dtQueryFilter& filter);
    /// The same for the target end (chasing a goal that moved a little). Its height stays the old one's.
    bool MoveTarget(Vec3 to, const NavMesh& mesh, const dtQueryFilter& filter);
    /// The straightened path's turning points from the position on (the position itself left out), up to
    /// `maxCorners`; the last one has DT_STRAIGHTPATH_END when it is the target.
    int FindCorners(float* corners, unsigned char* flags, dtPolyRef* polys, int maxCorners, const NavMesh& mesh) const;

    Vec3 position() const { return position_; }
    Vec3 target() const { return target_; }
    dtPolyRef firstPoly() const { return count_ ? path_[0] : 0; }
    const dtPolyRef* polys() const { return path_.data(); }
    int polyCount() const { return count_; }

private:
    std::vector<dtPolyRef> path_;  // kMaxPolys long; the first count_ are the corridor
    int count_ = 0;
    Vec3 position_, target_;
};

}  // namespace engine
