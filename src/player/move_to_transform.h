// MoveToTransform: the homing mover projectiles get when they are fired: every frame it moves its object
// straight toward the target's position plus `offset`, at most 85 units per second. Without a target it
// stays where it is.
#pragma once

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

class MoveToTransform : public engine::Component {
public:
    static constexpr float kSpeed = 85;  ///< units per second

    static void Reflect(engine::ClassBuilder<MoveToTransform>& c);
    /// Fires a copy of `projectile` from `from` (no rotation) homing in on `target` + `offset`, destroyed after
    /// `lifetime` seconds; null for an empty template.
    static engine::SceneObject* Launch(const engine::TemplateRef& projectile, engine::Vec3 from,
                                       engine::Transform* target, engine::Vec3 offset, float lifetime);

    engine::Ref<engine::Transform> targetToMoveTo;
    engine::Vec3 offset;

    void OnUpdate() override;
};
