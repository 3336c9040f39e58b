#include "engine/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"

namespace engine {
namespace {

constexpr int kRemainingCorners = 64;
constexpr float kRetargetDistance = 3.0f;  // m: a goal this near the corridor's end slides the end there
constexpr int kFullPlanEvery = 6;          // requests: every sixth runs findPath, so slid ends never drift far
constexpr int kSearchesPerStep = 32;       // findPath runs in one step at most; the rest wait for the next
constexpr float kReached = 0.01f;          // m: a slid end this near the goal has reached it
constexpr float kArrivalTolerance = 0.01f; // m: closer than this beyond the stopping distance is arrived
constexpr float kStill = 1e-4f;            // m/s: slower is standing still
constexpr float kAvoidClearance = 1.2f;    // contacts predicted closer than this many summed radii are avoided
constexpr int kNeighbourSteps = 3;         // each mover looks for its neighbours every this many steps
constexpr float kInTheWay = 0.5f;          // squared cosine of 45 degrees: that near the way to the goal is in it
constexpr float kSameGoal = 2.0f;          // m: goals this near each other count as one for gathering
constexpr float kHeldUp = 0.5f;            // m/s: slower than this behind a gathered group, an agent joins it
constexpr float kCloseTime = 0.5f;         // s: the gap to a neighbour may close no faster than over this

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }
Vec2 Flat(const float* p) { return {p[0], p[2]}; }
Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }
Vec2 RightOf(Vec2 v) { return {v.y, -v.x}; }  // y up, +z forward, +x right

// The fastest speed for this step from which braking at `deceleration` still stops within `distance`. A
// mover goes a whole step at its new speed before it brakes again, so the continuous v = sqrt(2ad) would
// overshoot: v dt + v^2 / 2a - v dt / 2 <= d gives the one below.
float BrakingSpeed(float distance, float deceleration, float dt) {
    const float half = 0.5f * deceleration * dt;
    return std::sqrt(half * half + 2 * deceleration * distance) - half;
}

// From `from` through `count` corners.
float PathLength(Vec3 from, const float* corners, int count) {
    float d = 0;
    const float* at = &from.x;
    for (int i = 0; i < count; ++i) {
        d += dtVdist(at, corners + i * 3);
        at = corners + i * 3;
    }
    return d;
}

float FlatPathLength(Vec2 from, const float* corners, int count) {
    float d = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 c = Flat(corners + i * 3);
        d += Vec2::Distance(from, c);
        from = c;
    }
    return d;
}

}  // namespace

NavCrowd::NavCrowd(const NavMesh& mesh, const NavCrowdSettings& s)
    : mesh_(mesh),
      query_(mesh.detourQuery()),
      maxNeighbours_(std::clamp(s.maxNeighbours, 0, kMaxNeighbours)),
      rangeInRadii_(std::max(s.queryRangeInRadii, 0.0f)),
      avoidanceHorizon_(std::max(s.avoidanceHorizon, 0.0f)),
      avoidanceWeight_(std::max(s.avoidanceWeight, 0.0f)),
      separationWeight_(std::max(s.separationWeight, 0.0f)),
      cornerRefreshTime_(std::max(s.cornerRefreshTime, 0.0f)) {
    filter_.setIncludeFlags(static_cast<unsigned short>(kNavAllAreas));
    filter_.setExcludeFlags(0);
    const float r = std::max(s.maxAgentRadius, 0.01f);
    placementExtents_[0] = placementExtents_[2] = 2 * r;
    placementExtents_[1] = 1.5f * r;
    slots_.reserve(static_cast<size_t>(std::max(s.initialCapacity, 1)));
}

NavCrowd::~NavCrowd() = default;

// ---- movers

NavAgentId NavCrowd::Add(Vec3 position, Ref<NavAgent> agent) {
    int index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[static_cast<size_t>(index)];
    s.used = true;
    s.mover = NavMover{};
    s.steer = Steering{};
    s.mover.agent = agent;
    s.mover.position = position;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusSucceed(query_->findNearestPoly(&position.x, placementExtents_, &filter_, &ref, nearest)) && ref) {
        s.mover.onMesh = true;
        s.mover.position = ToVec(nearest);
    }
    s.corridor.Reset(ref, s.mover.position);
    return {index, s.generation};
}

