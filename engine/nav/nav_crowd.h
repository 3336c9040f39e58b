// NavCrowd: the movers of a NavWorld on one NavMesh: Detour's queries and path merges for the way, our own
// steering, avoidance and separation for the rest. (DetourCrowd spent about 20,000 instructions per agent
// and frame, mostly on velocity sampling and on finding corners every frame; the game's NPCs need far less.)
//
// Each mover keeps a NavCorridor, its polygons from where it stands to its goal. A move request snaps the
// goal onto the mesh at once (the last snap is reused while a crowd asks for the same point) and is planned
// at the next Step; until then the path is pending. A goal near the one the corridor already leads to slides
// the corridor's end there (a few polygons); a farther goal, a blocked slide or every sixth request in a row
// run findPath, at most 32 times a step (a crowd sent off at once is planned over a few steps).
// Step, for every mover on the mesh:
//   1. pending plans;
//   2. its nearest neighbours (NavCrowdSettings::maxNeighbours within its query range) from a hash grid,
//      looked for again every third step, in turns (they change little in 0.1 s);
//   3. steering toward the next corner of the straightened corridor, at the speed from which braking stops
//      it `stoppingDistance` short of the goal. Corners are found again when the corridor changed, when the
//      corner has been passed, and every cornerRefreshTime seconds while it moves. While it means to move,
//      avoidance turns it aside from neighbours it would touch within the horizon, separation eases it off
//      ones nearer than three summed radii, and it closes in on a neighbour no faster than the gap allows.
//      Held up right behind one that stands at about the same goal, it has arrived too (a chasing group
//      gathers instead of jostling for taken places);
//   4. its velocity follows the steering within maxAcceleration; the new place is pushed out of overlaps
//      with its neighbours (a mover that means to move takes the whole push from one that stands);
//   5. the corridor's start follows along the surface, so a mover never leaves the mesh or crosses an
//      obstacle; its height is the polygon's. A mover that neither moves nor is pushed skips this.
// Ids are {index, generation}: removing a mover bumps its slot's generation, so an old id resolves to nothing.
// Internal to engine/nav (NavWorld owns the crowd).
#pragma once

#include <DetourNavMeshQuery.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vec.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_corridor.h"

namespace engine {

class NavMesh;
struct NavCrowdSettings;

/// What a mover is asked to do, refreshed from its NavAgent before every step.
struct NavMoverParams {
    float radius = 0.5f;             ///< m, > 0
    float height = 2.0f;             ///< m, > 0: neighbours farther up or down are ignored
    float maxSpeed = 3.5f;           ///< m/s, >= 0
    float maxAcceleration = 8.0f;    ///< m/s^2, >= 0
    float stoppingDistance = 0.0f;   ///< m, >= 0
    bool autoBraking = true;
    bool stopped = false;            ///< brakes to a halt, keeps its path
};

enum class NavPlan : uint8_t {
    None,     ///< no destination
    Pending,  ///< requested, planned at the next step
    Valid,    ///< the corridor leads to the goal, or as near to it as the mesh allows
    Failed,   ///< no way could be found from where it stood
};

struct NavMover {
    Ref<NavAgent> agent;
    NavMoverParams params;
    bool onMesh = false;  ///< placed on a polygon when added; off the mesh it never moves
    NavPlan plan = NavPlan::None;
    Vec3 position;        ///< on the mesh (where the corridor starts), or where it was added when off it
    Vec3 velocity;        ///< m/s
};

class NavCrowd {
public:
    NavCrowd(const NavMesh& mesh, const NavCrowdSettings& settings);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    /// A mover where `position` is, snapped onto the mesh within the placement box (else off the mesh).
    NavAgentId Add(Vec3 position, Ref<NavAgent> agent);
    void Remove(NavAgentId id);
    /// Null for a stale or null id.
    NavMover* Find(NavAgentId id);

    /// Snaps `target` onto the mesh and asks for a path there at the next step. False when the mover is off
    /// the mesh or the target is not near the mesh (the old goal and plan stay then).
    bool RequestMove(NavAgentId id, Vec3 target);
    /// Along the corners from the mover to its goal (the corridor's end); 0 without a valid plan.
    float RemainingDistance(NavAgentId id) const;

