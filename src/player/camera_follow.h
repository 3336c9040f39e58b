// CameraFollow: the follow camera's settings as the game manager sets them (spawn, map view). The follow
// motion itself comes with the player controllers.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

class CameraFollow : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<CameraFollow>& c);

    engine::Ref<engine::Transform> target;
    float smoothSpeed = 0.125f;
    engine::Vec3 offset;          ///< camera position relative to the target
    engine::Vec3 offsetOfTarget;  ///< look-at point relative to the target
};
