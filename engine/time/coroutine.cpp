/*
 * Turns a co_await into a WaitState stored in the coroutine's promise, which the scheduler reads
 * to decide when to resume. The awaiters resume nothing themselves; they record the wait and leave
 * the coroutine suspended. Awaiting another coroutine hands its frame to the running task instead.
 */
#include "engine/time/coroutine.h"

#include <exception>

#include "engine/core/current.h"
#include "engine/time/time.h"
#include "engine/util/log.h"

namespace engine {

namespace detail {
void PushChild(Coroutine::Handle parent, Coroutine::Handle child);

void SetWait(Coroutine::Handle h, WaitState w) { h.promise().wait = std::move(w); }
}  // namespace detail

namespace {
const TimeState& Clock() { return Current<TimeState>::Get(); }
}  // namespace

void Coroutine::promise_type::unhandled_exception() {
    log::Error("Coroutine: an exception escaped a coroutine");
    std::terminate();
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (h_) h_.destroy();
}

// Release gives the child's frame away; otherwise the awaited Coroutine's destructor would destroy
// it a second time.
void Coroutine::await_suspend(Handle parent) { detail::PushChild(parent, Release()); }

void WaitFrames::await_suspend(Coroutine::Handle h) const {
    // At frame 100 a count of 3 targets frame 103; 0 or less counts as 1 and targets 101.
    detail::SetWait(h, {WaitKind::Frames, Clock().frameCount + (count < 1 ? 1 : count)});
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    detail::SetWait(h, {WaitKind::Seconds, Clock().frameCount, Clock().time + seconds});
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    detail::SetWait(h, {WaitKind::Realtime, Clock().frameCount, Clock().unscaledTime + seconds});
}

void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) const {
    detail::SetWait(h, {WaitKind::EndOfFrame, Clock().frameCount, 0, Clock().inEndOfFrame});
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    detail::SetWait(h, {WaitKind::Until, Clock().frameCount, 0, false, condition});
}

void WaitWhile::await_suspend(Coroutine::Handle h) const {
    auto c = condition;
    // Stored as an Until wait with the condition inverted, so the scheduler needs no separate
    // kind.
    detail::SetWait(h, {WaitKind::Until, Clock().frameCount, 0, false, [c] { return !c(); }});
}

}  // namespace engine
