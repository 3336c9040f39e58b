// Body integration, contacts and sleep: the dynamic half of the physics step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

constexpr int kVelocityPasses = 8;       // impulse passes over the contact points per step
constexpr float kSlop = 0.005f;          // m of penetration left alone, so resting contacts persist
constexpr float kBounceThreshold = 2.0f; // m/s: slower impacts do not bounce
constexpr float kSleepEnergy = 0.005f;   // (m/s)², kinetic energy per unit mass below which a body may sleep
constexpr float kSleepDelay = 0.4f;      // s below that energy before it sleeps

// Zeroes the components whose freeze flags (x, y, z from `xFlag` on) are set.
Vec3 Frozen(Vec3 v, RigidbodyConstraints set, uint32_t xFlag) {
    for (int i = 0; i < 3; ++i)
        if (HasAny(set, static_cast<RigidbodyConstraints>(xFlag << i))) v[i] = 0;
    return v;
}

}  // namespace

// ---- the body's view

float Rigidbody::InverseMass() const { return 1.0f / std::fmax(mass, 1e-4f); }

Vec3 Rigidbody::MaskMotion(Vec3 v) const {
    return Frozen(v, constraints, static_cast<uint32_t>(RigidbodyConstraints::FreezePositionX));
}

Vec3 Rigidbody::MaskTurn(Vec3 w) const {
    return Frozen(w, constraints, static_cast<uint32_t>(RigidbodyConstraints::FreezeRotationX));
}

void Rigidbody::UpdateInertia() {
    // A solid box around the colliders (a unit box without any).
    Vec3 s = localBounds_.min.x <= localBounds_.max.x ? localBounds_.max - localBounds_.min : Vec3::One();
    float k = 1.0f / (12.0f * InverseMass());
    Vec3 inertia{k * (s.y * s.y + s.z * s.z), k * (s.x * s.x + s.z * s.z), k * (s.x * s.x + s.y * s.y)};
    auto inverse = [](float i) { return i > 0 ? 1.0f / i : 0.0f; };
    invInertia_ = {inverse(inertia.x), inverse(inertia.y), inverse(inertia.z)};
}

void Rigidbody::OrientInertia(const Quat& rotation) {
    // R diag(I⁻¹) Rᵀ, summed over the body's axes.
    const Vec3 axes[3] = {rotation * Vec3::Right(), rotation * Vec3::Up(), rotation * Vec3::Forward()};
    for (int row = 0; row < 3; ++row) {
        invInertiaWorld_[row] = Vec3::Zero();
        for (int i = 0; i < 3; ++i) invInertiaWorld_[row] += axes[i] * (invInertia_[i] * axes[i][row]);
    }
}

Vec3 Rigidbody::InverseInertiaTimes(Vec3 torque) const {
    return MaskTurn({Vec3::Dot(invInertiaWorld_[0], torque), Vec3::Dot(invInertiaWorld_[1], torque),
                     Vec3::Dot(invInertiaWorld_[2], torque)});
}

float Rigidbody::LinearWeight(Vec3 dir) const { return InverseMass() * Vec3::Dot(MaskMotion(dir), dir); }

// Sequential impulses over the touching points of every pair: each point keeps the impulse it has
// gathered along its normal (never pulling) and two tangents (within the friction limit), so the passes
// converge instead of fighting.
class ContactSolver {
public:
    void Add(Rigidbody* a, Rigidbody* b, const Contact& contact, float friction, float bounciness);
    void Solve(int passes);

private:
    // One direction of impulse at a point and how each body answers a unit impulse along it.
    struct Axis {
        Vec3 dir;
        float mass = 0;   // impulse per unit of velocity change along dir
        float total = 0;  // gathered so far
        Vec3 linearA, angularA, linearB, angularB;
    };
    struct Point {
        Vec3 ra, rb;  // from each body's centre of mass
        Axis axes[3];  // normal, then the two tangents
        float bounceSpeed = 0;  // separating speed wanted along the normal
    };
    struct Manifold {
        Rigidbody* a;
        Rigidbody* b;
        float friction;
        int count;
        Point points[Contact::kMaxPoints];
    };
    static Vec3 VelocityAt(const Rigidbody* b, Vec3 r) {
        return b ? b->velocity_ + Vec3::Cross(b->angularVelocity_, r) : Vec3{};
    }
    void Apply(const Manifold& m, Axis& axis, float next);

    std::vector<Manifold> manifolds_;
};

