/*
 * Keeps one navigation mesh and its crowd in step with the scene, and copies crowd movement back
 * onto agent transforms. Work is lazy: a dirty flag is checked by EnsureMesh, which rebuilds and
 * then adds agents still without a mover. Rebuild hashes the scene's input, keeps the mesh if the
 * hash is unchanged, and otherwise replaces mesh and crowd, trying the cache before Recast. A null
 * agent id means "not in the crowd"; the functions that add and drop movers rely on it. The crowd
 * refers to the mesh, so it is dropped first and exists only while a mesh does.
 */
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/current.h"
#include "engine/core/scene_graph.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_scene.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr float kMinTurnSpeed = 0.05f;      // m/s: slower than this the agent keeps its facing
constexpr float kAligned = 0.1f * kDeg2Rad;  // rad: facing closer to the travel than this is along it
constexpr float kUpright = 1e-5f;           // |x| and |z| of a rotation about the vertical only

// Runs when an agent joins and again before each crowd step, so edits to the component's fields
// apply from the next step. The floors keep zero or negative settings out of the crowd.
NavMoverParams ParamsOf(const NavAgent& agent) {
    NavMoverParams p;
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.stoppingDistance = std::max(agent.stoppingDistance, 0.0f);
    p.autoBraking = agent.autoBraking;
    p.stopped = agent.isStopped;
    return p;
}

// Turns `facing` toward the flat `travel` by at most `maxDegrees`; false when it already looks along it.
// Agents are upright nearly always, and then this is done in yaw angles, the same turn as RotateTowards
// toward LookRotation(travel) at a fraction of the cost.
bool TurnToward(Quat facing, Vec3 travel, float maxDegrees, Quat& turned) {
    // A tilted facing has no single yaw angle, so it takes the general quaternion route.
    if (std::fabs(facing.x) > kUpright || std::fabs(facing.z) > kUpright) {
        turned = Quat::RotateTowards(facing, Quat::LookRotation(travel), maxDegrees);
        return true;
    }
    const float yaw = 2 * std::atan2(facing.y, facing.w);
    // The remainder picks the shorter way round: from yaw 170 to travel at -170 degrees the
    // difference is -340, which becomes a turn of +20. It also cancels the full turn by which the
    // yaws of q and -q differ.
    float turn = std::remainder(std::atan2(travel.x, travel.z) - yaw, 2 * kPi);
    if (std::fabs(turn) < kAligned) return false;
    // A negative limit would give clamp a lower bound above its upper one, which is undefined.
    const float most = std::max(maxDegrees, 0.0f) * kDeg2Rad;
    turn = std::clamp(turn, -most, most);
    const float half = 0.5f * (yaw + turn);
    turned = {0, std::sin(half), 0, std::cos(half)};
    return true;
}

}  // namespace

NavWorld& Nav() { return Current<NavWorld>::Get(); }

NavWorld::NavWorld(const std::string& saveDir) : cache_(saveDir.empty() ? "" : saveDir + "/navcache") {}

// Defined here because destroying the crowd pointer needs the full NavCrowd type, which the header
// only declares. Members go in reverse order of declaration, so the crowd is destroyed before the
// mesh it refers to.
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
    // A crowd implies a mesh, so RemakeCrowd may dereference mesh_. Without a crowd the settings
    // wait for the next one made.
    if (crowd_) RemakeCrowd();
}

// ---- the mesh

void NavWorld::EnsureMesh() {
    if (!dirty_) return;
    // Stays clear even if the build fails, so a scene that cannot be built is not tried again at
    // every query, only after the next MarkDirty.
    dirty_ = false;
    Rebuild();
    // Agents enabled while the mesh was out of date join now (a crowd remade above has taken them all).
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get(); agent && agent->id_.IsNull()) AddToCrowd(*agent);
}

void NavWorld::Rebuild() {
    SceneGraph& graph = Current<SceneGraph>::Get();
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
    // An obstacle switched off and on again between two queries can end here, and agents then keep
    // their movers and paths.
    if (mesh_ && key == stats_.meshKey) return;  // same input again: keep the mesh and the crowd

    DropCrowd();  // it points into the old mesh
    mesh_ = LoadOrBuild(key, surface->settings, geometry);
    stats_.meshKey = mesh_ ? key : 0;
    if (mesh_) RemakeCrowd();
}

std::unique_ptr<NavMesh> NavWorld::LoadOrBuild(uint64_t key, const NavBuildSettings& settings,
                                               const NavGeometry& geometry) {
    std::string error;
    NavMeshCache::Lookup found = cache_.Find(key);
    if (found.damagedFile) ++stats_.damagedCacheFiles;
    if (found.data) {
        // Create can still refuse data that the cache accepted. That counts as a damaged entry and
        // falls through to a fresh build under the same key.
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
    // Holds until the build succeeds, so a failed one does not leave the previous mesh's source in
    // the stats.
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
    // Moves the bytes out, so it must follow Create, which copies them, and every other use of
    // built.data. Only data that Detour accepted gets stored.
    cache_.Store(key, std::make_shared<const std::vector<uint8_t>>(std::move(built.data)));
    stats_.lastSource = NavStats::Source::Built;
    return mesh;
}

// ---- the crowd

void NavWorld::DropCrowd() {
    // Clears the ids too, which is what lets the next crowd recognise these agents as not yet
    // added.
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get()) ReleaseMover(*agent);
    crowd_.reset();
}

