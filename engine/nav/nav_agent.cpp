/*
 * Connects the component to the navigation crowd: it registers while enabled, and passes commands
 * and queries on to its mover. Settings and the requested destination live in the agent, while
 * position, velocity and plan state are read from the mover. Without a mover, queries handled here
 * return a neutral value and commands do nothing.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/registry.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_world.h"

namespace engine {

void NavAgent::Reflect(ClassBuilder<NavAgent>& c) {
    c.Field("speed", &NavAgent::speed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("autoBraking", &NavAgent::autoBraking)
        .Field("isStopped", &NavAgent::isStopped)
        .Field("updatePosition", &NavAgent::updatePosition)
        .Field("updateRotation", &NavAgent::updateRotation)
        .Method("SetDestination", &NavAgent::SetDestination)
        .Method("SetVelocity", &NavAgent::SetVelocity)
        .Method("velocity", &NavAgent::velocity)
        .Method("remainingDistance", &NavAgent::remainingDistance)
        .Method("pathPending", &NavAgent::pathPending)
        .Method("isOnNavMesh", &NavAgent::isOnNavMesh);
}
ENGINE_REGISTER(NavAgent, "NavAgent");

void NavAgent::OnEnable() { Nav().Register(*this); }
void NavAgent::OnDisable() { Nav().Unregister(*this); }

// Looked up afresh on each call and null when the agent has no mover, so check the result and
// don't keep it.
NavMover* NavAgent::Mover() const { return Nav().Resolve(*this); }

bool NavAgent::SetDestination(Vec3 target) {
    const NavMover* m = Mover();
    if (!m || !m->onMesh) return false;
    // RequestGoal is passed only the agent, so the new target is stored before the call and the
    // old one put back if it is refused.
    const Vec3 previous = destination_;
    destination_ = target;
    if (!Nav().RequestGoal(*this)) {
        destination_ = previous;
        return false;
    }
    // Set only once a request is accepted; hasPath() and pathPending() ignore the mover's plan
    // until then.
    hasDestination_ = true;
    return true;
}

bool NavAgent::hasPath() const {
    const NavMover* m = Mover();
    return m && hasDestination_ && m->plan == NavPlan::Valid;
}

bool NavAgent::pathPending() const {
    const NavMover* m = Mover();
    return m && hasDestination_ && m->plan == NavPlan::Pending;
}

float NavAgent::remainingDistance() const { return Nav().RemainingDistance(*this); }

Vec3 NavAgent::velocity() const {
    const NavMover* m = Mover();
    return m ? m->velocity : Vec3::Zero();
}

void NavAgent::SetVelocity(Vec3 v) {
    // Writes straight into the mover, so velocity() returns the new value at once.
    if (NavMover* m = Mover()) m->velocity = v;
}

bool NavAgent::isOnNavMesh() const {
    const NavMover* m = Mover();
    return m && m->onMesh;
}

Vec3 NavAgent::nextPosition() const {
    const NavMover* m = Mover();
    // Without a mover, the object's own position is the answer.
    return m ? m->position : transform().position();
}

}  // namespace engine