void ContactSolver::Add(Rigidbody* a, Rigidbody* b, const Contact& contact, float friction, float bounciness) {
    Manifold& m = manifolds_.emplace_back();
    m.a = a;
    m.b = b;
    m.friction = std::fmax(friction, 0.0f);
    m.count = contact.pointCount;
    Vec3 n = contact.normal;
    Vec3 side = std::fabs(n.x) < 0.57f ? Vec3::Right() : Vec3::Up();
    Vec3 t0 = Vec3::Cross(n, side).Normalized();
    const Vec3 dirs[3] = {n, t0, Vec3::Cross(n, t0)};
    for (int i = 0; i < m.count; ++i) {
        Point& q = m.points[i];
        q.ra = a ? contact.points[i] - (a->stepPosition_ + a->shift_) : Vec3{};
        q.rb = b ? contact.points[i] - (b->stepPosition_ + b->shift_) : Vec3{};
        for (int k = 0; k < 3; ++k) {
            Axis& axis = q.axes[k];
            axis.dir = dirs[k];
            float weight = 0;
            if (a) {
                axis.linearA = a->MaskMotion(axis.dir) * a->InverseMass();
                axis.angularA = a->InverseInertiaTimes(Vec3::Cross(q.ra, axis.dir));
                weight += Vec3::Dot(axis.linearA + Vec3::Cross(axis.angularA, q.ra), axis.dir);
            }
            if (b) {
                axis.linearB = b->MaskMotion(axis.dir) * b->InverseMass();
                axis.angularB = b->InverseInertiaTimes(Vec3::Cross(q.rb, axis.dir));
                weight += Vec3::Dot(axis.linearB + Vec3::Cross(axis.angularB, q.rb), axis.dir);
            }
            axis.mass = weight > 0 ? 1.0f / weight : 0.0f;
        }
        float approach = -Vec3::Dot(VelocityAt(a, q.ra) - VelocityAt(b, q.rb), n);
        q.bounceSpeed = approach > kBounceThreshold ? approach * bounciness : 0.0f;
    }
}

void ContactSolver::Apply(const Manifold& m, Axis& axis, float next) {
    float change = next - axis.total;
    axis.total = next;
    if (m.a) {
        m.a->velocity_ += axis.linearA * change;
        m.a->angularVelocity_ += axis.angularA * change;
    }
    if (m.b) {
        m.b->velocity_ -= axis.linearB * change;
        m.b->angularVelocity_ -= axis.angularB * change;
    }
}

void ContactSolver::Solve(int passes) {
    for (int pass = 0; pass < passes; ++pass)
        for (Manifold& m : manifolds_)
            for (int i = 0; i < m.count; ++i) {
                Point& q = m.points[i];
                auto speed = [&](const Axis& axis) {
                    return Vec3::Dot(VelocityAt(m.a, q.ra) - VelocityAt(m.b, q.rb), axis.dir);
                };
                Axis& normal = q.axes[0];
                Apply(m, normal, std::fmax(normal.total + (q.bounceSpeed - speed(normal)) * normal.mass, 0.0f));
                float limit = m.friction * normal.total;
                for (int k = 1; k < 3; ++k) {
                    Axis& tangent = q.axes[k];
                    Apply(m, tangent, std::clamp(tangent.total - speed(tangent) * tangent.mass, -limit, limit));
                }
            }
}

// ---- the step

void PhysicsWorld::PrepareBodies() {
    for (Rigidbody* b : bodies_) {
        Transform& t = b->transform();
        if (b->sleeping_ && t.worldVersion() != b->syncedVersion_) b->WakeUp();  // code moved it
        if (b->hasMove_) t.SetPosition(b->movePosition_);
        if (b->hasTurn_) t.SetRotation(b->moveRotation_);
        b->hasMove_ = b->hasTurn_ = false;
        b->bounds_ = b->localBounds_ = Aabb::Empty();
        b->shift_ = Vec3::Zero();
    }
}

namespace {

// Each component within +-limit; a NaN (from arithmetic on runaway values) becomes rest.
Vec3 Bounded(Vec3 v, float limit) {
    auto one = [limit](float x) { return std::isnan(x) ? 0.0f : std::clamp(x, -limit, limit); };
    return {one(v.x), one(v.y), one(v.z)};
}

}  // namespace

