// Rigidbody: makes its object (and the colliders on it and on children without a body of their own) one
// moving body.
//
// A body takes part while its component is enabled and its object active; a disabled body counts as
// absent, so its colliders belong to the next body up or to the static world. Kinematic bodies move only
// when code moves them: by transform, or by MovePosition/MoveRotation, applied at the start of the next
// physics step. Dynamic bodies integrate gravity, forces, drag and angular drag every physics step, rest on
// and slide over other colliders (friction and bounciness from the pair's colliders), topple off edges and
// push other dynamic bodies. The centre of mass is the object's origin; the inertia is that of a solid box
// around the body's non-trigger colliders. Each step pushes overlapping shapes apart along the contact
// normal and then solves impulses at the touching points (box corners, capsule ends); it is meant for
// debris, ragdoll pieces and cars, not for tall stacks or joints. Kinematic bodies and static colliders
// never give way. Constraints freeze world axes of motion and of rotation.
//
// Limits: mass 0.001 to 1,000,000 kg, drags 0 to 1,000,000 per second, maxAngularVelocity 0 to 10,000 rad/s and
// velocities within +-kMaxSpeed m/s (angular: +-kMaxAngularSpeed rad/s) per component, read from data or
// automation like any content limit. Whatever code or contacts do, each step holds a body's velocities within
// those bounds (a runaway force stops at the limit; a NaN becomes rest), so positions and contacts stay finite.
//
// A body whose motion stays below a small energy for 0.4 s falls asleep (velocities zeroed, no
// integration) until something wakes it: a force, a non-zero velocity, a move by code, a body running
// into it, or a collider under it going away.
#pragma once

#include <cstdint>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           ///< N, spread over one physics step, divided by the mass
    Acceleration,    ///< m/s², spread over one physics step, mass ignored
    Impulse,         ///< N·s, at once, divided by the mass
    VelocityChange,  ///< m/s, at once, mass ignored
};

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

/// Scene data gives constraints as one name ("FreezeRotation"), a list of names or a number.
template <>
struct Codec<RigidbodyConstraints> {
    static bool Read(const Value& v, RigidbodyConstraints& out, ReadContext& ctx);
    static Value Write(RigidbodyConstraints c, WriteContext&) { return static_cast<int64_t>(c); }
};

class Rigidbody final : public Component {
public:
    static void Reflect(ClassBuilder<Rigidbody>& c);
    ~Rigidbody() override;

    static constexpr float kMaxSpeed = 1e5f;         ///< m/s, per component
    static constexpr float kMaxAngularSpeed = 1e4f;  ///< rad/s, per component

    float mass = 1.0f;                ///< kg, > 0
    float drag = 0.0f;                ///< linear damping, 1/s, >= 0
    float angularDrag = 0.05f;        ///< angular damping, 1/s, >= 0
    float maxAngularVelocity = 7.0f;  ///< rad/s, > 0
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    /// World velocity, m/s. Setting a non-zero value wakes the body.
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    /// World angular velocity, rad/s. Setting a non-zero value wakes the body.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 w);

    /// Moves the body to this world position (rotation) at the start of the next physics step.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    /// Dynamic bodies only; kinematic ones ignore forces.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// A push away from `centre` that falls off linearly to nothing at `radius` (no falloff when radius is
    /// 0). `upwardsModifier` lowers the centre for the direction only, so the push lifts the body.
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);          ///< world axes
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);  ///< the body's own axes

    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ContactSolver;
    friend class PhysicsWorld;
    bool Dynamic() const { return !isKinematic; }

    // The physics step's view of the body (dynamics.cpp).
    float InverseMass() const;
    Vec3 MaskMotion(Vec3 v) const;  // frozen position axes zeroed
    Vec3 MaskTurn(Vec3 w) const;    // frozen rotation axes zeroed
    void UpdateInertia();                 // in the body's axes, from localBounds_
    void OrientInertia(const Quat& rotation);  // the same in world axes, for the body turned so
    Vec3 InverseInertiaTimes(Vec3 torque) const;
    /// Velocity change along `dir` per unit impulse along `dir` at the centre of mass.
    float LinearWeight(Vec3 dir) const;

    Vec3 velocity_, angularVelocity_;
    Vec3 angularImpulse_;  // torque that needs the inertia, applied at the next step
    bool hasMove_ = false, hasTurn_ = false;
    Vec3 movePosition_;
    Quat moveRotation_;
    bool sleeping_ = false;
    float sleepTimer_ = 0;  // s below the sleep energy
    bool registered_ = false;
    uint64_t syncedVersion_ = 0;  // transform version after the last step wrote it

    // Rebuilt every step by the physics world.
    Aabb bounds_ = Aabb::Empty();       // world bounds of its colliders
    Aabb localBounds_ = Aabb::Empty();  // the same in the body's own frame, for the inertia
    Vec3 invInertia_;                   // body axes, 1/(kg m²)
    Vec3 invInertiaWorld_[3];           // rows of the world-axes inverse inertia
    Vec3 stepPosition_;                 // placement after integration
    Vec3 shift_;                        // contact push-out gathered this step
};

}  // namespace engine
