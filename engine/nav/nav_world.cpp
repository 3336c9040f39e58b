#include "engine/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_scene.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr float kArrivalTolerance = 0.01f;  // m: closer than this beyond the stopping distance is arrived
constexpr float kMinTurnSpeed = 0.05f;      // m/s: slower than this the agent keeps its facing
constexpr float kAlignedDot = 0.9999999f;   // |dot| of rotations closer than about 0.05 degrees
constexpr int kRemainingCorners = 64;

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

float Distance2D(const float* a, Vec3 b) { return std::hypot(b.x - a[0], b.z - a[2]); }

dtCrowdAgentParams ParamsOf(const NavAgent& agent, const NavCrowdSettings& s) {
    dtCrowdAgentParams p{};
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    p.collisionQueryRange = p.radius * s.collisionRangeInRadii;
    p.pathOptimizationRange = p.radius * s.pathOptimizationRangeInRadii;
    p.separationWeight = s.separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight;
}

// The fastest speed for this step from which braking at `deceleration` still stops within `distance`. The
// crowd moves a whole step at the new speed before it brakes again, so the continuous v = sqrt(2ad) would
// overshoot: v dt + v^2 / 2a - v dt / 2 <= d gives the one below.
float BrakingSpeed(float distance, float deceleration, float dt) {
    const float half = 0.5f * deceleration * dt;
    return std::sqrt(half * half + 2 * deceleration * distance) - half;
}

// Sum of the legs from the agent through the corners it steers by.
float CornerDistance(const dtCrowdAgent& ca, const float* corners, int count) {
    float d = 0;
    const float* from = ca.npos;
    for (int i = 0; i < count; ++i) {
        d += dtVdist(from, corners + i * 3);
        from = corners + i * 3;
    }
    return d;
}

}  // namespace

NavWorld& Nav() { return World::Current().nav(); }

void NavWorld::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavWorld::NavWorld(const std::string& saveDir) : cache_(saveDir.empty() ? "" : saveDir + "/navcache") {}

NavWorld::~NavWorld() = default;

const NavMesh* NavWorld::Mesh() {
    EnsureMesh();
    return mesh_.get();
}

Vec3 NavWorld::ClampMove(Vec3 current, Vec3 desired) {
    const NavMesh* mesh = Mesh();
    Vec3 out;
    if (!mesh || !mesh->MoveAlongSurface(current, desired, out)) return desired;
    return out;
}

void NavWorld::SetCrowdSettings(const NavCrowdSettings& settings) {
    crowdSettings_ = settings;
    if (crowd_) RemakeCrowd(std::max(capacity_, settings.initialCapacity));
}

// ---- the mesh

void NavWorld::EnsureMesh() {
    if (!dirty_) return;
    dirty_ = false;
    Rebuild();
    // Agents enabled while the mesh was out of date join now (a crowd remade above has taken them all).
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get(); agent && agent->id_.IsNull()) AddToCrowd(*agent);
}

void NavWorld::Rebuild() {
    SceneGraph& graph = World::Current().graph();
    NavMeshSurface* surface = nullptr;
    for (NavMeshSurface* s : graph.FindObjectsOfType<NavMeshSurface>()) {
        if (!s->enabled()) continue;
        if (!surface)
            surface = s;
        else
            log::Warning(s->object().Path(), ": a second NavMeshSurface is ignored; the scene's mesh uses ",
                         surface->object().Path());
    }
    if (!surface) {
        DropCrowd();
        mesh_.reset();
        stats_.meshKey = 0;
        stats_.lastSource = NavStats::Source::None;
        if (NavAgent* agent = agents_.empty() ? nullptr : agents_.front().get())
            log::Warning(agent->object().Path(), ": NavAgent in a scene without a NavMeshSurface stays off the mesh");
        return;
    }

    NavGeometry geometry;
    for (NavWalkable* w : graph.FindObjectsOfType<NavWalkable>())
        if (w->enabled()) w->AddTo(geometry);
    for (NavObstacle* o : graph.FindObjectsOfType<NavObstacle>())
        if (o->enabled()) o->AddTo(geometry);
    const uint64_t key = HashNavInput(surface->settings, geometry);
    if (mesh_ && key == stats_.meshKey) return;  // same input again: keep the mesh and the crowd

    DropCrowd();  // it points into the old mesh
    mesh_ = LoadOrBuild(key, surface->settings, geometry);
    stats_.meshKey = mesh_ ? key : 0;
    if (mesh_) RemakeCrowd(std::max(capacity_, crowdSettings_.initialCapacity));
}

