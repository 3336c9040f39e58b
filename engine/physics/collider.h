// Colliders: the volumes the physics step tests for triggers and contacts and that rays hit.
//
// A collider takes part while its component is enabled and its object is active (and not being
// destroyed). Its world size follows the object's world scale (lossyScale) and rotation: boxes are oriented,
// a sphere's radius scales by the largest axis, a capsule's height by its own axis and its radius by the
// larger of the other two. An object scaled to zero has no volume and touches nothing.
//
// A collider belongs to the nearest enabled Rigidbody on its object or its ancestors (see rigidbody.h);
// colliders of one body never pair. Fields are plain members: set them at any time, the next physics step
// or query sees the change.
//
// Trigger rules (see physics_world.h for the full contract): a trigger reports enter once, stay on every
// physics step while the other collider is inside (including the step of entry) and exit once. Disabling
// a collider, deactivating its object or destroying it ends its pairs with no exit; enabling it again
// makes whatever is inside enter anew on the next step.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/quat.h"
#include "engine/physics/shapes.h"

namespace engine {

template <class C>
class ClassBuilder;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    static void Reflect(ClassBuilder<Collider>& c);
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    float friction = 0.6f;    ///< Coulomb coefficient against other colliders (the pair uses the mean), >= 0
    float bounciness = 0.0f;  ///< share of the approach speed kept after an impact (the pair uses the mean), 0..1

    /// The body this collider belongs to, found now; null for static scenery.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Shape parameters in a fixed-size form, so the physics step can tell when they change.
    struct Params {
        float v[7] = {};
        bool operator==(const Params&) const = default;
    };
    virtual Params ReadParams() const = 0;
    virtual Shape BuildShape(const Transform& t) const = 0;

private:
    friend class PhysicsWorld;

    uint64_t serial_;               // creation order, for deterministic event order
    bool registered_ = false;       // between OnEnable and OnDisable
    uint32_t epoch_ = 0;            // bumped each time it leaves the world: pending events see it
    uint64_t syncedVersion_ = 0;    // transform version the cache was built from
    uint64_t syncedBodies_ = 0;     // body registry version the cache was built from
    Params syncedParams_;
    Shape shape_;
    Aabb bounds_ = Aabb::Empty();
    bool hasVolume_ = false;        // finite and not scaled to nothing
    bool solid_ = false;            // has volume and is not being destroyed
    bool moving_ = false;           // in the broad phase's set of body colliders
    Ref<Rigidbody> body_;
};

class SphereCollider final : public Collider {
public:
    static void Reflect(ClassBuilder<SphereCollider>& c);
    Vec3 center;           ///< local offset
    float radius = 0.5f;   ///< m, before scale

protected:
    Params ReadParams() const override;
    Shape BuildShape(const Transform& t) const override;
};

class BoxCollider final : public Collider {
public:
    static void Reflect(ClassBuilder<BoxCollider>& c);
    Vec3 center;                 ///< local offset
    Vec3 size = Vec3::One();     ///< full edge lengths, m, before scale

protected:
    Params ReadParams() const override;
    Shape BuildShape(const Transform& t) const override;
};

class CapsuleCollider final : public Collider {
public:
    static void Reflect(ClassBuilder<CapsuleCollider>& c);
    Vec3 center;           ///< local offset
    float radius = 0.5f;   ///< m, before scale
    float height = 2.0f;   ///< m, end to end including the caps, before scale
    int direction = 1;     ///< local axis of the length: 0 x, 1 y, 2 z

    void OnEnable() override;

protected:
    Params ReadParams() const override;
    Shape BuildShape(const Transform& t) const override;
};

}  // namespace engine
