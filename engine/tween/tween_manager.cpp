/*
 * Runs a pool of timed records from one walk per frame and resolves the handles that game code
 * holds onto them. A handle call goes through the current manager and Find, which compares serials
 * and buries a tween whose objects are gone. Update walks the creation order; Advance waits out
 * the delay, then Begin, Write and Finish take a record from Waiting through Running and Finishing
 * to Dead. Getters, setters and callbacks may kill the tween at these steps, so Check is repeated
 * after them.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/current.h"
#include "engine/time/time.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr double kTolerance = 1e-6;  // the scheduler's tolerance, so both agree on the frame a delay ends

// Process-wide, so a handle never matches a later record, even in another World.
uint32_t NextSerial() {
    static uint32_t serial = 0;
    // Zero marks a default handle and Find rejects it, so the counter skips it on wrap-around:
    // 4294967295 is followed by 1.
    if (++serial == 0) ++serial;
    return serial;
}

TweenManager* CurrentManager() {
    return Current<TweenManager>::GetOrNull();
}

}  // namespace

// ---- TweenHandle ----

template <class F>
TweenHandle TweenHandle::With(F&& change) const {
    if (TweenManager* m = CurrentManager())
        if (TweenManager::Record* r = m->Find(*this)) change(*m, *r);
    return *this;
}

bool TweenHandle::IsActive() const {
    TweenManager* m = CurrentManager();
    return m && m->Find(*this);
}

bool TweenHandle::IsPlaying() const {
    TweenManager* m = CurrentManager();
    const TweenManager::Record* r = m ? m->Find(*this) : nullptr;
    return r && r->state == TweenManager::State::Running;
}

void TweenHandle::Kill() const {
    With([](TweenManager& m, TweenManager::Record& r) { m.KillRecord(r); });
}

void TweenHandle::Complete() const {
    With([](TweenManager& m, TweenManager::Record& r) { m.CompleteRecord(r); });
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    return With([seconds](TweenManager&, TweenManager::Record& r) {
        // Advance subtracts the delay from the elapsed time at each step, so changing it in
        // mid-run would make the value jump.
        if (r.state == TweenManager::State::Waiting)
            r.delay = std::max(seconds, 0.0f);
        else
            log::Warning("Tween: SetDelay on a tween that has started has no effect");
    });
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return With([ease](TweenManager&, TweenManager::Record& r) { r.ease = ease; });
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    return With([count, type](TweenManager&, TweenManager::Record& r) {
        // Advance reads a positive count as finite, so 0 becomes one pass and -5 becomes -1,
        // endless.
        r.loops = count < 0 ? -1 : std::max(count, 1);
        r.loopType = type;
    });
}

TweenHandle TweenHandle::SetClock(Clock clock) const {
    return With([clock](TweenManager&, TweenManager::Record& r) {
        if (r.state == TweenManager::State::Waiting)
            r.clock = clock;
        else
            log::Warning("Tween: SetClock on a tween that has started has no effect");
    });
}

TweenHandle TweenHandle::SetId(int id) const {
    return With([id](TweenManager&, TweenManager::Record& r) {
        r.Extra().intId = id;
        r.Extra().hasIntId = true;
    });
}

TweenHandle TweenHandle::SetId(std::string id) const {
    return With([&id](TweenManager&, TweenManager::Record& r) { r.Extra().stringId = std::move(id); });
}

TweenHandle TweenHandle::SetTarget(const Object& target) const {
    return With([&target](TweenManager&, TweenManager::Record& r) {
        // Only the target changes; `moves` keeps the object written to, so the death of either
        // still ends the tween.
        r.target.Set(&target);
        const auto* c = dynamic_cast<const Component*>(&target);
        r.targetObject = c ? c->object().handle() : target.handle();
    });
}

TweenHandle TweenHandle::SetRelative() const {
    return With([](TweenManager&, TweenManager::Record& r) { r.relative = true; });
}

TweenHandle TweenHandle::OnStart(std::function<void()> fn) const {
    return With([&fn](TweenManager&, TweenManager::Record& r) { r.Extra().onStart = std::move(fn); });
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    return With([&fn](TweenManager&, TweenManager::Record& r) { r.Extra().onUpdate = std::move(fn); });
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    return With([&fn](TweenManager&, TweenManager::Record& r) { r.Extra().onComplete = std::move(fn); });
}

TweenHandle TweenHandle::OnKill(std::function<void()> fn) const {
    return With([&fn](TweenManager&, TweenManager::Record& r) { r.Extra().onKill = std::move(fn); });
}

// ---- TweenManager ----

void TweenManager::Bound::Set(const Object* o) {
    handle = o ? o->handle() : Handle{};
    component = dynamic_cast<const Component*>(o) != nullptr;
}

bool TweenManager::Bound::Alive() const {
    // An unset binding counts as alive; otherwise a tween without a target would die at its first
    // Check.
    if (handle.IsNull()) return true;
    Object* o = ResolveHandle(handle);
    if (!o) return false;
    return component ? !static_cast<Component*>(o)->IsDestroying() : !static_cast<SceneObject*>(o)->IsDestroying();
}

TweenManager::TweenManager(const TimeState& time) : time_(time) {}

TweenManager::~TweenManager() = default;

double TweenManager::Now(Clock c) const { return c == Clock::Scaled ? time_.time : time_.unscaledTime; }

TweenHandle TweenManager::Add(std::unique_ptr<TweenDriver> driver, float duration, Clock clock, const Object* moves) {
    uint32_t index;
    if (free_.empty()) {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Record& r = slots_[index];
    r.serial = NextSerial();
    r.state = State::Waiting;
    r.clock = clock;
    r.duration = std::max(duration, 0.0f);
    // Both clocks are read because SetClock may still switch the tween after this; Advance then
    // subtracts the matching entry.
    r.made[0] = Now(Clock::Scaled);
    r.made[1] = Now(Clock::Unscaled);
    r.driver = std::move(driver);
    if (moves) {
        r.moves.Set(moves);
        r.target = r.moves;
        const auto* c = dynamic_cast<const Component*>(moves);
        r.targetObject = c ? c->object().handle() : moves->handle();
    }
    order_.push_back(index);
    return TweenHandle(index, r.serial);
}

TweenManager::Record* TweenManager::Find(TweenHandle h) {
    if (h.serial_ == 0 || h.index_ >= slots_.size()) return nullptr;
    Record& r = slots_[h.index_];
    // The serial tells a reused slot from the tween the handle was made for. Check may bury the
    // record, so even a query such as IsActive can change state.
    return r.serial == h.serial_ && Check(r) ? &r : nullptr;
}

bool TweenManager::Live(const Record& r) {
    return r.state == State::Waiting || r.state == State::Running || r.state == State::Finishing;
}

bool TweenManager::Check(Record& r) {
    if (!Live(r)) return false;
    if (r.target.Alive() && (r.moves.handle == r.target.handle || r.moves.Alive())) return true;
    Bury(r);  // its object is gone: die without a word
    return false;
}

TweenManager::Extras& TweenManager::Record::Extra() {
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
}

void TweenManager::Fire(Record& r, Callback cb) {
    if (!r.extras || !(r.extras.get()->*cb)) return;
    // Held outside the record while it runs, so the callback may replace itself without destroying the
    // function that is executing. The extras stay put: records are only recycled after the frame's walk.
    Extras& x = *r.extras;
    std::function<void()> fn = std::move(x.*cb);
    // A moved-from function has an unspecified state, so it is cleared: the test after the call
    // must find something only if the callback installed a replacement.
    x.*cb = nullptr;
    fn();
    if (!(x.*cb)) x.*cb = std::move(fn);
}

bool TweenManager::Begin(Record& r) {
    // Set before OnStart runs, so a Complete() called from that callback does not begin the tween
    // a second time.
    r.state = State::Running;
    if (r.driver) {
        r.driver->Capture(r.relative);
        if (!Check(r)) return false;
    }
    Fire(r, &Extras::onStart);
    return Check(r);
}

void TweenManager::Advance(Record& r) {
    if (!Check(r)) return;
    const double elapsed = Now(r.clock) - r.made[static_cast<int>(r.clock)];
    if (r.state == State::Waiting) {
        if (elapsed < r.delay - kTolerance) return;
        if (!Begin(r)) return;
    }
    // Time beyond the delay counts: with delay 0.5 and 0.6 elapsed, t is 0.1. The tolerance can
    // start a tween slightly early, hence the clamp at 0.
    const double t = std::max(elapsed - r.delay, 0.0);
    const double d = r.duration;
    // A zero duration is done at once even with endless loops, which also keeps the division below
    // from dividing by zero. With d = 0.5 and 3 loops the tween is done at t = 1.5.
    const bool done = d <= 0 || (r.loops > 0 && t >= d * r.loops - kTolerance);
    float raw = EndRaw(r);
    if (!done) {
        const double pass = std::floor(t / d);
        // With d = 0.5, t = 0.7 lies in pass 1 at (0.7 - 0.5) / 0.5 = 0.4; for a yoyo pass going
        // back, that becomes 0.6. The min guards against rounding above 1.
        raw = static_cast<float>(std::min((t - pass * d) / d, 1.0));
        if (r.loopType == LoopType::Yoyo && (static_cast<int64_t>(pass) & 1)) raw = 1 - raw;
    }
    if (!Write(r, raw)) return;
    Fire(r, &Extras::onUpdate);
    if (done && Check(r)) Finish(r);
}

// Two yoyo passes give 0, three give 1. An endless tween and one of zero duration give 1, so they
// finish on the end value.
float TweenManager::EndRaw(const Record& r) {
    // An even number of yoyo passes comes back to the start.
    const bool backAtStart = r.duration > 0 && r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    return backAtStart ? 0.0f : 1.0f;
}

bool TweenManager::Write(Record& r, float raw) {
    if (r.driver) r.driver->Apply(Evaluate(r.ease, raw), raw);
    return Check(r);
}

void TweenManager::Finish(Record& r) {
    // This state keeps Update from advancing the tween and CompleteRecord from completing it again
    // while OnComplete runs.
    r.state = State::Finishing;
    Fire(r, &Extras::onComplete);
    if (r.state != State::Finishing) return;  // killed from its own completion: OnKill has run
    if (Check(r)) {
        Bury(r);
        Fire(r, &Extras::onKill);
    }
}

bool TweenManager::KillRecord(Record& r) {
    if (!Check(r)) return false;
    // Dead before OnKill runs: a Kill() on the same handle inside the callback then finds nothing,
    // so OnKill fires once.
    Bury(r);
    Fire(r, &Extras::onKill);
    return true;
}

void TweenManager::CompleteRecord(Record& r) {
    if (r.state == State::Finishing || !Check(r)) return;
    // Completing a waiting tween skips the rest of its delay but still captures the start values
    // and fires OnStart.
    if (r.state == State::Waiting && !Begin(r)) return;
    if (Write(r, EndRaw(r))) Finish(r);
}

void TweenManager::Update() {
    assert(!updating_ && "TweenManager::Update is not reentrant");
    updating_ = true;
    // Only the tweens that exist now: those made by callbacks wait for the next frame.
    for (size_t i = 0, n = order_.size(); i < n; ++i) {
        // `order_` is indexed rather than iterated because a callback's Add may reallocate it; the
        // deque keeps this reference valid as it grows.
        Record& r = slots_[order_[i]];
        if (r.state == State::Waiting || r.state == State::Running) Advance(r);
    }
    updating_ = false;
    Recycle();
}

void TweenManager::Bury(Record& r) {
    // Only the state changes: the callbacks stay so that Fire can still run OnKill. Callers make
    // sure the record is live, so `dead_` counts it once.
    r.state = State::Dead;
    ++dead_;
}

void TweenManager::Recycle() {
    if (dead_ == 0) return;
    dead_ = 0;
    auto kept = order_.begin();
    for (uint32_t i : order_) {
        Record& r = slots_[i];
        if (r.state != State::Dead) {
            *kept++ = i;
            continue;
        }
        const uint32_t serial = r.serial;
        // Resetting the record releases its driver and callbacks with whatever they captured;
        // until then a killed tween keeps them.
        r = Record{};
        r.serial = serial;  // old handles stay unmatched; the next Add issues a fresh serial
        free_.push_back(i);
    }
    order_.erase(kept, order_.end());
}

template <class Match>
int TweenManager::KillWhere(Match match) {
    int killed = 0;
    // By index over the tweens of now: OnKill callbacks may add tweens.
    for (size_t k = 0, n = order_.size(); k < n; ++k) {
        Record& r = slots_[order_[k]];
        // KillRecord buries a tween whose object is already gone without counting it. The fixed
        // `n` leaves tweens added by OnKill alone, so KillAll ends even if each kill adds one.
        if (Live(r) && match(r) && KillRecord(r)) ++killed;
    }
    return killed;
}

int TweenManager::Kill(int id) {
    // `hasIntId` keeps Kill(0) from matching tweens that were given no number.
    return KillWhere([id](const Record& r) { return r.extras && r.extras->hasIntId && r.extras->intId == id; });
}

int TweenManager::Kill(std::string_view id) {
    return KillWhere(
        [id](const Record& r) { return r.extras && !r.extras->stringId.empty() && r.extras->stringId == id; });
}

int TweenManager::Kill(const Object& target) {
    const Handle h = target.handle();
    const bool object = dynamic_cast<const SceneObject*>(&target) != nullptr;
    return KillWhere([h, object](const Record& r) {
        if (r.target.handle == h || r.moves.handle == h) return true;
        if (!object) return false;
        // The object's own components count, both as the target and as what the tween moves.
        const auto* moved = r.moves.component ? static_cast<const Component*>(ResolveHandle(r.moves.handle)) : nullptr;
        // `targetObject` follows SetTarget, so once the target is another object, only the lookup
        // through `moves` still finds a tween that writes to this object's component.
        return r.targetObject == h || (moved && moved->object().handle() == h);
    });
}

int TweenManager::KillAll() {
    return KillWhere([](const Record&) { return true; });
}

void TweenManager::SetCapacity(int tweeners, int sequences) {
    tweenerCapacity_ = std::max(tweeners, 0);
    sequenceCapacity_ = std::max(sequences, 0);
    order_.reserve(static_cast<size_t>(tweenerCapacity_));
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(order_.begin(), order_.end(),
                                             [this](uint32_t i) {
                                                 const Record& r = slots_[i];
                                                 // A const count cannot bury, so tweens whose object
                                                 // has died are filtered out here and left for a
                                                 // later Check.
                                                 return Live(r) && r.target.Alive() && r.moves.Alive();
                                             }));
}

}  // namespace engine