void NavCrowd::Remove(NavAgentId id) {
    Slot* found = Resolve(id);
    if (!found) return;
    Slot& s = *found;
    s.used = false;
    s.mover.agent.Reset();
    s.mover.onMesh = false;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

const NavCrowd::Slot* NavCrowd::Resolve(NavAgentId id) const {
    if (id.IsNull() || id.index < 0 || static_cast<size_t>(id.index) >= slots_.size()) return nullptr;
    const Slot& s = slots_[static_cast<size_t>(id.index)];
    return s.used && s.generation == id.generation ? &s : nullptr;
}

NavMover* NavCrowd::Find(NavAgentId id) {
    Slot* s = Resolve(id);
    return s ? &s->mover : nullptr;
}

bool NavCrowd::RequestMove(NavAgentId id, Vec3 target) {
    Slot* found = Resolve(id);
    if (!found || !found->mover.onMesh) return false;
    Slot& s = *found;
    if (!(lastSnap_.ref && lastSnap_.target == target)) {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query_->findNearestPoly(&target.x, placementExtents_, &filter_, &ref, nearest)) || ref == 0)
            return false;
        lastSnap_ = {target, ToVec(nearest), ref};
    }
    s.steer.goal = lastSnap_.onMesh;
    s.steer.goalRef = lastSnap_.ref;
    s.mover.plan = NavPlan::Pending;
    return true;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Slot* s = Resolve(id);
    if (!s || s->mover.plan != NavPlan::Valid) return 0;
    float corners[kRemainingCorners * 3];
    unsigned char flags[kRemainingCorners];
    dtPolyRef polys[kRemainingCorners];
    const NavCorridor& corridor = s->corridor;
    const int count = corridor.FindCorners(corners, flags, polys, kRemainingCorners, mesh_);
    float d = PathLength(s->mover.position, corners, count);
    // More corners than fit: the rest of the way is at least the straight line to the end.
    const Vec3 end = corridor.target();
    if (count > 0 && !(flags[count - 1] & DT_STRAIGHTPATH_END)) d += dtVdist(corners + (count - 1) * 3, &end.x);
    return d;
}

// ---- planning

bool NavCrowd::Plan(Slot& s, bool mayFindPath) {
    Steering& st = s.steer;
    // Chasing: the goal has moved a little since the last request, so the corridor's end follows it.
    if (st.led && st.retargets + 1 < kFullPlanEvery &&
        Vec2::Distance(Flat(s.corridor.target()), Flat(st.goal)) <= kRetargetDistance &&
        s.corridor.MoveTarget(st.goal, mesh_, filter_) &&
        Vec2::Distance(Flat(s.corridor.target()), Flat(st.goal)) <= kReached) {
        ++st.retargets;
        s.mover.plan = NavPlan::Valid;
        st.cornersDirty = true;
        return false;
    }
    if (!mayFindPath) return false;  // stays pending until a later step
    st.retargets = 0;
    st.led = FindPath(s);
    s.mover.plan = st.led ? NavPlan::Valid : NavPlan::Failed;
    if (!st.led) s.corridor.Reset(s.corridor.firstPoly(), s.mover.position);
    st.cornersDirty = true;
    return true;
}

bool NavCrowd::FindPath(Slot& s) {
    const Steering& st = s.steer;
    dtPolyRef path[NavCorridor::kMaxPolys];
    int count = 0;
    const Vec3 from = s.corridor.position();
    if (dtStatusFailed(query_->findPath(s.corridor.firstPoly(), st.goalRef, &from.x, &st.goal.x, &filter_, path, &count,
                                        NavCorridor::kMaxPolys)) ||
        count == 0)
        return false;
    Vec3 end = st.goal;
    // Cut short (unreachable, or out of search nodes): walk to the point nearest the goal on the last polygon.
    if (path[count - 1] != st.goalRef &&
        dtStatusFailed(query_->closestPointOnPoly(path[count - 1], &st.goal.x, &end.x, nullptr)))
        return false;
    s.corridor.Set(end, path, count);
    return true;
}

void NavCrowd::FindCorners(Slot& s) {
    Steering& st = s.steer;
    dtPolyRef polys[kCorners];
    st.cornerCount = s.corridor.FindCorners(st.corners.data(), st.cornerFlags.data(), polys, kCorners, mesh_);
    st.cornersFrom = s.mover.position;
    st.cornerAge = 0;
    st.cornersDirty = false;
}

// ---- neighbours

size_t NavCrowd::Bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & static_cast<uint32_t>(bucketStart_.size() - 2);
}

