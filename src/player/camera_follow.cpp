/*
 * Eases the camera toward its target, moving first and aiming second so that the view direction is
 * worked out from the new position.
 */
#include "src/player/camera_follow.h"

#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"

void CameraFollow::Reflect(engine::ClassBuilder<CameraFollow>& c) {
    c.Field("target", &CameraFollow::target)
        .Field("smoothSpeed", &CameraFollow::smoothSpeed)
        .Field("offset", &CameraFollow::offset)
        .Field("offsetOfTarget", &CameraFollow::offsetOfTarget);
}
ENGINE_REGISTER(CameraFollow, "CameraFollow");

void CameraFollow::OnFixedStep() {
    if (!target) {
        const SceneContext* scene = SceneContext::Instance();
        if (!scene || !scene->pc) return;
        // The officer found here is stored as the target, so later steps skip the lookup.
        target = &scene->pc->transform();
    }
    engine::Vec3 goal = target->position() + offset;
    engine::Vec3 at = transform().position();
    // At 0.125 a gap of 8 units shrinks to 7 in one step; 1 would close it at once.
    transform().SetPosition(at + (goal - at) * engine::mathf::Clamp01(smoothSpeed));
    transform().LookAt(target->position() + offsetOfTarget);
}
