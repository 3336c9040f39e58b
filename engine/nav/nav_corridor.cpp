#include "engine/nav/nav_corridor.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/nav_mesh.h"

namespace engine {
namespace {

constexpr int kMaxVisited = 16;
constexpr float kMinCornerDistance = 0.01f;  // m: a corner this near the position is where it stands

}  // namespace

void NavCorridor::Reset(dtPolyRef ref, Vec3 position) {
    path_[0] = ref;
    count_ = ref ? 1 : 0;
    position_ = target_ = position;
}

void NavCorridor::Set(Vec3 target, const dtPolyRef* polys, int count) {
    count_ = std::clamp(count, 0, kMaxPolys);
    std::memcpy(path_.data(), polys, sizeof(dtPolyRef) * static_cast<size_t>(count_));
    target_ = target;
}

bool NavCorridor::MovePosition(Vec3 to, const NavMesh& mesh, const dtQueryFilter& filter) {
    if (!count_) return false;
    // Within the polygon it stands on (they are convex) nothing can be in the way, and the slide would end
    // at `to` having visited that polygon only.
    Vec3 result = to;
    if (!mesh.PolygonContains(path_[0], to)) {
        dtPolyRef visited[kMaxVisited];
        int visitedCount = 0;
        if (dtStatusFailed(mesh.detourQuery()->moveAlongSurface(path_[0], &position_.x, &to.x, &filter, &result.x,
                                                                visited, &visitedCount, kMaxVisited)))
            return false;
        count_ = dtMergeCorridorStartMoved(path_.data(), count_, kMaxPolys, visited, visitedCount);
    }
    // The slide keeps the start's height: take the surface's where it ended (unchanged if Detour has none).
    float height = mesh.FlatHeight(path_[0]);
    if (std::isnan(height) && dtStatusFailed(mesh.detourQuery()->getPolyHeight(path_[0], &result.x, &height)))
        height = position_.y;
    result.y = height;
    position_ = result;
    return true;
}

bool NavCorridor::MoveTarget(Vec3 to, const NavMesh& mesh, const dtQueryFilter& filter) {
    if (!count_) return false;
    Vec3 result;
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    if (dtStatusFailed(mesh.detourQuery()->moveAlongSurface(path_[static_cast<size_t>(count_ - 1)], &target_.x, &to.x,
                                                            &filter, &result.x, visited, &visitedCount, kMaxVisited)))
        return false;
    count_ = dtMergeCorridorEndMoved(path_.data(), count_, kMaxPolys, visited, visitedCount);
    target_ = result;
    return true;
}

int NavCorridor::FindCorners(float* corners, unsigned char* flags, dtPolyRef* polys, int maxCorners,
                             const NavMesh& mesh) const {
    int count = 0;
    if (!count_ || dtStatusFailed(mesh.detourQuery()->findStraightPath(&position_.x, &target_.x, path_.data(), count_,
                                                                       corners, flags, polys, &count, maxCorners)))
        return 0;
    // The straight path starts where the mover stands; drop that (and anything as near).
    int first = 0;
    while (first < count && dtVdist2DSqr(corners + first * 3, &position_.x) <= kMinCornerDistance * kMinCornerDistance)
        ++first;
    count -= first;
    std::memmove(corners, corners + first * 3, sizeof(float) * 3 * static_cast<size_t>(count));
    std::memmove(flags, flags + first, static_cast<size_t>(count));
    std::memmove(polys, polys + first, sizeof(dtPolyRef) * static_cast<size_t>(count));
    return count;
}

}  // namespace engine
