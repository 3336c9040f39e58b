// Timeline: a fixed-length sequence on scaled time whose signals call registered methods by name on target
// objects (CallNamed), ending with its end calls. It has no tracks: animation it shows is the front end's.
//
// Play starts from the beginning (again, when already playing); Stop ends it without the end calls. Signals
// fire once per play when the time reaches them, in time order (a signal at 0 on the first step), then at
// the duration the end calls run and the timeline stops, holding its time at the duration. Advances in the
// animation step (World step 8) while enabled and active; what a signal starts waits for the next step.
// A signal without a live target, or timed outside 0..duration, is a log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

struct TimelineCall {
    Ref<SceneObject> target;  ///< "." in scene data is the timeline's own object
    std::string method;
    static void Reflect(RecordBuilder<TimelineCall>& r);
};

struct TimelineSignal : TimelineCall {
    float time = 0;  ///< s from the start, 0..duration
    static void Reflect(RecordBuilder<TimelineSignal>& r);
};

class Timeline : public Component {
public:
    static void Reflect(ClassBuilder<Timeline>& c);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    float time() const { return time_; }

    float duration = 1;  ///< s of scaled time
    bool playOnAwake = false;
    std::vector<TimelineSignal> signals;
    std::vector<TimelineCall> endCalls;

    /// The animation step: advances by `dt` s and fires what is due.
    void Advance(float dt);

private:
    bool Call(const TimelineCall& call, uint64_t serial);

    float time_ = 0;
    bool playing_ = false;
    uint64_t serial_ = 0;
    int64_t heldFrame_ = -1;
    std::vector<size_t> order_;  // signal indices by time, for this play
    size_t next_ = 0;            // first signal of order_ not fired yet
};

}  // namespace engine
