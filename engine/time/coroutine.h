// Coroutines: stepwise routines owned by a component.
//
//   engine::Coroutine Door::OpenSlowly() {
//       co_await engine::WaitForSeconds{1.0f};       // scaled seconds
//       co_await engine::WaitForEndOfFrame{};
//       co_await engine::WaitUntil{[this] { return ready; }};
//       co_await Other();                            // runs Other to its end first
//   }
//   StartCoroutine(OpenSlowly());
//
// A started coroutine runs at once until its first wait. Waits resume in the frame's scheduling step
// (frames, scaled or real seconds, conditions) or in its end-of-frame step. A wait of d seconds started at
// clock time t resumes on the first frame whose clock reads at least t + d. Frame and condition waits are
// checked from the next frame on. A coroutine stops for good when its owner's object is deactivated or
// destroyed, or on StopCoroutine; its frame is then destroyed without resuming.
// Write coroutines as member functions or free functions taking their inputs by value: a lambda
// coroutine's captures die with the lambda object, before the first resume.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Frames, Seconds, Realtime, EndOfFrame, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;                 ///< frame the wait started (Frames: target frame)
    double due = 0;                    ///< Seconds / Realtime: clock time to resume at
    bool startedAtEndOfFrame = false;  ///< EndOfFrame: awaited inside the end-of-frame step
    std::function<bool()> until;       ///< Until: resume when true
};

class Coroutine {
public:
    struct promise_type {
        WaitState wait;
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    /// Gives up ownership of the frame (the scheduler takes it).
    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a coroutine from another runs it to its end first.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

/// Identifies a running coroutine; a finished or stopped one reads as not running.
struct CoroutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CoroutineId&) const = default;
};

namespace detail {
void SetWait(Coroutine::Handle h, WaitState w);
}

struct WaitFrames {
    int count = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

/// One frame ("yield null").
inline WaitFrames NextFrame() { return WaitFrames{1}; }

struct WaitForSeconds {
    float seconds = 0;  ///< scaled
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0;  ///< unscaled
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