void NavCrowd::BuildGrid() {
    float range = 0;
    for (int i : active_) range = std::max(range, slots_[static_cast<size_t>(i)].mover.params.radius * rangeInRadii_);
    cellSize_ = std::max(range / 2, 0.05f);
    size_t buckets = 16;
    while (buckets < 2 * active_.size()) buckets *= 2;
    // Counting sort by bucket.
    bucketStart_.assign(buckets + 1, 0);
    entryBucket_.resize(active_.size());
    for (size_t k = 0; k < active_.size(); ++k) {
        const Vec3 p = slots_[static_cast<size_t>(active_[k])].mover.position;
        entryBucket_[k] = static_cast<uint32_t>(Bucket(Cell(p.x), Cell(p.z)));
        ++bucketStart_[entryBucket_[k] + 1];
    }
    for (size_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
    entries_.resize(active_.size());
    // Each bucket's start serves as its cursor, then is shifted back.
    for (size_t k = 0; k < active_.size(); ++k) {
        const Vec3 p = slots_[static_cast<size_t>(active_[k])].mover.position;
        entries_[bucketStart_[entryBucket_[k]]++] = {p.x, p.y, p.z, active_[k], Cell(p.x), Cell(p.z)};
    }
    for (size_t b = buckets; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
}

void NavCrowd::ScanCell(int cx, int cz, int index, Vec3 at, float rangeSq, float height, NeighbourList& list,
                        int& count) const {
    const size_t b = Bucket(cx, cz);
    for (uint32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e) {
        const GridEntry& o = entries_[e];
        if (o.cx != cx || o.cz != cz || o.index == index) continue;
        const float dx = o.x - at.x, dz = o.z - at.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 > rangeSq || std::fabs(o.y - at.y) > height) continue;
        // Keep the nearest, sorted.
        int k;
        if (count < maxNeighbours_)
            k = count++;
        else if (d2 < list[static_cast<size_t>(count - 1)].distanceSq)
            k = count - 1;
        else
            continue;
        for (; k > 0 && list[static_cast<size_t>(k - 1)].distanceSq > d2; --k)
            list[static_cast<size_t>(k)] = list[static_cast<size_t>(k - 1)];
        list[static_cast<size_t>(k)] = {o.index, d2};
    }
}

void NavCrowd::GatherNeighbours(int index) {
    Slot& s = slots_[static_cast<size_t>(index)];
    const NavMover& m = s.mover;
    NeighbourList& list = s.steer.neighbours;
    int count = 0;
    if (maxNeighbours_ > 0) {
        const float range = m.params.radius * rangeInRadii_;
        const float rangeSq = range * range;
        const Vec3 at = m.position;
        const int cx = Cell(at.x), cz = Cell(at.z);
        // The 3 x 3 cells around cover at least one cell size every way; when the nearest found lie within
        // that, nobody farther out can be nearer. Otherwise the ring around them covers the full range.
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) ScanCell(cx + dx, cz + dz, index, at, rangeSq, m.params.height, list, count);
        const float covered = std::min(cellSize_, range);
        const bool done = count == maxNeighbours_ && list[static_cast<size_t>(count - 1)].distanceSq <= covered * covered;
        if (!done && range > cellSize_)
            for (int dz = -2; dz <= 2; ++dz)
                for (int dx = -2; dx <= 2; ++dx)
                    if (std::abs(dx) == 2 || std::abs(dz) == 2)
                        ScanCell(cx + dx, cz + dz, index, at, rangeSq, m.params.height, list, count);
    }
    s.steer.neighbourCount = count;
    s.steer.neighboursKnown = true;
}

// ---- stepping

const NavCrowd::Slot* NavCrowd::NeighbourOf(const Slot& s, int k) const {
    const Slot& o = slots_[static_cast<size_t>(s.steer.neighbours[static_cast<size_t>(k)].index)];
    return o.used && o.mover.onMesh ? &o : nullptr;
}

void NavCrowd::Step(float dt) {
    active_.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].mover.onMesh) active_.push_back(static_cast<int>(i));
    ++steps_;
    // A crowd sent off at once is planned over a few steps rather than in one long one.
    int searches = kSearchesPerStep;
    for (int i : active_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.mover.plan == NavPlan::Pending && Plan(s, searches > 0)) --searches;
    }
    // Neighbours change slowly: each mover looks again every kNeighbourSteps steps, in turns.
    BuildGrid();
    for (int i : active_)
        if (!slots_[static_cast<size_t>(i)].steer.neighboursKnown || (static_cast<uint32_t>(i) + steps_) % kNeighbourSteps == 0)
            GatherNeighbours(i);

    // Steering and velocities, from everyone's state at the start of the step.
    for (int i : active_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        Vec2 desired = Steer(s, dt);
        if (s.steer.intends) desired = Avoid(i, desired);
        const Vec2 v = Flat(s.mover.velocity);
        Vec2 change = desired - v;
        const float maxChange = s.mover.params.maxAcceleration * dt;
        if (change.SqrMagnitude() > maxChange * maxChange) change *= maxChange / change.Magnitude();
        s.steer.newVelocity = v + change;
        if (s.steer.newVelocity.SqrMagnitude() < kStill * kStill) s.steer.newVelocity = {};
    }
    for (int i : active_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        const Vec2 v = s.steer.newVelocity;
        s.mover.velocity = {v.x, 0, v.y};
        s.steer.next = s.mover.position + s.mover.velocity * dt;
    }
    // Overlaps are pushed apart from everyone's new place, then the corridors follow.
    for (int i : active_) {
        const Vec2 push = Push(i);
        Move(slots_[static_cast<size_t>(i)], push);
    }
    for (int i : active_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        s.steer.standing = !s.steer.intends && s.mover.velocity == Vec3::Zero();
    }
}

