// ToggleMapObjects: two map-view controls bound in scene data: draw only the map icons and the player, or
// everything again.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"

class ToggleMapObjects : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<ToggleMapObjects>& c);

    engine::Ref<engine::Camera> cam;  ///< the main camera, fetched on each use

    void HideLayer();
    void ShowLayer();

private:
    void DrawOnly(const std::vector<std::string>& layers);
};
