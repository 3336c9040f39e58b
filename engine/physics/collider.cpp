/*
 * Turns collider components into world-space shapes for the physics world. Enabling a collider
 * adds it to the current PhysicsWorld and disabling removes it. ReadParams gives a comparable
 * snapshot of the shape fields, and BuildShape applies the object's transform to those same
 * fields, so the two must cover the same set.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/current.h"
#include "engine/physics/physics_world.h"
#include "engine/util/log.h"

namespace engine {
namespace {

uint64_t g_nextSerial = 1;

// Signs are dropped because a mirrored object has negative scale, while radii must stay positive.
float MaxAbs(float a, float b) { return std::fmax(std::fabs(a), std::fabs(b)); }

}  // namespace

void Collider::Reflect(ClassBuilder<Collider>& c) {
    c.Field("isTrigger", &Collider::isTrigger).Field("friction", &Collider::friction).Field("bounciness", &Collider::bounciness);
}
ENGINE_REGISTER(Collider, "Collider");

Collider::Collider() : serial_(g_nextSerial++) {}

Collider::~Collider() { assert(!registered_ && "a collider leaves the physics world in OnDisable"); }

Rigidbody* Collider::attachedRigidbody() const { return PhysicsWorld::FindBody(*this); }

void Collider::OnEnable() { Current<PhysicsWorld>::Get().Add(*this); }

void Collider::OnDisable() { Current<PhysicsWorld>::Get().Remove(*this); }

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
    c.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}
ENGINE_REGISTER(SphereCollider, "SphereCollider");

// Unused slots stay zero, so snapshots compare equal until a field changes. A shape field left out
// here would change unnoticed.
Collider::Params SphereCollider::ReadParams() const { return {{center.x, center.y, center.z, radius}}; }

Shape SphereCollider::BuildShape(const Transform& t) const {
    Vec3 s = t.lossyScale();
    // With radius 0.5 and scale (1, -3, 2) the world radius is 1.5.
    return Shape::Sphere(t.TransformPoint(center), radius * MaxAbs(MaxAbs(s.x, s.y), s.z));
}

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
    c.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
ENGINE_REGISTER(BoxCollider, "BoxCollider");

Collider::Params BoxCollider::ReadParams() const { return {{center.x, center.y, center.z, size.x, size.y, size.z}}; }

Shape BoxCollider::BuildShape(const Transform& t) const {
    // Half extents: size 2 at scale -3 gives -3, made 3 below.
    Vec3 s = Vec3::Scale(size, t.lossyScale()) * 0.5f;
    return Shape::Box(t.TransformPoint(center), t.rotation(), {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}
ENGINE_REGISTER(CapsuleCollider, "CapsuleCollider");

void CapsuleCollider::OnEnable() {
    // Corrected before the base call, so the collider registers with a valid axis.
    if (direction < 0 || direction > 2) {
        log::Error("CapsuleCollider on \"", object().Path(), "\": direction must be 0, 1 or 2, not ", direction,
                   "; using 1 (y)");
        direction = 1;
    }
    Collider::OnEnable();
}

Collider::Params CapsuleCollider::ReadParams() const {
    return {{center.x, center.y, center.z, radius, height, static_cast<float>(direction)}};
}

Shape CapsuleCollider::BuildShape(const Transform& t) const {
    Vec3 s = t.lossyScale();
    int along = std::clamp(direction, 0, 2);  // a bad value set after enabling
    // The two axes across the length: for y (1) these are z (2) and x (0).
    float across = MaxAbs(s[(along + 1) % 3], s[(along + 2) % 3]);
    float r = radius * across;
    // Half the distance between the cap centers. Height 2 and radius 0.5 give 0.5; height 0.8
    // would give -0.1, so it becomes 0 and the capsule is a sphere.
    float half = std::fmax(height * std::fabs(s[along]) * 0.5f - r, 0.0f);
    Vec3 axis;
    axis[along] = 1;
    // The axis is only rotated, since `half` already contains the scale.
    Vec3 c = t.TransformPoint(center), d = t.rotation() * axis * half;
    return Shape::Capsule(c - d, c + d, r);
}

}  // namespace engine
