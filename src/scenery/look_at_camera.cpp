/*
 * Turns its object once per late update to match the main camera's heading and tilt.
 */
#include "src/scenery/look_at_camera.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

void LookAtCamera::Reflect(engine::ClassBuilder<LookAtCamera>&) {}
ENGINE_REGISTER(LookAtCamera, "LookAtCamera");

void LookAtCamera::OnLateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Transform& view = camera->transform();
    // The target is the object's own position plus the view direction, so only the camera's
    // rotation matters, not where it stands.
    transform().LookAt(transform().position() + view.forward(), view.up());
}
