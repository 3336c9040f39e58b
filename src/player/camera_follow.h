// CameraFollow: the follow camera. Every physics step it closes `smoothSpeed` of the way from where it is to the
// target's position + `offset`, then looks at the target's position + `offsetOfTarget`. Without a target it
// takes the game manager's officer (the ship is handed over by the game manager when it spawns); with neither
// it waits where it is. The game manager (spawn, map view), the shop and the bounty events set the target and
// the offsets and switch the component on and off.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

class CameraFollow : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<CameraFollow>& c);

    engine::Ref<engine::Transform> target;
    float smoothSpeed = 0.125f;   ///< fraction of the gap closed per physics step, clamped to 0..1
    engine::Vec3 offset;          ///< camera position relative to the target
    engine::Vec3 offsetOfTarget;  ///< look-at point relative to the target

    void OnFixedStep() override;
};
