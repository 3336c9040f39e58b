// MoveToTransform: the homing mover projectiles get when they are fired: every frame it moves its object
// straight toward the target's position plus `offset`, at most 85 units per second. Without a target it
// stays where it is.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

class MoveToTransform : public engine::Component {
public:
    static constexpr float kSpeed = 85;  ///< units per second

    static void Reflect(engine::ClassBuilder<MoveToTransform>& c);

    engine::Ref<engine::Transform> targetToMoveTo;
    engine::Vec3 offset;

    void OnUpdate() override;
};
