// ToggleMapObjects: two map-view controls bound in scene data: draw only the map icons and the player
// (HideLayer, the "Icons" button), or everything again (ShowLayer, "All"). "All" gives the camera back the
// layers it drew before "Icons", so the characters (whose bodies sit on layers of their own) come back too;
// without an "Icons" before it, it only adds "Default", "MapObjects" and "Player" to what is drawn.
#pragma once

#include <optional>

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
    /// The main camera, kept in `cam`; null (logged) when there is none.
    engine::Camera* MainCamera();

    std::optional<engine::CullingMask> drawnBeforeIcons_;
};