Vec2 NavCrowd::Steer(Slot& s, float dt) {
    NavMover& m = s.mover;
    Steering& st = s.steer;
    st.intends = false;
    if (m.plan != NavPlan::Valid || m.params.stopped) return {};

    // One standing at its goal has no way to keep fresh until it is asked to go or pushed past a corner.
    st.cornerAge += dt;
    bool refresh = st.cornersDirty || (st.cornerAge >= cornerRefreshTime_ && !st.standing);
    if (!refresh && st.cornerCount > 0 && !(st.cornerFlags[0] & DT_STRAIGHTPATH_END)) {
        // Passed: the corner lies behind the mover, seen along the way it was approached.
        const Vec2 corner = Flat(st.corners.data());
        refresh = Vec2::Dot(corner - Flat(m.position), corner - Flat(st.cornersFrom)) <= 0;
    }
    if (refresh) FindCorners(s);

    const int count = st.cornerCount;
    const Vec2 at = Flat(m.position);
    const bool goalInSight = count == 0 || (st.cornerFlags[static_cast<size_t>(count - 1)] & DT_STRAIGHTPATH_END);
    Vec2 aim = count > 0 ? Flat(st.corners.data()) : Flat(s.corridor.target());
    // Within a radius of a turn, head for the corner after it: the turn starts a little early.
    if (count > 1 && !(st.cornerFlags[0] & DT_STRAIGHTPATH_END) && Vec2::Distance(at, aim) < m.params.radius)
        aim = Flat(st.corners.data() + 3);

    float cap = m.params.maxSpeed;
    if (goalInSight) {
        const float toGoal = count > 0 ? FlatPathLength(at, st.corners.data(), count) : Vec2::Distance(at, aim);
        const float beyond = toGoal - std::max(m.params.stoppingDistance, 0.0f);
        if (beyond <= kArrivalTolerance || JoinsStandingGroup(s))
            cap = 0;
        else if (m.params.autoBraking)
            cap = std::min(cap, BrakingSpeed(beyond, m.params.maxAcceleration, dt));
    }
    const Vec2 toAim = aim - at;
    const float length = toAim.Magnitude();
    if (!(cap > 0) || length < 1e-4f) return {};
    st.intends = true;
    return toAim * (cap / length);
}

// Gathering: blocked by one that has arrived at about the same goal and stands between it and us, so this
// one has arrived too. Without this the ones behind would jostle for a place that is taken.
bool NavCrowd::JoinsStandingGroup(const Slot& s) const {
    if (Flat(s.mover.velocity).SqrMagnitude() > kHeldUp * kHeldUp) return false;  // still finding a way past
    const Vec2 at = Flat(s.mover.position), toGoal = Flat(s.steer.goal) - at;
    for (int k = 0; k < s.steer.neighbourCount; ++k) {
        const Slot* other = NeighbourOf(s, k);
        if (!other || !other->steer.standing || other->mover.plan != NavPlan::Valid ||
            Vec2::Distance(Flat(other->steer.goal), Flat(s.steer.goal)) > kSameGoal)
            continue;
        const Vec2 toOther = Flat(other->mover.position) - at;
        const float reach = s.mover.params.radius + other->mover.params.radius;
        // Standing right in the way (within 45 degrees of the way to the goal), in touch or nearly.
        const float d2 = toOther.SqrMagnitude();
        const float along = Vec2::Dot(toOther, toGoal);
        if (d2 < 4 * reach * reach && along > 0 && along * along > kInTheWay * d2 * toGoal.SqrMagnitude()) return true;
    }
    return false;
}

