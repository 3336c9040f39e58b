// NavWorld: the navigation system of a World. It owns the current scene's navigation mesh, the mesh cache
// and the crowd (nav_crowd.h) that moves every NavAgent.
//
// The mesh is built on the game thread from the scene's NavMeshSurface, NavWalkable and NavObstacle
// components (see nav_scene.h) the first time it is needed after they changed: at a query through Mesh(),
// at an agent command, or at the next navigation step (so at the latest in the first frame after a scene
// load). Builds are cached by the hash of their input, in memory and, with a save folder, in
// `<saveDir>/navcache/<hash>.bin`; a second load of the same scene reads the cache and does not run Recast.
// A damaged cache file is logged and rebuilt. When the input changes the crowd is made anew and every
// agent is added again where it stands, its destination requested again.
//
// Crowd movers are reached through {index, generation} ids: removing an agent or remaking the crowd bumps
// the generation, so an old id resolves to nothing.
//
// Avoidance (one configuration for every agent, NavCrowdSettings below): agents look at their few nearest
// neighbours; a contact predicted within the horizon turns them aside, neighbours nearer than three summed
// radii push them off gently, they close in on one no faster than the gap allows, and overlaps are pushed
// apart. Agents held up behind a group gathered at their goal stop there. Loose by design: agents in a
// jam may brush, but never leave the mesh or cross an obstacle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vec.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavCrowd;
struct NavMover;

struct NavCrowdSettings {
    int initialCapacity = 128;         ///< agents, >= 1: room made up front; the crowd grows past it
    float maxAgentRadius = 2.0f;       ///< m, > 0: agents are placed, and destinations snapped, onto the mesh
                                       ///< within twice this sideways and 1.5 times it up or down
    float queryRangeInRadii = 8.0f;    ///< > 0: neighbours within this many of an agent's radii are considered
    int maxNeighbours = 6;             ///< 0..8: the nearest ones in that range (0 = agents ignore each other)
    float avoidanceHorizon = 1.5f;     ///< s, >= 0: contacts predicted sooner than this are avoided
    float avoidanceWeight = 1.0f;      ///< >= 0: 1 turns an agent aside by up to its speed; 0 = no avoidance
    float separationWeight = 1.0f;     ///< >= 0: push off neighbours nearer than three summed radii
    float cornerRefreshTime = 0.5f;    ///< s, >= 0: the path's corners are found again at least this often
};

/// How the current mesh came to be, and counters over the NavWorld's life.
struct NavStats {
    enum class Source { None, Built, MemoryCache, DiskCache };
    Source lastSource = Source::None;
    uint64_t meshKey = 0;        ///< input hash of the current mesh
    int recastBuilds = 0;        ///< times Recast ran
    int memoryLoads = 0;
    int diskLoads = 0;
    int damagedCacheFiles = 0;
    int failedBuilds = 0;
};

class NavWorld {
public:
    /// `saveDir` empty: the cache is memory only.
    explicit NavWorld(const std::string& saveDir);
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// The current scene's mesh (brought up to date first); null when the scene has none or its build failed.
    /// Valid until the scene's navigation input changes; do not store.
    const NavMesh* Mesh();
    /// For kinematic movers that must stay on the walkable area: `desired` moved back along the surface from
    /// `current`, so the result never crosses an obstacle or leaves the mesh (its y is the mesh height).
    /// Meant for one frame's step: a step longer than about twice the mesh's agent radius may cut the corner
    /// of an obstacle. Without a mesh, or from a point farther off it than NavMesh::snapExtents, `desired` is
    /// returned unchanged.
    Vec3 ClampMove(Vec3 current, Vec3 desired);
    /// The scene's input changed in a way the components cannot see (an input object moved).
    void MarkDirty() { dirty_ = true; }

    /// Step 7 of the frame: moves every agent by `dt` seconds of scaled time (nothing when dt <= 0).
    void Step(float dt);

    const NavStats& stats() const { return stats_; }
    const NavCrowdSettings& crowdSettings() const { return crowdSettings_; }
    /// Takes effect at once: the crowd is made anew with these settings.
    void SetCrowdSettings(const NavCrowdSettings& settings);
    int agentCount() const { return static_cast<int>(agents_.size()); }

private:
    friend class NavAgent;

    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    /// The agent's mover, after bringing the mesh up to date; null when it is not in the crowd.
    NavMover* Resolve(const NavAgent& agent);
    bool RequestGoal(NavAgent& agent);
    float RemainingDistance(const NavAgent& agent);

    void EnsureMesh();
    void Rebuild();
    std::unique_ptr<NavMesh> LoadOrBuild(uint64_t key, const NavBuildSettings& settings, const NavGeometry& geometry);
    void RemakeCrowd();
    void DropCrowd();
    void AddToCrowd(NavAgent& agent);
    void ReleaseMover(NavAgent& agent);
    static void MoveObject(NavAgent& agent, const NavMover& mover, float dt);

    NavMeshCache cache_;
    NavCrowdSettings crowdSettings_;
    NavStats stats_;
    bool dirty_ = true;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Ref<NavAgent>> agents_;    // enabled agents, in the order they were enabled
};

/// The current World's navigation system.
NavWorld& Nav();

}  // namespace engine
