/*
 * Launch spawns a projectile and gives it a target; after that OnUpdate chases the target's
 * current position, so a moving target is followed until the timed destroy ends the flight.
 */
#include "src/player/move_to_transform.h"

#include "engine/world/api.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"

void MoveToTransform::Reflect(engine::ClassBuilder<MoveToTransform>& c) {
    c.Field("targetToMoveTo", &MoveToTransform::targetToMoveTo).Field("offset", &MoveToTransform::offset);
}
ENGINE_REGISTER(MoveToTransform, "MoveToTransform");

engine::SceneObject* MoveToTransform::Launch(const engine::TemplateRef& projectile, engine::Vec3 from,
                                             engine::Transform* target, engine::Vec3 offset, float lifetime) {
    engine::SceneObject* shot = projectile.empty() ? nullptr : engine::Instantiate(projectile, from, engine::Quat::Identity());
    if (!shot) return nullptr;
    auto* mover = shot->AddComponent<MoveToTransform>();
    mover->targetToMoveTo = target;
    mover->offset = offset;
    engine::Destroy(shot, lifetime);
    return shot;
}

void MoveToTransform::OnUpdate() {
    engine::Transform* target = targetToMoveTo.get();
    if (!target) return;
    // The step is capped at kSpeed x the frame time, e.g. 85 x 0.02 s = 1.7 units, and MoveTowards
    // stops at the goal instead of overshooting it.
    transform().SetPosition(engine::Vec3::MoveTowards(transform().position(), target->position() + offset,
                                                      kSpeed * engine::Time::DeltaTime()));
}
