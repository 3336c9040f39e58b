/*
 * Each frame does two separate things: at intervals it gives the agent a new destination, and then
 * it picks the clip from the path that remains. The clip therefore follows the agent's real
 * progress between two destination updates.
 */
#include "src/npc/dog_follow_player.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/time/time.h"
#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"

void DogFollowPlayer::Reflect(engine::ClassBuilder<DogFollowPlayer>& c) {
    c.Field("agent", &DogFollowPlayer::agent)
        .Field("followTransform", &DogFollowPlayer::followTransform)
        .Field("animationMixer", &DogFollowPlayer::animationMixer)
        .Field("idleAC", &DogFollowPlayer::idleAC)
        .Field("runAC", &DogFollowPlayer::runAC)
        .Field("happyAC", &DogFollowPlayer::happyAC)
        .Field("eachX", &DogFollowPlayer::eachX)
        .Field("elapsed", &DogFollowPlayer::elapsed)
        .Field("shouldFollow", &DogFollowPlayer::shouldFollow);
}
ENGINE_REGISTER(DogFollowPlayer, "DogFollowPlayer");

namespace {

engine::Transform* Officer() {
    const SceneContext* scene = SceneContext::Instance();
    return scene && scene->pc ? &scene->pc->transform() : nullptr;
}

}  // namespace

void DogFollowPlayer::OnUpdate() {
    // The timer stands still too, so following resumes with the time already gathered.
    if (!shouldFollow) return;
    engine::NavAgent* a = agent.get();
    elapsed += engine::Time::DeltaTime();
    if (elapsed >= eachX) {
        // With eachX 0.25, a frame that brings elapsed to 0.6 gives one update and leaves 0.1. An
        // interval of 0 updates every frame and must skip fmod, which would give NaN.
        elapsed = eachX > 0 ? std::fmod(elapsed, eachX) : 0;
        engine::Transform* target = followTransform ? followTransform.get() : Officer();
        if (a && target && a->isOnNavMesh()) a->SetDestination(target->position());
    }
    engine::Animator* mixer = animationMixer.get();
    // A path being planned has no distance yet: the clip playing stays.
    if (!mixer || !a || a->pathPending()) return;
    const engine::AnimationClipRef& clip = a->remainingDistance() > kRunDistance ? runAC : idleAC;
    // Without this check the clip would be started anew every frame.
    if (!mixer->IsPlaying(clip)) mixer->Play(clip, 0, kClipFade);
}
