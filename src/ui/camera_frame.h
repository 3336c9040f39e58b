// CameraFrame: keeps its screen-space element over a camera's rectangle on the screen (Camera::rect), so a
// picture-in-picture view gets its frame and caption wherever the camera draws. The element's parent is
// taken to cover the screen (a root screen canvas); the anchors follow the camera, the size offsets stay 0.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"

class CameraFrame : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<CameraFrame>& c);

    engine::Ref<engine::Camera> framedCamera;

    void OnStart() override { Fit(); }
    /// The camera's rectangle may change while it plays.
    void OnLateUpdate() override { Fit(); }

private:
    void Fit();
};
