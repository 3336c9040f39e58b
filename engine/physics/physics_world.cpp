/*
 * Keeps colliders in step with their transforms and turns overlaps into trigger events and query
 * results. Sync refreshes cached shapes, bounds and bodies and writes the boxes the broad phase
 * works on; both the step and the queries rely on it before they test anything. Step moves the
 * bodies, syncs again what they carried along, then merges this step's sorted trigger overlaps
 * with the last step's to tell exits, enters and stays apart. Events are gathered before the first
 * callback runs, and the epochs stored in them reveal colliders removed in between. The free
 * functions at the end forward to the current world.
 */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/codec.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/current.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr float kWakeMargin = 0.01f;  // m around a removed collider within which sleeping bodies wake

// The result serves as a shift count and as an index into collides_, so a layer out of range must
// not get through.
int LayerOf(const Collider& c) {
    int layer = c.object().layer();
    return layer >= 0 && layer < Layers::kCount ? layer : 0;
}

// A mask of 4 (binary 100) holds layer 2: 4 >> 2 leaves 1 in the lowest bit.
bool InLayerMask(const Collider& c, uint32_t mask) { return (mask >> LayerOf(c) & 1u) != 0; }

SweepAndPrune::Set SetOf(bool moving) { return moving ? SweepAndPrune::kMoving : SweepAndPrune::kStatic; }

// False for a NaN or an infinity in any component; such bounds would break the comparisons that
// sorting and overlap tests depend on.
bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using Hook = void (Component::*)(Collider&);

// Calls the hook on every component of an active object, enabled or not; components added by a callback
// wait for the next event.
void SendTo(SceneObject& o, Hook hook, Collider& arg) {
    const auto& components = o.components();
    const size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        // Checked again before each component, because the previous callback may have deactivated
        // or destroyed the object; the remaining components then get nothing.
        if (!o.activeInHierarchy() || o.IsDestroying()) return;
        Component* c = components[i].get();
        // Only classes that override a trigger hook are called; the rest would do nothing.
        if ((c->classInfo().hooks() & kHookTrigger) && !c->IsDestroying()) (c->*hook)(arg);
    }
}

}  // namespace

