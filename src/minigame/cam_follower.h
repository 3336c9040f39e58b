// CamFollower: the minigame's camera rig (scene object tagged "CF"). Every frame it trails its target, the
// police car: sideways smoothed (8.5 % of the way per frame), at its own starting height, `Offsite` behind
// the car's z, which it stops following once the car has rammed (`finished`). Slide plays the rig's lean
// when the car changes lane (GameEvents::minigameLaneChanged): the animator trigger "1" or "-1", once per
// change of direction.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

namespace engine {
class Animator;
}

class CamFollower : public engine::Component {
public:
    static constexpr const char* kTag = "CF";
    static constexpr float kSideSmoothing = 0.085f;  ///< share of the way to the car per frame

    static void Reflect(engine::ClassBuilder<CamFollower>& c);

    engine::Ref<engine::Transform> target;
    float height = 0;
    float Offsite = 0;  ///< added to the car's z
    engine::Vec3 hLerp;
    engine::Vec3 vLerp;
    engine::Ref<engine::Animator> ani;
    int d = 0;  ///< the last lean, +1 or -1

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void Slide(int dir);
};