void NavWorld::RemakeCrowd() {
    DropCrowd();
    crowd_ = std::make_unique<NavCrowd>(*mesh_, crowdSettings_);
    for (const Ref<NavAgent>& ref : agents_)
        if (NavAgent* agent = ref.get(); agent && agent->id_.IsNull()) AddToCrowd(*agent);
}

// Without a crowd the id stays null, and RemakeCrowd or EnsureMesh picks the agent up later. The
// destination lives in the agent, not the mover, so it survives a change of crowd and is requested
// again here.
void NavWorld::AddToCrowd(NavAgent& agent) {
    if (!crowd_) return;
    agent.id_ = crowd_->Add(agent.transform().position(), Ref<NavAgent>(agent));
    NavMover& mover = *crowd_->Find(agent.id_);
    mover.params = ParamsOf(agent);
    if (agent.hasDestination_ && mover.onMesh) RequestGoal(agent);
}

void NavWorld::ReleaseMover(NavAgent& agent) {
    if (crowd_) crowd_->Remove(agent.id_);
    agent.id_ = {};
}

void NavWorld::Register(NavAgent& agent) {
    agents_.push_back(Ref<NavAgent>(agent));
    // Forces the first MoveObject to read the transform, which may have changed while the agent
    // was disabled.
    agent.placed_ = false;
    // With the mesh out of date, joining is left to EnsureMesh; the present crowd may be about to
    // go.
    if (!dirty_) AddToCrowd(agent);
}

void NavWorld::Unregister(NavAgent& agent) {
    ReleaseMover(agent);
    // An agent enabled again starts without a goal.
    agent.hasDestination_ = false;
    std::erase(agents_, Ref<NavAgent>(agent));
}

NavMover* NavWorld::Resolve(const NavAgent& agent) {
    // Must come before agent.id_ is read: it may replace the crowd and give the agent a new id.
    EnsureMesh();
    return crowd_ ? crowd_->Find(agent.id_) : nullptr;
}

bool NavWorld::RequestGoal(NavAgent& agent) { return crowd_ && crowd_->RequestMove(agent.id_, agent.destination_); }

float NavWorld::RemainingDistance(const NavAgent& agent) {
    const NavMover* mover = Resolve(agent);
    if (!mover || !agent.hasDestination_) return 0;
    // Infinity while the path is pending, so a test for a small remaining distance does not take a
    // waiting agent for an arrived one.
    return mover->plan == NavPlan::Pending ? kNavInfinity : crowd_->RemainingDistance(agent.id_);
}

// ---- stepping

void NavWorld::Step(float dt) {
    EnsureMesh();
    // Written as a negation so that a NaN dt is rejected too. The mesh has been brought up to date
    // even when no time passes.
    if (!crowd_ || !(dt > 0)) return;
    crowd_->ForEach([](NavMover& m) {
        if (const NavAgent* agent = m.agent.get()) m.params = ParamsOf(*agent);
    });
    crowd_->Step(dt);
    crowd_->ForEach([dt](const NavMover& m) {
        if (NavAgent* agent = m.agent.get(); agent && m.onMesh) MoveObject(*agent, m, dt);
    });
}

void NavWorld::MoveObject(NavAgent& agent, const NavMover& mover, float dt) {
    Transform& t = agent.transform();
    // Reading the placement back would work out the world matrix again: use what was written, if still so.
    const bool known = agent.placed_ && t.worldVersion() == agent.placedVersion_;
    const Vec3 position = known ? agent.placedPosition_ : t.position();
    const Quat facing = known ? agent.placedRotation_ : t.rotation();
    // An agent that stands still causes no transform write, so its world version does not change.
    const bool move = agent.updatePosition && mover.position != position;
    Quat rotation = facing;
    const Vec3 travel(mover.velocity.x, 0, mover.velocity.z);
    // TurnToward is tested last because it writes `rotation`; when it is skipped or returns false,
    // `rotation` still equals `facing`. At 120 degrees per second and a dt of 0.02 the turn is at
    // most 2.4 degrees.
    const bool turn = agent.updateRotation && travel.SqrMagnitude() > kMinTurnSpeed * kMinTurnSpeed &&
                      TurnToward(facing, travel, agent.angularSpeed * dt, rotation);
    // One placement change, so the world matrix is worked out once.
    if (move && turn)
        t.SetPositionAndRotation(mover.position, rotation);
    else if (move)
        t.SetPosition(mover.position);
    else if (turn)
        t.SetRotation(rotation);
    agent.placed_ = true;
    // Read after the write, so the agent's own move matches next time and a later change by other
    // code does not.
    agent.placedVersion_ = t.worldVersion();
    agent.placedPosition_ = move ? mover.position : position;
    agent.placedRotation_ = rotation;
}

}  // namespace engine