bool PhysicsWorld::Integrate(float dt) {
    bool awake = false;
    for (Rigidbody* b : bodies_) {
        if (!b->Dynamic()) continue;
        Transform& t = b->transform();
        Quat rotation = t.rotation();
        b->UpdateInertia();
        b->OrientInertia(rotation);
        if (b->sleeping_) continue;
        awake = true;
        if (b->angularImpulse_ != Vec3::Zero()) {
            b->angularVelocity_ += b->InverseInertiaTimes(b->angularImpulse_);
            b->angularImpulse_ = Vec3::Zero();
        }
        Vec3 v = b->velocity_;
        if (b->useGravity) v += gravity_ * dt;
        v = Bounded(b->MaskMotion(v * (1.0f / (1.0f + std::fmax(b->drag, 0.0f) * dt))), Rigidbody::kMaxSpeed);
        Vec3 w = Bounded(b->MaskTurn(b->angularVelocity_ * (1.0f / (1.0f + std::fmax(b->angularDrag, 0.0f) * dt))),
                         Rigidbody::kMaxAngularSpeed);
        float spin = w.Magnitude();
        if (spin > b->maxAngularVelocity && spin > 0) {
            w *= b->maxAngularVelocity / spin;
            spin = b->maxAngularVelocity;
        }
        b->velocity_ = v;
        b->angularVelocity_ = w;
        if (v == Vec3::Zero() && spin == 0) continue;  // leave the transform (and its version) alone
        if (spin > 0) {
            rotation = (Quat::AngleAxis(spin * dt * kRad2Deg, w) * rotation).Normalized();
            b->OrientInertia(rotation);
        }
        t.SetPositionAndRotation(t.position() + v * dt, rotation);
    }
    return awake;
}

bool PhysicsWorld::SolveContacts() {
    contacts_.clear();
    broadPhase_.ForEachOverlap([this](Collider* a, Collider* b) {
        if (a->isTrigger || b->isTrigger || a->body_.handle() == b->body_.handle()) return;
        Rigidbody* ra = a->body_.get();
        Rigidbody* rb = b->body_.get();
        if (ra && !ra->Dynamic()) ra = nullptr;  // kinematic bodies do not give way
        if (rb && !rb->Dynamic()) rb = nullptr;
        if ((!ra || ra->sleeping_) && (!rb || rb->sleeping_)) return;
        if (LayersInteract(*a, *b)) contacts_.push_back({a, b, ra, rb});
    });
    if (contacts_.empty()) return false;
    for (Rigidbody* b : bodies_) b->stepPosition_ = b->transform().position();

    // Each pair once, in order: push the shapes apart (shared by how easily each side moves along the
    // normal; later pairs see the earlier pushes), then hand the touching points to the impulses.
    ContactSolver solver;
    for (const ContactPair& p : contacts_) {
        Shape sa = p.a->shape_, sb = p.b->shape_;
        if (p.bodyA) sa.Translate(p.bodyA->shift_);
        if (p.bodyB) sb.Translate(p.bodyB->shift_);
        Contact c;
        if (!Intersect(sa, sb, &c)) continue;
        for (Rigidbody* b : {p.bodyA, p.bodyB})
            if (b && b->sleeping_) b->WakeUp();  // something awake ran into it
        float la = p.bodyA ? p.bodyA->LinearWeight(c.normal) : 0.0f;
        float lb = p.bodyB ? p.bodyB->LinearWeight(c.normal) : 0.0f;
        float push = c.depth - kSlop;
        if (push > 0 && la + lb > 0) {
            if (p.bodyA) p.bodyA->shift_ += p.bodyA->MaskMotion(c.normal * (push * la / (la + lb)));
            if (p.bodyB) p.bodyB->shift_ -= p.bodyB->MaskMotion(c.normal * (push * lb / (la + lb)));
        }
        solver.Add(p.bodyA, p.bodyB, c, 0.5f * (p.a->friction + p.b->friction),
                   0.5f * (p.a->bounciness + p.b->bounciness));
    }
    solver.Solve(kVelocityPasses);

    bool moved = false;
    for (Rigidbody* b : bodies_)
        if (b->shift_ != Vec3::Zero()) {
            b->transform().SetPosition(b->stepPosition_ + b->shift_);
            moved = true;
        }
    return moved;
}

void PhysicsWorld::SettleBodies(float dt) {
    for (Rigidbody* b : bodies_) {
        if (b->Dynamic() && !b->sleeping_) {
            float energy = 0.5f * (b->velocity_.SqrMagnitude() + b->angularVelocity_.SqrMagnitude());
            b->sleepTimer_ = energy < kSleepEnergy ? b->sleepTimer_ + dt : 0.0f;
            if (b->sleepTimer_ >= kSleepDelay) b->Sleep();
        }
        b->syncedVersion_ = b->transform().worldVersion();
    }
}

}  // namespace engine
