// Scheduler: named calls, repeating timers, coroutines and delayed destroys, all owned by a component or
// object and dropped silently once the owner is gone.
//
// Named calls (Invoke, InvokeRepeating) call a registered void() method by name on scaled time. They keep
// running while the owner is disabled or inactive (they are plain calls), die with the owner, are cancelled
// by name, and are not touched by the tween kill-all. A missing method is an error log line at firing time.
// Repeating timers call a function every `interval` of scaled time.
// Both fire at most once per frame each and catch up on later frames after a slow frame; a call due in the
// same frame as another fires in registration order. Delays are measured from the clock value of the frame
// in which they were made: a delay d fires on the first frame whose clock is at least the start plus d.
// Delayed destroys wait scaled seconds, then request Destroy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/time/coroutine.h"

namespace engine {

class Component;
class Object;
struct TimeState;

struct TimerId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Scheduler {
public:
    explicit Scheduler(const TimeState& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Invoke(Component& owner, std::string method, float delay);
    void InvokeRepeating(Component& owner, std::string method, float delay, float period);
    void CancelInvoke(const Component& owner, std::string_view method);
    void CancelInvoke(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view method) const;

    TimerId AddTimer(Component& owner, float interval, std::function<void()> callback);
    void RemoveTimer(TimerId id);

    void DestroyAfter(Object& target, float seconds);

    CoroutineId StartCoroutine(Component& owner, Coroutine co);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines(const Component& owner);
    bool IsRunning(CoroutineId id) const;
    /// Stops every coroutine whose owner's object is no longer active (called on deactivation).
    void StopCoroutinesOfInactiveObjects();
    size_t RunningCoroutines() const { return coroutines_.size(); }

    /// The frame's scheduling step: due named calls, timers, delayed destroys, coroutine waits.
    void RunFrameStep();
    /// The end-of-frame step: coroutines waiting for the end of the frame.
    void RunEndOfFrame();
    /// Drops everything (world teardown).
    void Clear();

    struct Task;  // a running coroutine: its frames, innermost last

private:
    struct NamedCall {
        Handle owner;
        std::string method;
        double due;
        float period;  // < 0: once
    };
    struct Timer {
        uint64_t id;
        Handle owner;
        double due;
        float interval;
        std::function<void()> callback;
    };
    struct DelayedDestroy {
        Handle target;
        double due;
    };

    bool Ready(const WaitState& w, bool endOfFrame) const;
    void Step(Task& task, bool endOfFrame);
    void DestroyTask(Task& task);
    void RemoveFinished();
    static constexpr double kEpsilon = 1e-6;

    const TimeState& time_;
    std::vector<NamedCall> calls_;
    std::vector<Timer> timers_;
    std::vector<DelayedDestroy> destroys_;
    std::vector<std::unique_ptr<Task>> coroutines_;
    uint64_t nextTimerId_ = 1;
    uint64_t nextCoroutineId_ = 1;
};

}  // namespace engine