    void Step(float dt);

    /// Calls f(mover) for every mover, in index order.
    template <class F>
    void ForEach(F&& f) {
        for (Slot& s : slots_)
            if (s.used) f(s.mover);
    }

private:
    static constexpr int kCorners = 4;
    static constexpr int kMaxNeighbours = 8;

    struct Neighbour {
        int index;
        float distanceSq;
    };
    using NeighbourList = std::array<Neighbour, kMaxNeighbours>;

    // What the crowd keeps for a mover besides its public state.
    struct Steering {
        Vec3 goal;               // the requested goal snapped onto the mesh
        dtPolyRef goalRef = 0;
        bool led = false;        // the corridor leads to a goal (else it holds the mover's polygon only)
        int retargets = 0;       // corridor-end slides since the last findPath
        int cornerCount = 0;
        std::array<float, kCorners * 3> corners{};
        std::array<uint8_t, kCorners> cornerFlags{};
        Vec3 cornersFrom;        // where the mover stood when they were found
        float cornerAge = 0;     // s since then
        bool cornersDirty = true;
        NeighbourList neighbours{};  // nearest first, found every kNeighbourSteps steps
        int neighbourCount = 0;
        bool neighboursKnown = false;
        bool intends = false;    // this step: means to move
        bool standing = false;   // at the end of the last step: meant to stay and stood still
        Vec2 newVelocity;        // this step
        Vec3 next;               // this step: the new place before the corridor takes it
    };
    struct Slot {
        NavMover mover;
        Steering steer;
        NavCorridor corridor;
        uint32_t generation = 1;
        bool used = false;
    };
    struct GridEntry {
        float x, y, z;
        int index;
        int cx, cz;
    };
    // The last goal snapped: a crowd chasing one target asks for the same point many times a frame.
    struct Snap {
        Vec3 target, onMesh;
        dtPolyRef ref = 0;
    };

    const Slot* Resolve(NavAgentId id) const;
    Slot* Resolve(NavAgentId id) { return const_cast<Slot*>(std::as_const(*this).Resolve(id)); }
    /// Plans a pending request: slides the corridor's end, or runs findPath if `mayFindPath` (else the
    /// request stays pending). True when findPath ran.
    bool Plan(Slot& s, bool mayFindPath);
    bool FindPath(Slot& s);
    void FindCorners(Slot& s);
    void BuildGrid();
    int Cell(float x) const { return static_cast<int>(std::floor(x / cellSize_)); }
    size_t Bucket(int cx, int cz) const;
    void ScanCell(int cx, int cz, int index, Vec3 at, float rangeSq, float height, NeighbourList& list,
                  int& count) const;
    void GatherNeighbours(int index);
    /// The k-th neighbour found, or null when it has left the crowd or the mesh since.
    const Slot* NeighbourOf(const Slot& s, int k) const;
    Vec2 Steer(Slot& s, float dt);
    bool JoinsStandingGroup(const Slot& s) const;
    Vec2 Avoid(int index, Vec2 desired) const;
    Vec2 Push(int index) const;
    void Move(Slot& s, Vec2 push);

    const NavMesh& mesh_;
    dtNavMeshQuery* query_;
    dtQueryFilter filter_;
    float placementExtents_[3];
    int maxNeighbours_;
    float rangeInRadii_, avoidanceHorizon_, avoidanceWeight_, separationWeight_, cornerRefreshTime_;

    std::vector<Slot> slots_;
    std::vector<int> free_;
    Snap lastSnap_;
    uint32_t steps_ = 0;
    // Scratch of one step. The grid's cells are half the largest query range; entries are grouped by the hash
    // bucket of their cell.
    std::vector<int> active_;           // on-mesh movers, by slot index
    float cellSize_ = 1;
    std::vector<GridEntry> entries_;
    std::vector<uint32_t> bucketStart_; // entries of bucket b: bucketStart_[b] .. bucketStart_[b + 1]
    std::vector<uint32_t> entryBucket_; // bucket of each mover in active_
};

}  // namespace engine
