// DogFollowPlayer: the parrot of the parrot-training event, a small companion that follows on the navigation
// mesh. Every eachX seconds (the remainder carried over) its agent heads for followTransform, or for the
// officer when none is set; it plays its run clip while more than 1 unit from its destination and its idle
// clip otherwise (the one playing stays while a new path is planned), each faded in over 0.25 s when it
// changes. With shouldFollow off it does nothing, and the event plays happyAC itself.
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class Animator;
class NavAgent;
}  // namespace engine

class DogFollowPlayer : public engine::Component {
public:
    static constexpr float kRunDistance = 1;   ///< units of remaining path above which it runs
    static constexpr float kClipFade = 0.25f;  ///< s

    static void Reflect(engine::ClassBuilder<DogFollowPlayer>& c);

    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::Transform> followTransform;  ///< what it follows; the officer when empty
    engine::Ref<engine::Animator> animationMixer;
    engine::AnimationClipRef idleAC;
    engine::AnimationClipRef runAC;
    engine::AnimationClipRef happyAC;
    float eachX = 0.25f;  ///< s between two destination updates, > 0
    float elapsed = 0;    ///< s toward the next update
    bool shouldFollow = true;

    void OnUpdate() override;
};
