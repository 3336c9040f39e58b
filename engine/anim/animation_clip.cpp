/*
 * Binds the fields of the animation records to the names used in data files, and turns a blend
 * parameter into one weight per motion. The binding serves loading; the weights are computed on
 * request from the thresholds and keep no state.
 */
#include "engine/anim/animation_clip.h"

namespace engine {

void AnimationEvent::Reflect(RecordBuilder<AnimationEvent>& r) {
    r.Field("time", &AnimationEvent::time).Field("name", &AnimationEvent::name);
}

void AnimationClip::Reflect(RecordBuilder<AnimationClip>& r) {
    r.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("events", &AnimationClip::events)
        .Field("endEvent", &AnimationClip::endEvent);
}

void BlendMotion::Reflect(RecordBuilder<BlendMotion>& r) {
    r.Field("threshold", &BlendMotion::threshold).Field("clip", &BlendMotion::clip);
}

void BlendController::Reflect(RecordBuilder<BlendController>& r) {
    r.Field("name", &BlendController::name)
        .Field("parameter", &BlendController::parameter)
        .Field("motions", &BlendController::motions);
}

std::vector<float> BlendController::Weights(float value) const {
    std::vector<float> w(motions.size(), 0.0f);
    if (motions.empty()) return w;
    if (value <= motions.front().threshold) {
        w.front() = 1;
        return w;
    }
    for (size_t i = 1; i < motions.size(); ++i) {
        float lo = motions[i - 1].threshold, hi = motions[i].threshold;
        if (value <= hi) {
            // The value is above lo here, or an earlier return would have taken it.
            float t = hi > lo ? (value - lo) / (hi - lo) : 1.0f;
            w[i - 1] = 1 - t;
            w[i] = t;
            return w;
        }
    }
    w.back() = 1;
    return w;
}

}  // namespace engine
