#include "src/player/camera_follow.h"

void CameraFollow::Reflect(engine::ClassBuilder<CameraFollow>& c) {
    c.Field("target", &CameraFollow::target)
        .Field("smoothSpeed", &CameraFollow::smoothSpeed)
        .Field("offset", &CameraFollow::offset)
        .Field("offsetOfTarget", &CameraFollow::offsetOfTarget);
}
ENGINE_REGISTER(CameraFollow, "CameraFollow");
