// NavWorld: the navigation system of a World. It owns the current scene's navigation mesh, the mesh cache
// and the DetourCrowd that moves every NavAgent.
//
// The mesh is built on the game thread from the scene's NavMeshSurface, NavWalkable and NavObstacle
// components (see nav_scene.h) the first time it is needed after they changed: at a query through Mesh(),
// at an agent command, or at the next navigation step (so at the latest in the first frame after a scene
// load). Builds are cached by the hash of their input, in memory and, with a save folder, in
// `<saveDir>/navcache/<hash>.bin`; a second load of the same scene reads the cache and does not run Recast.
// A damaged cache file is logged and rebuilt. When the input changes the crowd is made anew and every
// agent is added again where it stands, its destination requested again.
//
// Crowd agents are reached through {index, generation} ids: removing an agent or remaking the crowd bumps
// the generation, so an old id resolves to nothing. The crowd is freed with dtFreeCrowd.
//
// Avoidance (one configuration for every agent): DetourCrowd's adaptive velocity sampling with the values
// of NavCrowdSettings below, plus separation; agents also optimise their paths (visibility and topology)
// and anticipate turns.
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

class dtCrowd;
struct dtCrowdAgent;

namespace engine {

struct NavCrowdSettings {
    int initialCapacity = 128;          ///< agents, >= 1; the crowd doubles when full
    float maxAgentRadius = 2.0f;        ///< m, > 0: sizes the neighbour grid; agents are placed on the mesh
                                        ///< within twice this sideways and 1.5 times it up or down
    // Adaptive velocity sampling (DetourCrowd): 1 + divs x rings samples per refinement, depth refinements.
    uint8_t adaptiveDivs = 5;
    uint8_t adaptiveRings = 2;
    uint8_t adaptiveDepth = 1;
    float velocityBias = 0.5f;          ///< 0..1: how far the samples centre on the desired velocity
    float weightDesiredVelocity = 2.0f;
    float weightCurrentVelocity = 0.75f;
    float weightSide = 0.75f;
    float weightTimeOfImpact = 2.5f;
    float horizonTime = 2.5f;           ///< s: how far ahead collisions count
    float separationWeight = 2.0f;      ///< >= 0: push between agents closer than their query range
    float collisionRangeInRadii = 8.0f;    ///< neighbours and walls within this many radii are considered
    float pathOptimizationRangeInRadii = 30.0f;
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
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };
    struct Slot {
        Ref<NavAgent> agent;
        uint32_t generation = 1;
    };

    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    /// The agent's crowd entry, after bringing the mesh up to date; null when it is not in the crowd.
    dtCrowdAgent* Resolve(const NavAgent& agent);
    dtCrowdAgent* ResolveId(NavAgentId id) const;
    bool RequestGoal(NavAgent& agent);
    float RemainingDistance(const NavAgent& agent, dtCrowdAgent& ca) const;

    void EnsureMesh();
    void Rebuild();
    std::unique_ptr<NavMesh> LoadOrBuild(uint64_t key, const NavBuildSettings& settings, const NavGeometry& geometry);
    void RemakeCrowd(int capacity);
    void DropCrowd();
    void AddToCrowd(NavAgent& agent);
    void ReleaseSlot(NavAgent& agent);
    void Steer(NavAgent& agent, dtCrowdAgent& ca, float dt);
    void MoveObject(NavAgent& agent, const dtCrowdAgent& ca, float dt);

    NavMeshCache cache_;
    NavCrowdSettings crowdSettings_;
    NavStats stats_;
    bool dirty_ = true;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int capacity_ = 0;
    std::vector<Slot> slots_;              // one per crowd index
    std::vector<Ref<NavAgent>> agents_;    // enabled agents, in the order they were enabled
};

/// The current World's navigation system.
NavWorld& Nav();

}  // namespace engine
