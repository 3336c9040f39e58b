/*
 * Replaces the main camera's whole culling mask with one built from a list of layer names, so a
 * layer left off the list stops being drawn.
 */
#include "src/game/toggle_map_objects.h"

#include "engine/render/camera.h"
#include "engine/util/log.h"

void ToggleMapObjects::Reflect(engine::ClassBuilder<ToggleMapObjects>& c) {
    c.Field("cam", &ToggleMapObjects::cam).Method("HideLayer", &ToggleMapObjects::HideLayer).Method("ShowLayer", &ToggleMapObjects::ShowLayer);
}
ENGINE_REGISTER(ToggleMapObjects, "ToggleMapObjects");

// The camera is looked up on each call, so a changed main camera is picked up.
void ToggleMapObjects::DrawOnly(const std::vector<std::string>& layers) {
    cam = engine::Camera::main();
    if (cam)
        cam->cullingMask = engine::CullingMask::Of(layers);
    else
        engine::log::Warning("ToggleMapObjects: no main camera");
}

void ToggleMapObjects::HideLayer() { DrawOnly({"MapObjects", "Player"}); }

void ToggleMapObjects::ShowLayer() { DrawOnly({"Default", "MapObjects", "Player"}); }
