/*
 * Moves the object at a steady speed toward the target's position plus an offset, which is added
 * as it is and so does not turn with the target.
 */
#include "src/npc/move_to_transform.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"

void MoveToTransform::Reflect(engine::ClassBuilder<MoveToTransform>& c) {
    c.Field("targetToMoveTo", &MoveToTransform::targetToMoveTo).Field("offset", &MoveToTransform::offset);
}
ENGINE_REGISTER(MoveToTransform, "MoveToTransform");

void MoveToTransform::OnUpdate() {
    engine::Transform* target = targetToMoveTo.get();
    if (!target) return;
    // MoveTowards stops at the goal, so a long frame cannot overshoot it.
    transform().SetPosition(engine::Vec3::MoveTowards(transform().position(), target->position() + offset,
                                                      kSpeed * engine::Time::DeltaTime()));
}