SceneObject* RaycastHit::object() const {
    Collider* c = collider.get();
    return c ? &c->object() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

PhysicsWorld::PhysicsWorld(const Value* config) {
    // All layers interact until an "ignore" entry clears bits, so this must come before Configure.
    collides_.fill(0xffffffffu);
    if (config) Configure(*config);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Configure(const Value& config) {
    ReadContext ctx;
    ctx.source = kConfigFile;
    if (!config.IsObject()) {
        ctx.Error(std::string("expected a record, got ") + config.TypeName());
        return;
    }
    for (const auto& [key, value] : config.Members()) {
        ctx.field = key;
        if (key == "gravity") {
            std::string problem;
            // The range is checked before anything is read, so a refused gravity leaves the
            // earlier value whole.
            if (!NumbersWithin(value, kGravityRange, problem))
                ctx.Error(problem);
            else
                Codec<Vec3>::Read(value, gravity_, ctx);
        } else if (key == "ignore") {
            if (!value.IsArray()) {
                ctx.Error("expected a list of layer pairs");
                continue;
            }
            for (size_t i = 0; i < value.Size(); ++i) {
                // Errors then name the entry, such as ignore[1] for the second pair. The outer
                // loop sets the field again for the next key.
                ctx.field = "ignore[" + std::to_string(i) + "]";
                const Value& pair = value[i];
                if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() || !pair[1].IsString()) {
                    ctx.Error("expected two layer names");
                    continue;
                }
                int a = Layers::NameToLayer(pair[0].AsString()), b = Layers::NameToLayer(pair[1].AsString());
                if (a < 0 || b < 0) {
                    // When both names are unknown, the message gives the first.
                    ctx.Error("unknown layer \"" + (a < 0 ? pair[0] : pair[1]).AsString() + "\"");
                    continue;
                }
                IgnoreLayerCollision(a, b, true);
            }
        } else {
            ctx.Error("unknown setting");
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        log::Error("Physics.IgnoreLayerCollision: layers are 0..31, not ", a, " and ", b);
        return;
    }
    // Both halves of the matrix change together, so it stays symmetric and a lookup in one
    // direction is enough. Ignoring 3 and 8 clears bit 8 of collides_[3] and bit 3 of
    // collides_[8]; with a equal to b, the same bit is written twice.
    if (ignore) {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    } else {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // A layer out of range reads as not ignored here, while LayersInteract treats such a collider
    // as being on layer 0.
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
    return (collides_[a] >> b & 1u) == 0;
}

bool PhysicsWorld::LayersInteract(const Collider& a, const Collider& b) const {
    return (collides_[LayerOf(a)] >> LayerOf(b) & 1u) != 0;
}

// ---- registration

void PhysicsWorld::Add(Collider& c) {
    assert(!c.registered_);
    c.registered_ = true;
    c.syncedVersion_ = 0;  // rebuild on the next look: anything may have changed while it was away
    c.moving_ = false;     // the next look moves it over when it has a body
    // The empty box is a placeholder until the next Sync computes the real bounds.
    broadPhase_.Insert(&c, SweepAndPrune::kStatic, Aabb::Empty());
}

void PhysicsWorld::Remove(Collider& c) {
    assert(c.registered_);
    c.registered_ = false;
    // Events already gathered carry the old epoch, so Notify drops the pending enters and stays of
    // this collider, even if it is added back before they are delivered.
    ++c.epoch_;
    // moving_ names the set that holds the entry now, so it must still have the value it had at
    // insertion.
    broadPhase_.Erase(&c, SetOf(c.moving_));
    Handle h = c.handle();
    // Dropping the pairs here means no exit follows, and a collider added back before the next
    // step enters anew instead of seeming to have stayed. The remaining pairs keep their sorted
    // order, which the merge in FindTriggerEvents needs.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [h](const Pair& p) { return p.trigger.handle() == h || p.other.handle() == h; }),
                 pairs_.end());
    if (c.hasVolume_ && !c.isTrigger) {
        // Whatever slept on it has lost its support.
        Vec3 m{kWakeMargin, kWakeMargin, kWakeMargin};
        // The margin catches bodies that rest with a tiny gap: a floor with its top at y = 1
        // reaches up to 1.01 here, so a sleeper whose bounds start at 1.005 still wakes.
        Aabb near{c.bounds_.min - m, c.bounds_.max + m};
        for (Rigidbody* b : bodies_)
            if (b->sleeping_ && b->bounds_.Overlaps(near)) b->WakeUp();
    }
    c.solid_ = false;
}

void PhysicsWorld::Add(Rigidbody& b) {
    assert(!b.registered_);
    b.registered_ = true;
    b.syncedVersion_ = b.transform().worldVersion();  // asleep before its first step: stays asleep until moved
    bodies_.push_back(&b);
    ++bodiesVersion_;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    assert(b.registered_);
    b.registered_ = false;
    // The body must be in the list, since erasing end() is undefined. The others keep their
    // registration order.
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
    ++bodiesVersion_;
}

// Walks from the collider's own object towards the root and returns the first body that qualifies.
// One that is unregistered or being destroyed is passed over, so a body further up can take its
// place.
Rigidbody* PhysicsWorld::FindBody(const Collider& c) {
    const ClassInfo& bodyClass = InfoOf<Rigidbody>();
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& component : o->components())
            if (&component->classInfo() == &bodyClass) {
                auto* b = static_cast<Rigidbody*>(component.get());
                if (b->registered_ && !b->IsDestroying()) return b;
            }
    return nullptr;
}

// ---- the step

void PhysicsWorld::SyncCollider(Collider& c) {
    const Transform& t = c.object().transform();
    Collider::Params params = c.ReadParams();
    // Three things can make the cache stale: a moved transform, changed collider parameters, or a
    // body added or removed anywhere, which may change the answer of FindBody.
    if (t.worldVersion() != c.syncedVersion_ || !(params == c.syncedParams_) || c.syncedBodies_ != bodiesVersion_) {
        c.shape_ = c.BuildShape(t);
        c.bounds_ = c.shape_.Bounds();
        // Read after BuildShape: the transform is clean now, so any later change bumps the version.
        c.syncedVersion_ = t.worldVersion();
        c.syncedParams_ = params;
        c.syncedBodies_ = bodiesVersion_;
        c.body_ = FindBody(c);
        // Bounds that are not finite or have shrunk to a point take the collider out of contacts,
        // triggers and queries. A box flat along one axis still counts, because min and max differ
        // along the others.
        c.hasVolume_ = IsFinite(c.bounds_.min) && IsFinite(c.bounds_.max) && c.bounds_.min != c.bounds_.max;
    }
    // Refreshed on each call, outside the cache check, because destroying an object need not
    // change its transform version.
    c.solid_ = c.hasVolume_ && !c.IsDestroying();
}

void PhysicsWorld::Sync(bool all, bool gatherBodies) {
    migrating_.clear();
    broadPhase_.ForEachEntry([&](SweepAndPrune::Entry& e) {
        Collider& c = *e.collider;
        SyncCollider(c);
        e.box = c.solid_ ? c.bounds_ : Aabb::Empty();
        // True when the set no longer matches the body: a body but still in the static set, or no
        // body but still in the moving one. The switch waits until the loop is over, because Erase
        // and Insert change the sets being walked.
        if (c.body_.handle().IsNull() == c.moving_) migrating_.push_back(&c);
        // Triggers add nothing to a body's bounds, so they affect neither its inertia nor the wake
        // test in Remove.
        if (!gatherBodies || !c.solid_ || c.isTrigger) return;
        Rigidbody* b = c.body_.get();
        if (!b || !b->Dynamic()) return;
        const Transform& bt = b->transform();
        // Grows from the empty boxes PrepareBodies set. The world bounds serve the wake test in
        // Remove; the local ones, measured in the body's own frame, give UpdateInertia its box
        // size.
        b->bounds_.Grow(c.bounds_);
        b->localBounds_.Grow(c.shape_.Bounds(bt.rotation(), bt.position()));
    }, !all);
    for (Collider* c : migrating_) {
        // Erase needs the old value of moving_ and Insert the new one, so the flip sits between
        // them.
        broadPhase_.Erase(c, SetOf(c->moving_));
        c->moving_ = !c->moving_;
        broadPhase_.Insert(c, SetOf(c->moving_), c->solid_ ? c->bounds_ : Aabb::Empty());
    }
}

void PhysicsWorld::Step(float dt) {
    // Comes first because it applies the requested moves and empties the body bounds that the next
    // Sync fills; without the reset they would grow from step to step.
    PrepareBodies();
    // A full pass, since game code may have moved any collider since the last step. Integrate
    // needs the local bounds it gathers.
    Sync(true, true);
    bool awake = Integrate(dt);
    // From here on the transforms change through bodies, so refreshing the moving set is enough.
    Sync(false, false);
    broadPhase_.Sort();
    // With no dynamic body awake there is nothing to push. A true result means some body was
    // shifted, so boxes and order are brought up to date before the trigger test.
    if (awake && SolveContacts()) {
        Sync(false, false);
        broadPhase_.Sort();
    }
    // Records the transform versions before any callback runs, so a sleeping body that a callback
    // moves is seen as moved and wakes in the next step.
    SettleBodies(dt);
    FindTriggerEvents();
    Deliver();
}

// ---- triggers

uint64_t PhysicsWorld::PairKey(const Collider& trigger, const Collider& other) {
    // One 64-bit compare orders pairs by trigger, then other, in creation order (serials wrap after 2^32).
    return (trigger.serial_ << 32) | (other.serial_ & 0xffffffffu);
}

void PhysicsWorld::FindTriggerEvents() {
    found_.clear();
    broadPhase_.ForEachOverlap([this](Collider* a, Collider* b) {
        if (!a->isTrigger && !b->isTrigger) return;
        Handle ba = a->body_.handle(), bb = b->body_.handle();
        if (ba == bb) return;  // both static, or one body
        if (!LayersInteract(*a, *b) || !Intersect(a->shape_, b->shape_)) return;
        // Of two triggers, the one created first takes the trigger role. Serials 4 and 9 thus give
        // the same key whichever way round the broad phase reports them; otherwise a lasting
        // overlap could look like an exit plus an enter.
        bool aIsTrigger = a->isTrigger && (!b->isTrigger || a->serial_ < b->serial_);
        Collider* t = aIsTrigger ? a : b;
        Collider* o = aIsTrigger ? b : a;
        found_.push_back({PairKey(*t, *o), t, o});
    });
    // Sorting lets one forward walk compare this list with pairs_, which is last step's sorted
    // list.
    std::sort(found_.begin(), found_.end());

    // Pairs that are gone end with an exit, unless a collider left the world (silently).
    auto present = [](const Ref<Collider>& r) {
        Collider* c = r.get();
        return c && c->registered_ && !c->IsDestroying();
    };
    // Pairs found this step are live; a vanished pair's colliders were checked by `present`.
    auto event = [](EventKind kind, const Pair& p) {
        Collider* t = p.trigger.get();
        Collider* o = p.other.get();
        return PendingEvent{kind, t, o, t->epoch_, o->epoch_};
    };
    events_.clear();
    enters_.clear();
    size_t i = 0, j = 0;
    // Merges the two sorted lists. With old keys 10 and 30 and new keys 20 and 30, 10 becomes an
    // exit, 20 an enter, and 30 advances both sides. The events then run: exit 10, enter 20, stay
    // 20, stay 30.
    while (i < pairs_.size() || j < found_.size()) {
        if (j == found_.size() || (i < pairs_.size() && pairs_[i] < found_[j])) {
            const Pair& gone = pairs_[i++];
            if (present(gone.trigger) && present(gone.other)) events_.push_back(event(EventKind::Exit, gone));
        } else if (i == pairs_.size() || found_[j] < pairs_[i]) {
            enters_.push_back(event(EventKind::Enter, found_[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    // Enters are collected apart because the merge meets them mixed with exits, and all exits must
    // come first.
    events_.insert(events_.end(), enters_.begin(), enters_.end());
    for (const Pair& p : found_) events_.push_back(event(EventKind::Stay, p));
    // Swapped before delivery, so a collider removed by a callback is erased from the list the
    // next step compares against.
    pairs_.swap(found_);
}

void PhysicsWorld::Deliver() {
    // Callbacks may toggle colliders (which edits pairs_, never events_) and destroy objects (deferred).
    // Nothing is deleted before the end of the frame, so both colliders of every event still exist.
    for (const PendingEvent& e : events_) {
        Notify(e, *e.trigger, *e.other);
        Notify(e, *e.other, *e.trigger);
    }
}

void PhysicsWorld::Notify(const PendingEvent& e, Collider& self, Collider& arg) {
    // An exit skips these checks: its overlap is already over, so it is reported even if a
    // callback has just disabled one of the colliders.
    if (e.kind != EventKind::Exit) {
        // A collider that left the world since the pass has no pairs any more.
        Collider& t = *e.trigger;
        Collider& o = *e.other;
        // Comparing epochs also catches a collider that was removed and added back in between,
        // which looks registered again.
        if (t.epoch_ != e.triggerEpoch || o.epoch_ != e.otherEpoch || t.IsDestroying() || o.IsDestroying()) return;
    }
    Hook hook = e.kind == EventKind::Exit    ? &Component::OnTriggerExit
                : e.kind == EventKind::Enter ? &Component::OnTriggerEnter
                                             : &Component::OnTriggerStay;
    SendTo(self.object(), hook, arg);
    // The body's object hears about its child colliders too. When the collider sits on that same
    // object, the second call is left out so the event does not arrive twice.
    if (Rigidbody* body = self.body_.get(); body && &body->object() != &self.object()) SendTo(body->object(), hook, arg);
}

// ---- queries

template <class F>
void PhysicsWorld::ForEachRayHit(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, F&& f) {
    float length = direction.Magnitude();
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(length > 1e-6f) || !(maxDistance > 0)) return;
    // With a unit direction, distances are metres whatever length the caller passed: direction (0,
    // 0, 5) with maxDistance 10 reaches 10 m, not 50.
    Vec3 dir = direction / length;
    // Leaves the body bounds alone, since they start empty only after PrepareBodies. No Sort is
    // needed, because the loop below visits entries one by one.
    Sync(true, false);
    broadPhase_.ForEachEntry([&](const SweepAndPrune::Entry& e) {
        Collider* c = e.collider;
        // The cheap flag, layer and box tests run before the exact shape test.
        if (!c->solid_ || c->isTrigger || !InLayerMask(*c, layerMask) || !e.box.RayHits(origin, dir, maxDistance))
            return;
        float distance;
        Vec3 normal;
        if (RayIntersect(c->shape_, origin, dir, maxDistance, distance, normal))
            f(RaycastHit{Ref<Collider>(c), origin + dir * distance, normal, distance}, c->serial_);
    });
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask) {
    bool found = false;
    uint64_t bestSerial = 0;
    ForEachRayHit(origin, direction, maxDistance, layerMask, [&](const RaycastHit& h, uint64_t serial) {
        // The found flag is tested first because hit holds the caller's old data until something
        // is stored. Equal distances go to the lower serial, so the answer does not depend on the
        // order of the entries. Without a hit, the caller's struct stays untouched.
        if (!found || h.distance < hit.distance || (h.distance == hit.distance && serial < bestSerial)) {
            hit = h;
            bestSerial = serial;
            found = true;
        }
    });
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    // The serial travels beside each hit because RaycastHit has no field for it and the sort needs
    // it to break ties.
    std::vector<std::pair<RaycastHit, uint64_t>> hits;
    ForEachRayHit(origin, direction, maxDistance, layerMask,
                  [&](const RaycastHit& h, uint64_t serial) { hits.emplace_back(h, serial); });
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance : x.second < y.second;
    });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const auto& h : hits) out.push_back(h.first);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    // Rejects negative and NaN radii; a radius of zero is allowed and tests a single point.
    if (!(radius >= 0)) return out;
    Sync(true, false);
    Shape probe = Shape::Sphere(centre, radius);
    Aabb box = probe.Bounds();
    broadPhase_.ForEachEntry([&](const SweepAndPrune::Entry& e) {
        Collider* c = e.collider;
        if (c->solid_ && !c->isTrigger && InLayerMask(*c, layerMask) && e.box.Overlaps(box) &&
            Intersect(probe, c->shape_))
            out.push_back(c);
    });
    // Entries come in broad phase order, so creation order has to be restored here.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    return out;
}

// ---- the functions game code calls

namespace Physics {
namespace {
// Looked up on each call and not stored, so these functions follow whichever world is current.
PhysicsWorld& World() { return engine::Current<PhysicsWorld>::Get(); }
}  // namespace

Vec3 Gravity() { return World().gravity(); }
void SetGravity(Vec3 gravity) { World().SetGravity(gravity); }
void IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask) {
    return World().Raycast(origin, direction, maxDistance, hit, layerMask);
}
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask);
}
std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask) {
    return World().OverlapSphere(centre, radius, layerMask);
}
}  // namespace Physics

}  // namespace engine
