// CameraController: moves its object over the ground with the arrow keys, for looking around a scene while
// testing. Left/right move along x, down/up along z, `movementspeed` units per second of frame time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class CameraController : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<CameraController>& c);

    float movementspeed = 5;  ///< units per second

    void OnUpdate() override;
};
