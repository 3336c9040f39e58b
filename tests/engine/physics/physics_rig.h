// Builders for physics tests: objects with one collider and, when asked, a body.
#pragma once

#include "engine/world/api.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

// None leaves a bare collider, which the tests use for fixed scenery such as the ground.
enum class Body { None, Kinematic, Dynamic };

inline engine::Rigidbody* AddBody(engine::SceneObject* o, Body body) {
    // Null is the normal result for None, so a caller that uses the return value must check it.
    if (body == Body::None) return nullptr;
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->isKinematic = body == Body::Kinematic;
    return rb;
}

/// An object at a world position with a collider of type C (set up by `setup`) and, when asked, a body.
template <class C, class Setup>
engine::SceneObject* WithCollider(const char* name, engine::Vec3 position, bool trigger, Body body,
                                  engine::SceneObject* parent, Setup setup) {
    engine::SceneObject* o = engine::CreateObject(name, parent);
    // Set after the object has its parent, because the position is meant in world space whatever
    // the parent's transform is.
    o->transform().SetPosition(position);
    auto* c = o->AddComponent<C>();
    c->isTrigger = trigger;
    // Runs once the component exists and before the body is added, so the body joins a collider
    // that already has its final size.
    setup(*c);
    AddBody(o, body);
    return o;
}

inline engine::SceneObject* Sphere(const char* name, engine::Vec3 position, float radius, bool trigger, Body body,
                                   engine::SceneObject* parent = nullptr) {
    // Capturing by reference is fine here, since WithCollider calls the lambda before it returns
    // and does not keep it.
    return WithCollider<engine::SphereCollider>(name, position, trigger, body, parent,
                                                [&](engine::SphereCollider& c) { c.radius = radius; });
}

inline engine::SceneObject* Box(const char* name, engine::Vec3 position, engine::Vec3 size, bool trigger, Body body,
                                engine::SceneObject* parent = nullptr) {
    // The size is the full edge length, not the half: a box of height 1 resting on y = 0 has its
    // centre at 0.5.
    return WithCollider<engine::BoxCollider>(name, position, trigger, body, parent,
                                             [&](engine::BoxCollider& c) { c.size = size; });
}

inline engine::SceneObject* Capsule(const char* name, engine::Vec3 position, float radius, float height, bool trigger,
                                    Body body, engine::SceneObject* parent = nullptr) {
    return WithCollider<engine::CapsuleCollider>(name, position, trigger, body, parent, [&](engine::CapsuleCollider& c) {
        c.radius = radius;
        c.height = height;
    });
}

}  // namespace physics_test
