#include "engine/nav/nav_agent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/core/registry.h"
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

dtCrowdAgent* NavAgent::CrowdAgent() const { return Nav().Resolve(*this); }

bool NavAgent::SetDestination(Vec3 target) {
    dtCrowdAgent* ca = CrowdAgent();
    if (!ca || ca->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const Vec3 previous = destination_;
    destination_ = target;
    if (!Nav().RequestGoal(*this)) {
        destination_ = previous;
        return false;
    }
    hasDestination_ = true;
    return true;
}

bool NavAgent::hasPath() const {
    const dtCrowdAgent* ca = CrowdAgent();
    return ca && hasDestination_ && (finalApproach_ || ca->targetState == DT_CROWDAGENT_TARGET_VALID);
}

bool NavAgent::pathPending() const {
    const dtCrowdAgent* ca = CrowdAgent();
    if (!ca || !hasDestination_ || finalApproach_) return false;
    return ca->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavAgent::remainingDistance() const {
    dtCrowdAgent* ca = CrowdAgent();
    return ca ? Nav().RemainingDistance(*this, *ca) : 0.0f;
}

Vec3 NavAgent::velocity() const {
    const dtCrowdAgent* ca = CrowdAgent();
    return ca ? Vec3(ca->vel[0], ca->vel[1], ca->vel[2]) : Vec3::Zero();
}

void NavAgent::SetVelocity(Vec3 v) {
    dtCrowdAgent* ca = CrowdAgent();
    if (!ca) return;
    dtVcopy(ca->vel, &v.x);
    dtVcopy(ca->nvel, &v.x);
}

bool NavAgent::isOnNavMesh() const {
    const dtCrowdAgent* ca = CrowdAgent();
    return ca && ca->state == DT_CROWDAGENT_STATE_WALKING;
}

Vec3 NavAgent::nextPosition() const {
    const dtCrowdAgent* ca = CrowdAgent();
    return ca ? Vec3(ca->npos[0], ca->npos[1], ca->npos[2]) : transform().position();
}

}  // namespace engine
