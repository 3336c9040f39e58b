/*
 * Switches the main camera between an icons-only culling mask and the mask it had before, which
 * HideLayer saves and ShowLayer puts back.
 */
#include "src/game/toggle_map_objects.h"

#include "engine/render/camera.h"
#include "engine/util/log.h"

void ToggleMapObjects::Reflect(engine::ClassBuilder<ToggleMapObjects>& c) {
    c.Field("cam", &ToggleMapObjects::cam).Method("HideLayer", &ToggleMapObjects::HideLayer).Method("ShowLayer", &ToggleMapObjects::ShowLayer);
}
ENGINE_REGISTER(ToggleMapObjects, "ToggleMapObjects");

namespace {

engine::CullingMask IconsOnly() { return engine::CullingMask::Of({"MapObjects", "Player"}); }

}  // namespace

engine::Camera* ToggleMapObjects::MainCamera() {
    cam = engine::Camera::main();
    if (!cam) engine::log::Warning("ToggleMapObjects: no main camera");
    return cam.get();
}

void ToggleMapObjects::HideLayer() {
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    // Saved only when the mask is not already icons-only; otherwise a second HideLayer would
    // overwrite the mask that ShowLayer needs.
    if (camera->cullingMask != IconsOnly()) drawnBeforeIcons_ = camera->cullingMask;
    camera->cullingMask = IconsOnly();
}

void ToggleMapObjects::ShowLayer() {
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    // The saved mask returns only if the camera still draws exactly the icons; a mask changed
    // since then is kept and added to.
    if (camera->cullingMask == IconsOnly() && drawnBeforeIcons_)
        camera->cullingMask = *drawnBeforeIcons_;
    else
        camera->cullingMask = camera->cullingMask | engine::CullingMask::Of({"Default", "MapObjects", "Player"});
}
