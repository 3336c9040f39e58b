/*
 * Collects what game code asks of a body as state for the next physics step, without moving
 * anything itself. Forces change the stored velocities straight away, torques that depend on the
 * inertia gather in `angularImpulse_`, and moves wait behind flags. Enabling and disabling adds
 * the body to and removes it from the current `PhysicsWorld`, so one must be set when either runs.
 */
#include "engine/physics/rigidbody.h"

#include <cassert>

#include "engine/core/registry.h"
#include "engine/core/current.h"
#include "engine/physics/physics_world.h"
#include "engine/time/time.h"

namespace engine {

// These numbers repeat the header's shifted bits and must change with them: 14 is 2 + 4 + 8, 112
// is 16 + 32 + 64, 126 is both.
ENGINE_ENUM(RigidbodyConstraints, {{"None", 0},
                                   {"FreezePositionX", 2},
                                   {"FreezePositionY", 4},
                                   {"FreezePositionZ", 8},
                                   {"FreezeRotationX", 16},
                                   {"FreezeRotationY", 32},
                                   {"FreezeRotationZ", 64},
                                   {"FreezePosition", 14},
                                   {"FreezeRotation", 112},
                                   {"FreezeAll", 126}});

// Ors the flags together, so ["FreezePositionX", "FreezeRotationY"] gives 2 | 32 = 34 and an empty
// list gives None. `out` is written only once every item has been read.
bool Codec<RigidbodyConstraints>::Read(const Value& v, RigidbodyConstraints& out, ReadContext& ctx) {
    auto one = [&ctx](const Value& item, uint32_t& bits) {
        int flag;
        if (!detail::ReadEnum(item, detail::EnumTable<RigidbodyConstraints>(), "RigidbodyConstraints", flag, ctx))
            return false;
        bits |= static_cast<uint32_t>(flag);
        return true;
    };
    uint32_t bits = 0;
    if (v.IsArray()) {
        for (const Value& item : v.Items())
            if (!one(item, bits)) return false;
    } else if (!one(v, bits)) {
        return false;
    }
    out = static_cast<RigidbodyConstraints>(bits);
    return true;
}

void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
    c.Field("mass", &Rigidbody::mass).Range(0.001, 1e6)
        .Field("drag", &Rigidbody::drag).Range(0, 1e6)
        .Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e6)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).Range(0, kMaxAngularSpeed)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity).Range(-kMaxSpeed, kMaxSpeed)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
        .Range(-kMaxAngularSpeed, kMaxAngularSpeed)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp);
}
ENGINE_REGISTER(Rigidbody, "Rigidbody");

Rigidbody::~Rigidbody() { assert(!registered_ && "a body leaves the physics world in OnDisable"); }

void Rigidbody::OnEnable() { Current<PhysicsWorld>::Get().Add(*this); }

void Rigidbody::OnDisable() { Current<PhysicsWorld>::Get().Remove(*this); }

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    // Setting zero leaves a sleeping body asleep.
    if (v != Vec3::Zero()) WakeUp();
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (w != Vec3::Zero()) WakeUp();
}

void Rigidbody::MovePosition(Vec3 position) {
    movePosition_ = position;
    // A flag marks the request because any position, the origin included, is a valid target. A
    // second call before the step replaces the first.
    hasMove_ = true;
    WakeUp();
}

void Rigidbody::MoveRotation(Quat rotation) {
    moveRotation_ = rotation;
    hasTurn_ = true;
    WakeUp();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    // A mass of zero or less gives 0, which avoids the division and makes Force and Impulse add
    // nothing.
    float inverseMass = mass > 0 ? 1.0f / mass : 0.0f;
    float step = Time::FixedDeltaTime();
    // With mass 2, a step of 0.02 s and a force of 10, the velocity gains 0.1, 0.2, 5 and 10 in
    // the order of the cases.
    switch (mode) {
        case ForceMode::Force: velocity_ += force * (inverseMass * step); break;
        case ForceMode::Acceleration: velocity_ += force * step; break;
        case ForceMode::Impulse: velocity_ += force * inverseMass; break;
        case ForceMode::VelocityChange: velocity_ += force; break;
    }
    WakeUp();
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    Vec3 position = transform().position();
    float distance = Vec3::Distance(position, centre);
    if (radius > 0 && distance > radius) return;
    // At distance 4 of radius 10 the push keeps 0.6 of its force.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vec3 direction = (position - (centre + Vec3::Down() * upwardsModifier)).Normalized();
    // A body exactly at the lowered centre has no direction away from it, so it goes straight up.
    if (direction == Vec3::Zero()) direction = Vec3::Up();
    AddForce(direction * (force * falloff), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic) return;
    float step = Time::FixedDeltaTime();
    switch (mode) {
        // Held back undivided because the inertia is rebuilt every step; the acceleration modes
        // don't need it and go straight to the velocity.
        case ForceMode::Force: angularImpulse_ += torque * step; break;
        case ForceMode::Acceleration: angularVelocity_ += torque * step; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocity_ += torque; break;
    }
    WakeUp();
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(transform().TransformDirection(torque), mode); }

void Rigidbody::Sleep() {
    sleeping_ = true;
    // The pending impulse goes too, or an earlier torque would spin the body once it wakes.
    velocity_ = angularVelocity_ = angularImpulse_ = Vec3::Zero();
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    // Restarts the quiet period, so the body must be still for its full length before sleeping
    // again.
    sleepTimer_ = 0;
}

}  // namespace engine
