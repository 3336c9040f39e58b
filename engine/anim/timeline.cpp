/*
 * Runs a timed list of calls on other objects. Play sorts the signals into a firing order and
 * rewinds, then Advance moves the clock and hands due signals, and finally the end calls, to Call.
 * Play and Stop change a serial number, which lets Advance notice that a called method replaced or
 * ended the run it is in.
 */
#include "engine/anim/timeline.h"

#include <algorithm>
#include <numeric>

#include "engine/anim/animation_system.h"
#include "engine/core/current.h"
#include "engine/time/time.h"
#include "engine/core/call_named.h"
#include "engine/util/log.h"

namespace engine {

void TimelineCall::Reflect(RecordBuilder<TimelineCall>& r) {
    r.Field("target", &TimelineCall::target).Field("method", &TimelineCall::method);
}

void TimelineSignal::Reflect(RecordBuilder<TimelineSignal>& r) {
    r.Base<TimelineCall>().Field("time", &TimelineSignal::time);
}

void Timeline::Reflect(ClassBuilder<Timeline>& c) {
    c.Field("duration", &Timeline::duration)
        .Field("playOnAwake", &Timeline::playOnAwake)
        .Field("signals", &Timeline::signals)
        .Field("endCalls", &Timeline::endCalls)
        .Method("Play", &Timeline::Play)
        .Method("Stop", &Timeline::Stop)
        .Method("IsPlaying", &Timeline::IsPlaying);
}
ENGINE_REGISTER(Timeline, "Timeline");

void Timeline::OnCreate() {
    if (playOnAwake) Play();
}

void Timeline::OnEnable() { Current<AnimationSystem>::Get().Add(*this); }
void Timeline::OnDisable() { Current<AnimationSystem>::Get().Remove(*this); }

void Timeline::Play() {
    ++serial_;
    time_ = 0;
    playing_ = true;
    heldFrame_ = Current<AnimationSystem>::Get().HeldFrame();
    order_.resize(signals.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    // Sorts indices so that `signals` keeps its own order; being stable, it fires signals with
    // equal times in list order.
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return signals[a].time < signals[b].time; });
    next_ = 0;
    for (const TimelineSignal& s : signals)
        if (s.time < 0 || s.time > duration)
            log::Error("Timeline ", object().Path(), ": signal \"", s.method, "\" at ", s.time,
                       " s lies outside 0..", duration, " s and never fires");
}

void Timeline::Stop() {
    ++serial_;
    playing_ = false;
    time_ = 0;
}

bool Timeline::Call(const TimelineCall& call, uint64_t serial) {
    // Copies: the called method may edit this timeline's lists.
    Ref<SceneObject> target = call.target;
    std::string method = call.method;
    if (SceneObject* o = target.get())
        CallNamed(*o, method);
    else
        log::Error("Timeline ", object().Path(), ": \"", method, "\" has no live target");
    // False tells Advance to quit: the method restarted, stopped, disabled or deactivated this
    // timeline.
    return serial_ == serial && IsActiveAndEnabled();
}

void Timeline::Advance(float dt) {
    if (!playing_ || heldFrame_ == Current<TimeState>::Get().frameCount) return;
    const uint64_t serial = serial_;
    // Clamping lets a signal at the very end fire: with duration 2, time 1.9 and dt 0.3 the time
    // becomes 2, so a signal at 2 is due and one at 2.1 is not.
    time_ = std::min(time_ + dt, std::max(duration, 0.0f));
    while (next_ < order_.size()) {
        size_t index = order_[next_];
        if (index < signals.size() && signals[index].time > time_) break;
        ++next_;  // before the call, which may restart this timeline
        // A called method may have shortened `signals` since Play built the order, so stale
        // indices are skipped.
        if (index >= signals.size() || signals[index].time < 0) continue;
        if (!Call(signals[index], serial)) return;
    }
    if (time_ < duration) return;
    // Cleared before the end calls, so that a Play made by one of them stays in force.
    playing_ = false;
    for (size_t i = 0; i < endCalls.size(); ++i)
        if (!Call(endCalls[i], serial)) return;
}

}  // namespace engine