std::unique_ptr<NavMesh> NavWorld::LoadOrBuild(uint64_t key, const NavBuildSettings& settings,
                                               const NavGeometry& geometry) {
    std::string error;
    NavMeshCache::Lookup found = cache_.Find(key);
    if (found.damagedFile) ++stats_.damagedCacheFiles;
    if (found.data) {
        if (std::unique_ptr<NavMesh> mesh = NavMesh::Create(*found.data, error)) {
            const bool memory = found.source == NavMeshCache::Source::Memory;
            stats_.lastSource = memory ? NavStats::Source::MemoryCache : NavStats::Source::DiskCache;
            ++(memory ? stats_.memoryLoads : stats_.diskLoads);
            return mesh;
        }
        log::Warning("navigation cache entry ", cache_.FilePath(key), " is unusable (", error, "); rebuilding");
        ++stats_.damagedCacheFiles;
    }

    ++stats_.recastBuilds;
    stats_.lastSource = NavStats::Source::None;
    NavBuildResult built = BuildNavMeshData(settings, geometry);
    std::unique_ptr<NavMesh> mesh = built.data.empty() ? nullptr : NavMesh::Create(built.data, error);
    if (!mesh) {
        ++stats_.failedBuilds;
        log::Error("navigation mesh build failed: ", built.data.empty() ? built.error : error);
        return nullptr;
    }
    log::Info("navigation mesh built: ", built.polygonCount, " polygons from ", geometry.TriangleCount(),
              " triangles");
    cache_.Store(key, std::make_shared<const std::vector<uint8_t>>(std::move(built.data)));
    stats_.lastSource = NavStats::Source::Built;
    return mesh;
}

// ---- the crowd

void NavWorld::DropCrowd() {
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get()) ReleaseSlot(*agent);
    crowd_.reset();
}

void NavWorld::RemakeCrowd(int capacity) {
    DropCrowd();
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(capacity, crowdSettings_.maxAgentRadius, mesh_->detour())) {
        log::Error("could not create the navigation crowd for ", capacity, " agents");
        crowd_.reset();
        capacity_ = 0;
        return;
    }
    capacity_ = capacity;
    const NavCrowdSettings& s = crowdSettings_;
    dtObstacleAvoidanceParams avoidance{};
    avoidance.velBias = s.velocityBias;
    avoidance.weightDesVel = s.weightDesiredVelocity;
    avoidance.weightCurVel = s.weightCurrentVelocity;
    avoidance.weightSide = s.weightSide;
    avoidance.weightToi = s.weightTimeOfImpact;
    avoidance.horizTime = s.horizonTime;
    avoidance.gridSize = 33;  // unused by adaptive sampling
    avoidance.adaptiveDivs = s.adaptiveDivs;
    avoidance.adaptiveRings = s.adaptiveRings;
    avoidance.adaptiveDepth = s.adaptiveDepth;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    crowd_->getEditableFilter(0)->setIncludeFlags(static_cast<unsigned short>(kNavAllAreas));
    crowd_->getEditableFilter(0)->setExcludeFlags(0);
    if (slots_.size() < static_cast<size_t>(capacity)) slots_.resize(static_cast<size_t>(capacity));
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get(); agent && agent->id_.IsNull()) AddToCrowd(*agent);
}

