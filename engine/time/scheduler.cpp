/*
 * Runs the delayed work components ask for: named calls, timers, delayed destroys and coroutines.
 * Requests are queued with a handle, not a pointer, so an owner may vanish before its turn.
 * RunFrameStep works through the four queues in that order, and RunEndOfFrame advances the
 * coroutines again for end-of-frame waits. Callbacks can change the queues while they are walked,
 * so entries are blanked or marked finished first and erased after the loops.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/core/class_info.h"
#include "engine/core/scene_graph.h"
#include "engine/core/current.h"
#include "engine/time/time.h"
#include "engine/util/log.h"

namespace engine {

// One started coroutine and the chain it awaits: the bottom of the stack is the one started, the
// back is the innermost child and the one that resumes. The stack owns the frames.
struct Scheduler::Task {
    uint64_t id;
    Handle owner;
    std::vector<Coroutine::Handle> stack;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

namespace {

// PushChild finds the stack to extend through this. Step saves and restores it, because a running
// coroutine may start another, which steps at once.
Scheduler::Task* g_current = nullptr;  // the task whose frame is executing right now

Component* OwnerOf(Handle h) { return static_cast<Component*>(ResolveHandle(h)); }

// The name is looked up when the call fires, so a wrong name is logged then, not when Invoke is
// called.
bool CallByName(Component& c, const std::string& method) {
    const MethodInfo* m = c.classInfo().FindMethod(method);
    if (!m || !m->nativeCallable || m->arity != 0) {
        log::Error("Named call: \"", c.object().Path(), "\" (", c.classInfo().name(), ") has no method \"", method,
                   "\" without arguments");
        return false;
    }
    m->callNative(m->declaringClass->Cast(&c), nullptr);
    return true;
}

}  // namespace

namespace detail {

void PushChild(Coroutine::Handle parent, Coroutine::Handle child) {
    if (!g_current) {
        log::Error("Coroutine: awaited another coroutine outside a running coroutine; it will not run");
        // The awaiter has already released the frame, so nothing else would destroy it.
        child.destroy();
        return;
    }
    // A Child wait is never Ready; the parent stays blocked until Step pops the finished child and
    // clears it.
    parent.promise().wait = {WaitKind::Child};
    g_current->stack.push_back(child);
}

}  // namespace detail

Scheduler::Scheduler(const TimeState& time) : time_(time) {}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    for (auto& t : coroutines_) {
        // Innermost first, since a child may refer to locals of the frame that awaits it.
        for (auto it = t->stack.rbegin(); it != t->stack.rend(); ++it) it->destroy();
        t->stack.clear();
    }
    coroutines_.clear();
    calls_.clear();
    timers_.clear();
    destroys_.clear();
}

void Scheduler::Invoke(Component& owner, std::string method, float delay) {
    calls_.push_back({owner.handle(), std::move(method), time_.time + delay, -1.0f});
}

void Scheduler::InvokeRepeating(Component& owner, std::string method, float delay, float period) {
    // A negative period marks a one-shot call, hence the clamp at 0, which fires once per frame.
    calls_.push_back({owner.handle(), std::move(method), time_.time + delay, std::max(period, 0.0f)});
}

// Blanks the owner instead of erasing, because a called method may cancel while RunFrameStep walks
// the list by index.
void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    for (NamedCall& c : calls_)
        if (c.owner == owner.handle() && c.method == method) c.owner = {};
}

void Scheduler::CancelInvoke(const Component& owner) {
    for (NamedCall& c : calls_)
        if (c.owner == owner.handle()) c.owner = {};
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const NamedCall& c) { return c.owner == owner.handle() && c.method == method; });
}

TimerId Scheduler::AddTimer(Component& owner, float interval, std::function<void()> callback) {
    uint64_t id = nextTimerId_++;
    timers_.push_back({id, owner.handle(), time_.time + interval, interval, std::move(callback)});
    return {id};
}

void Scheduler::RemoveTimer(TimerId id) {
    for (Timer& t : timers_)
        if (t.id == id.value) t.owner = {};
}

void Scheduler::DestroyAfter(Object& target, float seconds) {
    destroys_.push_back({target.handle(), time_.time + seconds});
}

// t refers to the heap object, so it stays valid when the first step starts more coroutines and
// the list grows. A coroutine that ends within that step yields an empty id.
CoroutineId Scheduler::StartCoroutine(Component& owner, Coroutine co) {
    if (!co.Valid()) return {};
    auto task = std::make_unique<Task>();
    task->id = nextCoroutineId_++;
    task->owner = owner.handle();
    task->stack.push_back(co.Release());
    Task& t = *task;
    coroutines_.push_back(std::move(task));
    if (!owner.object().activeInHierarchy()) {
        log::Warning("StartCoroutine: \"", owner.object().Path(), "\" is inactive; the coroutine does not run");
        DestroyTask(t);
        return {};
    }
    Step(t, false);  // runs at once until its first wait
    return t.finished ? CoroutineId{} : CoroutineId{t.id};
}

// A finished task stays in the list until RemoveFinished. One that stops itself keeps executing up
// to its next suspension, though IsRunning already reads false.
void Scheduler::DestroyTask(Task& task) {
    if (task.running) {
        task.stopRequested = true;  // it is executing: destroy its frames once it suspends
        return;
    }
    for (auto it = task.stack.rbegin(); it != task.stack.rend(); ++it) it->destroy();
    task.stack.clear();
    task.finished = true;
}

void Scheduler::StopCoroutine(CoroutineId id) {
    for (auto& t : coroutines_)
        if (t->id == id.value && !t->finished) DestroyTask(*t);
}

void Scheduler::StopAllCoroutines(const Component& owner) {
    for (auto& t : coroutines_)
        if (t->owner == owner.handle() && !t->finished) DestroyTask(*t);
}

bool Scheduler::IsRunning(CoroutineId id) const {
    return id && std::any_of(coroutines_.begin(), coroutines_.end(),
                             [&](const auto& t) { return t->id == id.value && !t->finished && !t->stopRequested; });
}

void Scheduler::StopCoroutinesOfInactiveObjects() {
    for (auto& t : coroutines_) {
        if (t->finished) continue;
        Component* owner = OwnerOf(t->owner);
        if (!owner || !owner->object().activeInHierarchy()) DestroyTask(*t);
    }
}

bool Scheduler::Ready(const WaitState& w, bool endOfFrame) const {
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::Child: return false;
        // A wait begun earlier in frame 20 resumes in that frame's end step; one begun inside the
        // end step needs frameCount 21, or the loop in Step would resume it at once.
        case WaitKind::EndOfFrame: return endOfFrame && (time_.frameCount > w.frame || !w.startedAtEndOfFrame);
        case WaitKind::Frames: return !endOfFrame && time_.frameCount >= w.frame;
        case WaitKind::Seconds: return !endOfFrame && time_.time >= w.due - kEpsilon;
        case WaitKind::Realtime: return !endOfFrame && time_.unscaledTime >= w.due - kEpsilon;
        // The condition is tested last, so it is not called in the frame the wait began; an empty
        // one never becomes ready.
        case WaitKind::Until: return !endOfFrame && time_.frameCount > w.frame && w.until && w.until();
    }
    return false;
}

// Goes on until the innermost wait is not ready, so one step can pass several waits: a finished
// child's parent continues here, and in the frame step WaitForSeconds{0} is due immediately.
void Scheduler::Step(Task& task, bool endOfFrame) {
    while (!task.finished && !task.stopRequested) {
        if (task.stack.empty()) {
            task.finished = true;
            return;
        }
        // Checked again before each resume, since the code just run may have deactivated or
        // destroyed the owner.
        Component* owner = OwnerOf(task.owner);
        if (!owner || owner->IsDestroying() || !owner->object().activeInHierarchy()) {
            DestroyTask(task);
            return;
        }
        Coroutine::Handle top = task.stack.back();
        if (top.done()) {
            top.destroy();
            task.stack.pop_back();
            if (!task.stack.empty()) task.stack.back().promise().wait = {};  // the parent goes on at once
            continue;
        }
        if (!Ready(top.promise().wait, endOfFrame)) return;
        top.promise().wait = {};
        Task* previous = g_current;
        g_current = &task;
        task.running = true;
        top.resume();
        task.running = false;
        g_current = previous;
    }
    if (task.stopRequested) {
        task.stopRequested = false;
        DestroyTask(task);
    }
}

void Scheduler::RunFrameStep() {
    const double now = time_.time;
    // Named calls: at most one firing each per frame; calls made during this pass wait for the next.
    for (size_t i = 0, n = calls_.size(); i < n; ++i) {
        if (calls_[i].owner.IsNull() || now < calls_[i].due - kEpsilon) continue;
        Component* owner = OwnerOf(calls_[i].owner);
        std::string method = calls_[i].method;
        // Updated before the call, so a cancel from inside the method holds. The period is added
        // to the old due time, not to now: due 12 with period 0.5, fired at 12.3, comes next at
        // 12.5.
        if (calls_[i].period < 0)
            calls_[i].owner = {};
        else
            calls_[i].due += calls_[i].period;
        if (owner) CallByName(*owner, method);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const NamedCall& c) { return c.owner.IsNull() || !OwnerOf(c.owner); }),
                 calls_.end());

    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        if (timers_[i].owner.IsNull() || now < timers_[i].due - kEpsilon) continue;
        if (!OwnerOf(timers_[i].owner)) {
            timers_[i].owner = {};
            continue;
        }
        timers_[i].due += timers_[i].interval;
        auto callback = timers_[i].callback;  // the callback may add timers and move the vector
        callback();
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) { return t.owner.IsNull() || !OwnerOf(t.owner); }),
                  timers_.end());

    // Unlike the loops above, this one reads the size anew, so entries added meanwhile are visited
    // too. A target already gone fails both casts and is just dropped.
    for (size_t i = 0; i < destroys_.size(); ++i) {
        if (now < destroys_[i].due - kEpsilon) continue;
        Object* target = ResolveHandle(destroys_[i].target);
        destroys_[i].target = {};
        if (auto* o = dynamic_cast<SceneObject*>(target))
            Current<SceneGraph>::Get().Destroy(*o);
        else if (auto* c = dynamic_cast<Component*>(target))
            Current<SceneGraph>::Get().Destroy(*c);
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [](const DelayedDestroy& d) { return d.target.IsNull(); }),
                    destroys_.end());

    // Coroutines started during this pass have had their first step in StartCoroutine and wait for
    // the next pass.
    for (size_t i = 0, n = coroutines_.size(); i < n; ++i)
        if (!coroutines_[i]->finished) Step(*coroutines_[i], false);
    RemoveFinished();
}

void Scheduler::RunEndOfFrame() {
    for (size_t i = 0, n = coroutines_.size(); i < n; ++i)
        if (!coroutines_[i]->finished) Step(*coroutines_[i], true);
    RemoveFinished();
}

void Scheduler::RemoveFinished() {
    coroutines_.erase(std::remove_if(coroutines_.begin(), coroutines_.end(),
                                     [](const auto& t) { return t->finished && !t->running; }),
                      coroutines_.end());
}

}  // namespace engine
