// PhysicsWorld: the World's collision layer (colliders, triggers, bodies, rays, layers) and the queries game
// code calls through the Physics:: functions.
//
// One physics step runs after the physics-step hooks of each fixed step (World::FixedSteps), in this order:
//   1. kinematic moves (MovePosition/MoveRotation) and torque impulses;
//   2. dynamic bodies integrate gravity, drag and forces, then contacts push them out of other colliders;
//   3. trigger overlaps are found from scratch for every pair (objects moved by transform are re-tested);
//   4. the trigger events gathered in 3 are delivered: all exits, then all enters, then all stays, each
//      in the order of the trigger collider's creation, then the other collider's.
//
// Trigger pairs: a trigger collider and any other collider that takes part (see collider.h) whose layers
// interact in the layer matrix, where at least one of the two belongs to a rigid body (kinematic counts;
// two static colliders never pair) and the two do not belong to the same body. Two triggers pair too.
// Enter comes once when the overlap starts, stay on every step while it lasts (the step of entry
// included), exit once when it ends, also when the pair stops qualifying (layers, trigger flag, bodies).
// A collider that is disabled, deactivated or destroyed leaves its pairs silently: no exit, and pending
// enters and stays of its pairs are dropped. Enabled again, whatever is inside enters anew on the next step.
//
// Delivery: an event goes to every component (enabled or not) of the trigger collider's object, with the
// other collider as argument, and to every component of the other collider's object, with the trigger
// collider as argument; each side also goes to the object of the body its collider belongs to when that
// is another object. Only active objects that are not being destroyed receive events. Callbacks may move,
// toggle, create and destroy anything, both colliders included; an exit may name a collider that is
// already being destroyed (it stays valid until the end of the frame).
//
// Queries (rays and overlaps) ignore triggers, see objects where code has just moved them, and report
// ties in collider creation order. Collider pointers they return are valid until the end of the frame.
// The layer matrix and gravity are set from config/physics.json when the World starts:
//   {"gravity": [0, -9.81, 0], "ignore": [["Ragdoll", "Player"], ...]}
// Each gravity component lies within +-1000 m/s^2 (kGravityRange); a gravity outside is refused.
// Layer names come from config/layers.json (engine/core/layers.h). Layers outside 0..31 count as 0.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/numbers.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/collider.h"

namespace engine {

class Rigidbody;
class Value;

struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point;          ///< where the ray enters the collider
    Vec3 normal;         ///< surface normal there, unit
    float distance = 0;  ///< m from the ray's origin

    SceneObject* object() const;
    Rigidbody* rigidbody() const;
};

namespace Physics {
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace Physics

class PhysicsWorld {
public:
    static constexpr const char* kConfigFile = "config/physics.json";
    static constexpr NumberRange kGravityRange{-1000, 1000};  ///< m/s^2, per component

    /// `config`: the parsed kConfigFile, or null for the defaults. Bad entries get a log line and are skipped.
    explicit PhysicsWorld(const Value* config = nullptr);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One physics step of `dt` seconds (the World calls it once per fixed step).
    void Step(float dt);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g) { gravity_ = g; }
    /// Whether colliders on layers a and b interact (triggers and contacts); both ways at once.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask);
    /// Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask);
    /// Colliders overlapping the sphere, in creation order.
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask);

    // Called by colliders and bodies as they are enabled and disabled.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    /// The nearest enabled body on the collider's object or its ancestors.
    static Rigidbody* FindBody(const Collider& c);

private:
    enum class EventKind : uint8_t { Exit, Enter, Stay };
    struct Pair {
        uint64_t key;  ///< trigger's creation serial in the high half, the other's in the low half
        Ref<Collider> trigger, other;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    static uint64_t PairKey(const Collider& trigger, const Collider& other);
    /// Built and delivered within one step: nothing is deleted before the end of the frame, so raw
    /// pointers hold; the epochs tell whether a collider left the world since the pass.
    struct PendingEvent {
        EventKind kind;
        Collider* trigger;
        Collider* other;
        uint32_t triggerEpoch, otherEpoch;
    };
    struct ContactPair {
        Collider* a;
        Collider* b;
        Rigidbody* bodyA;  // dynamic bodies only; null stands for an immovable partner
        Rigidbody* bodyB;
    };

    void Configure(const Value& config);
    bool LayersInteract(const Collider& a, const Collider& b) const;
    void SyncCollider(Collider& c);
    /// Brings collider caches and boxes up to date: all, or only body colliders (nothing else moves
    /// inside the step). `gatherBodies` also rebuilds the bodies' bounds.
    void Sync(bool all, bool gatherBodies);
    template <class F>
    void ForEachRayHit(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, F&& f);

    // Bodies (dynamics.cpp).
    void PrepareBodies();
    bool Integrate(float dt);  // whether any dynamic body is awake
    bool SolveContacts();
    void SettleBodies(float dt);

    // Triggers.
    void FindTriggerEvents();
    void Deliver();
    void Notify(const PendingEvent& e, Collider& self, Collider& arg);

    Vec3 gravity_{0, -9.81f, 0};
    std::array<uint32_t, 32> collides_;  // bit b of collides_[a]: layers a and b interact
    SweepAndPrune broadPhase_;           // every registered collider
    std::vector<Collider*> migrating_;   // scratch: colliders that gained or lost a body
    std::vector<Rigidbody*> bodies_;     // every registered body, in registration order
    uint64_t bodiesVersion_ = 1;         // bumped when a body comes or goes: colliders look again
    std::vector<Pair> pairs_;            // trigger overlaps of the last step, sorted
    std::vector<Pair> found_;            // scratch: this step's overlaps
    std::vector<PendingEvent> events_;   // scratch
    std::vector<PendingEvent> enters_;   // scratch
    std::vector<ContactPair> contacts_;  // scratch
};

namespace Physics {
Vec3 Gravity();
void SetGravity(Vec3 gravity);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
/// The nearest non-trigger collider on a layer of `layerMask` along the ray within `maxDistance`.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   uint32_t layerMask = kAllLayers);
std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask = kAllLayers);
}  // namespace Physics

}  // namespace engine
