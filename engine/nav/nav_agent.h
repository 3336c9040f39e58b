// NavAgent: a component that walks its object over the navigation mesh, as one mover of the NavWorld's crowd.
//
// While enabled (and its object active) it is in the crowd; disabling removes it and forgets its path,
// enabling adds it again where its object stands (snapped onto the mesh when it is near: see
// NavCrowdSettings::maxAgentRadius; farther off it stays in the crowd but not on the mesh). Agents
// move at step 7 of the frame on scaled time (none at time scale 0): they accelerate at `acceleration` up
// to `speed`, avoid each other loosely, brake so that they stop `stoppingDistance` short of the destination,
// and, with updatePosition/updateRotation, set their object's world position (also under a moving or turned
// parent) and turn it toward the direction of travel at `angularSpeed`.
// Fields are read at every step, so a change takes effect at the next step 7. Commands on an agent that is
// not on the mesh do nothing (SetDestination returns false).
#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace engine {

template <class C>
class ClassBuilder;
class NavWorld;
struct NavMover;

/// A crowd slot as the agent knows it: a stale one (after removal or a crowd rebuild) resolves to nothing.
struct NavAgentId {
    int32_t index = -1;
    uint32_t generation = 0;  ///< 0 = not in the crowd
    bool IsNull() const { return generation == 0; }
};

class NavAgent final : public Component {
public:
    static void Reflect(ClassBuilder<NavAgent>& c);
    void OnEnable() override;
    void OnDisable() override;

    float speed = 3.5f;              ///< m/s, >= 0: top speed along the path
    float acceleration = 8.0f;       ///< m/s^2, > 0: speeding up and braking
    float angularSpeed = 120.0f;     ///< degrees/s, >= 0: how fast the object turns to face its travel
    float stoppingDistance = 0.0f;   ///< m, >= 0: stops this far short of the destination
    float radius = 0.5f;             ///< m, > 0: for avoiding other agents
    float height = 2.0f;             ///< m, > 0: other agents farther up or down are not avoided
    bool autoBraking = true;         ///< slow down before the destination instead of overshooting it
    bool isStopped = false;          ///< holds the agent (it decelerates) but keeps its destination and path
    bool updatePosition = true;      ///< the agent moves its object
    bool updateRotation = true;      ///< the agent turns its object toward its travel

    /// Plans a path to the point on the mesh nearest `target`. False when the agent is not on the mesh or the
    /// target is not near it (then the old destination stays).
    bool SetDestination(Vec3 target);
    /// The destination as last requested (not snapped).
    Vec3 destination() const { return destination_; }
    bool hasPath() const;
    /// A new path is still being planned (remainingDistance is unknown meanwhile).
    bool pathPending() const;
    /// Along the path from the agent to its destination; infinity while a path is pending, 0 without one.
    float remainingDistance() const;
    /// m/s, world space.
    Vec3 velocity() const;
    /// Overrides the current velocity (for example zero when stopping); steering goes on from there.
    void SetVelocity(Vec3 v);
    /// Enabled, in the crowd and standing on a polygon.
    bool isOnNavMesh() const;
    /// Where the crowd has the agent (the object's position unless updatePosition is off).
    Vec3 nextPosition() const;

private:
    friend class NavWorld;
    NavMover* Mover() const;

    Vec3 destination_;
    bool hasDestination_ = false;
    NavAgentId id_;
    // What the last step wrote to the transform; while its version is unchanged, nothing else moved it.
    bool placed_ = false;
    uint64_t placedVersion_ = 0;
    Vec3 placedPosition_;
    Quat placedRotation_;
};

inline constexpr float kNavInfinity = std::numeric_limits<float>::infinity();

}  // namespace engine