void NavWorld::AddToCrowd(NavAgent& agent) {
    if (!crowd_) return;
    const dtCrowdAgentParams params = ParamsOf(agent, crowdSettings_);
    const Vec3 position = agent.transform().position();
    const int index = crowd_->addAgent(&position.x, &params);
    if (index < 0) {
        // Full: a crowd twice the size takes everyone, this agent included.
        RemakeCrowd(capacity_ * 2);
        return;
    }
    Slot& slot = slots_[static_cast<size_t>(index)];
    slot.agent = Ref<NavAgent>(agent);
    agent.id_ = {index, slot.generation};
    agent.finalApproach_ = false;
    dtCrowdAgent& ca = *crowd_->getEditableAgent(index);
    if (agent.hasDestination_ && ca.state == DT_CROWDAGENT_STATE_WALKING) RequestGoal(agent);
}

void NavWorld::ReleaseSlot(NavAgent& agent) {
    if (ResolveId(agent.id_)) {
        crowd_->removeAgent(agent.id_.index);
        Slot& slot = slots_[static_cast<size_t>(agent.id_.index)];
        slot.agent.Reset();
        if (++slot.generation == 0) slot.generation = 1;
    }
    agent.id_ = {};
    agent.finalApproach_ = false;
}

void NavWorld::Register(NavAgent& agent) {
    agents_.push_back(Ref<NavAgent>(agent));
    if (!dirty_) AddToCrowd(agent);
}

void NavWorld::Unregister(NavAgent& agent) {
    ReleaseSlot(agent);
    agent.hasDestination_ = false;
    std::erase(agents_, Ref<NavAgent>(agent));
}

dtCrowdAgent* NavWorld::ResolveId(NavAgentId id) const {
    if (!crowd_ || id.IsNull() || id.index < 0 || static_cast<size_t>(id.index) >= slots_.size() ||
        slots_[static_cast<size_t>(id.index)].generation != id.generation)
        return nullptr;
    return crowd_->getEditableAgent(id.index);
}

dtCrowdAgent* NavWorld::Resolve(const NavAgent& agent) {
    EnsureMesh();
    return ResolveId(agent.id_);
}

bool NavWorld::RequestGoal(NavAgent& agent) {
    dtPolyRef ref = 0;
    float nearest[3];
    const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
    if (dtStatusFailed(query->findNearestPoly(&agent.destination_.x, crowd_->getQueryHalfExtents(),
                                              crowd_->getFilter(0), &ref, nearest)) ||
        ref == 0)
        return false;
    if (!crowd_->requestMoveTarget(agent.id_.index, ref, nearest)) return false;
    agent.finalApproach_ = false;
    return true;
}

float NavWorld::RemainingDistance(const NavAgent& agent, dtCrowdAgent& ca) const {
    if (!agent.hasDestination_) return 0;
    if (agent.finalApproach_) return Vec3::Distance(ToVec(ca.npos), agent.goal_);
    switch (ca.targetState) {
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return kNavInfinity;
        case DT_CROWDAGENT_TARGET_VALID:
            break;
        default:
            return 0;
    }
    float corners[kRemainingCorners * 3];
    unsigned char flags[kRemainingCorners];
    dtPolyRef polys[kRemainingCorners];
    const int count = ca.corridor.findCorners(corners, flags, polys, kRemainingCorners, mesh_->detourQuery(),
                                              crowd_->getFilter(0));
    float d = CornerDistance(ca, corners, count);
    // More corners than fit: the rest of the way is at least the straight line to the end.
    if (count > 0 && !(flags[count - 1] & DT_STRAIGHTPATH_END))
        d += dtVdist(corners + (count - 1) * 3, ca.corridor.getTarget());
    return d;
}

// ---- stepping