Vec2 NavCrowd::Avoid(int index, Vec2 desired) const {
    const Slot& s = slots_[static_cast<size_t>(index)];
    const NavMover& m = s.mover;
    const Vec2 at = Flat(m.position);
    // Per neighbour, for the contact limit below: the way to it, the gap, how fast it moves away.
    struct Contact {
        Vec2 toward;
        float gap, receding;
    };
    std::array<Contact, kMaxNeighbours> contacts;
    int contactCount = 0;
    Vec2 aside, apart;
    for (int k = 0; k < s.steer.neighbourCount; ++k) {
        const Slot* other = NeighbourOf(s, k);
        if (!other) continue;
        const NavMover& o = other->mover;
        const Vec2 toOther = Flat(o.position) - at;
        const float d2 = toOther.SqrMagnitude();
        if (d2 < 1e-8f) continue;
        const float d = std::sqrt(d2);
        const float reach = m.params.radius + o.params.radius;
        const Vec2 toward = toOther * (1 / d);
        const Vec2 theirs = Flat(o.velocity);
        contacts[static_cast<size_t>(contactCount++)] = {toward, d - reach, std::max(Vec2::Dot(theirs, toward), 0.0f)};
        // Separation: a push that grows from nothing at three times the summed radii.
        if (d < 3 * reach) apart -= toward * (1 - d / (3 * reach));
        // Avoidance: where our intended motion relative to theirs brings us closest, and when.
        const Vec2 relative = desired - theirs;
        const float rr = relative.SqrMagnitude();
        if (rr < 1e-6f) continue;
        const float t = Vec2::Dot(toOther, relative) / rr;
        if (t <= 0 || t >= avoidanceHorizon_) continue;
        const Vec2 miss = toOther - relative * t;  // from us to them then
        const float clearance = kAvoidClearance * reach;
        const float missLength = miss.Magnitude();
        if (missLength >= clearance) continue;
        // Straight at each other: both turn to their own right, so they pass.
        const Vec2 away = missLength > 1e-3f ? miss * (-1 / missLength) : RightOf(relative) * (1 / std::sqrt(rr));
        aside += away * ((1 - missLength / clearance) * (1 - t / avoidanceHorizon_));
    }
    // Turned and pushed, but no faster than steering asked (near the goal that is the braking speed, so a
    // push from behind cannot make it overshoot).
    const float speed = m.params.maxSpeed;
    Vec2 v = Vec2::ClampMagnitude(desired + (aside * avoidanceWeight_ + apart * separationWeight_) * speed,
                                  desired.Magnitude());
    // Contact: never close in on a neighbour faster than it moves away plus the gap over kCloseTime, so a
    // blocked agent slides past or waits behind instead of pressing into the one ahead.
    for (int k = 0; k < contactCount; ++k) {
        const Contact& c = contacts[static_cast<size_t>(k)];
        const float allowed = std::max(c.gap, 0.0f) / kCloseTime + c.receding;
        const float closing = Vec2::Dot(v, c.toward);
        if (closing > allowed) v -= c.toward * (closing - allowed);
    }
    return v;
}

Vec2 NavCrowd::Push(int index) const {
    const Slot& s = slots_[static_cast<size_t>(index)];
    const Vec2 at = Flat(s.steer.next);
    Vec2 push;
    for (int k = 0; k < s.steer.neighbourCount; ++k) {
        const Slot* other = NeighbourOf(s, k);
        if (!other) continue;
        const Slot& o = *other;
        const int j = s.steer.neighbours[static_cast<size_t>(k)].index;
        const float reach = s.mover.params.radius + o.mover.params.radius;
        const Vec2 fromOther = at - Flat(o.steer.next);
        const float d2 = fromOther.SqrMagnitude();
        if (d2 >= reach * reach) continue;
        if (d2 < 1e-8f) {
            push.x += index < j ? 0.01f : -0.01f;  // on the same spot: the two part along x
            continue;
        }
        // Each of two alike takes half; one that means to move takes all from one that stands (arrived,
        // stopped), so arrivals keep their places while the rest queue.
        const float share = s.steer.intends == o.steer.intends ? 0.5f : (s.steer.intends ? 1.0f : 0.0f);
        const float d = std::sqrt(d2);
        push += fromOther * (share * (reach - d) / d);
    }
    return Vec2::ClampMagnitude(push, s.mover.params.radius);
}

void NavCrowd::Move(Slot& s, Vec2 push) {
    NavMover& m = s.mover;
    Vec3 next = s.steer.next + Vec3(push.x, 0, push.y);
    if (next.x == m.position.x && next.z == m.position.z) return;
    if (!s.corridor.MovePosition(next, mesh_, filter_)) {
        m.velocity = Vec3::Zero();  // its polygon is gone from under it; it waits for the crowd to be remade
        return;
    }
    m.position = s.corridor.position();
    if (!s.steer.led) s.corridor.Reset(s.corridor.firstPoly(), m.position);
}

}  // namespace engine