void NavWorld::Step(float dt) {
    EnsureMesh();
    if (!crowd_ || !(dt > 0)) return;
    for (const Ref<NavAgent>& ref : agents_) {
        NavAgent* agent = ref.get();
        dtCrowdAgent* ca = agent ? ResolveId(agent->id_) : nullptr;
        if (ca && ca->state == DT_CROWDAGENT_STATE_WALKING) Steer(*agent, *ca, dt);
    }
    crowd_->update(dt, nullptr);
    for (const Ref<NavAgent>& ref : agents_) {
        NavAgent* agent = ref.get();
        const dtCrowdAgent* ca = agent ? ResolveId(agent->id_) : nullptr;
        if (ca && ca->state == DT_CROWDAGENT_STATE_WALKING) MoveObject(*agent, *ca, dt);
    }
}

void NavWorld::Steer(NavAgent& agent, dtCrowdAgent& ca, float dt) {
    dtCrowdAgentParams params = ParamsOf(agent, crowdSettings_);
    // How far to the goal, when the agent sees it (the last corner it steers by is the path's end).
    float toGoal = kNavInfinity;
    bool goalInSight = false;
    if (agent.finalApproach_) {
        toGoal = Distance2D(ca.npos, agent.goal_);
        goalInSight = true;
    } else if (agent.hasDestination_ && ca.targetState == DT_CROWDAGENT_TARGET_VALID) {
        goalInSight = ca.ncorners == 0 || (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END);
        toGoal = ca.ncorners == 0 ? Distance2D(ca.npos, ToVec(ca.corridor.getTarget()))
                                  : CornerDistance(ca, ca.cornerVerts, ca.ncorners);
    }

    float cap = params.maxSpeed;
    if (agent.isStopped) {
        cap = 0;
    } else if (goalInSight) {
        const float beyond = toGoal - std::max(agent.stoppingDistance, 0.0f);
        if (beyond <= kArrivalTolerance)
            cap = 0;
        else if (agent.autoBraking)
            cap = std::min(cap, BrakingSpeed(beyond, params.maxAcceleration, dt));
    }
    params.maxSpeed = cap;

    // DetourCrowd slows an agent linearly over the last two radii of its path, so it would creep in; there
    // the agent steers straight at the goal by velocity instead, braking as above.
    const float zone = 2 * params.radius;
    if (!agent.finalApproach_ && goalInSight && ca.ncorners <= 1 && toGoal <= zone) {
        agent.finalApproach_ = true;
        agent.goal_ = ToVec(ca.corridor.getTarget());
    } else if (agent.finalApproach_ && toGoal > zone + params.radius) {
        RequestGoal(agent);  // pushed away: plan again
    }
    if (agent.finalApproach_) {
        Vec3 v(agent.goal_.x - ca.npos[0], 0, agent.goal_.z - ca.npos[2]);
        const float length = v.Magnitude();
        v = length > 1e-4f ? v * (cap / length) : Vec3::Zero();
        crowd_->requestMoveVelocity(agent.id_.index, &v.x);
    }
    if (!SameParams(params, ca.params)) crowd_->updateAgentParameters(agent.id_.index, &params);
}

void NavWorld::MoveObject(NavAgent& agent, const dtCrowdAgent& ca, float dt) {
    Transform& t = agent.transform();
    if (agent.updatePosition) {
        const Vec3 p = ToVec(ca.npos);
        if (p != t.position()) t.SetPosition(p);
    }
    if (agent.updateRotation) {
        const Vec3 travel(ca.vel[0], 0, ca.vel[2]);
        if (travel.SqrMagnitude() <= kMinTurnSpeed * kMinTurnSpeed) return;
        const Quat facing = t.rotation(), wanted = Quat::LookRotation(travel);
        if (std::fabs(Quat::Dot(facing, wanted)) < kAlignedDot)
            t.SetRotation(Quat::RotateTowards(facing, wanted, agent.angularSpeed * dt));
    }
}

}  // namespace engine
