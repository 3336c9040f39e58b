// TweenManager: the World's tweens and delayed calls (one per World, World::tweens()).
//
// A tween is a record made by a factory of engine/tween/tween.h and set up through the TweenHandle the
// factory returns, in the same statement:
//     tween::LocalMoveY(t, 150, 1.5f).SetRelative().SetEase(Ease::OutCubic).OnComplete([] { ... });
//
// Timing. Update runs once per frame (step 10) and reads the World's clocks rather than taking frame times,
// so a tween made after step 10 (end-of-frame routines, destroy hooks, a scene load) still counts from its
// own frame. Each tween runs on one clock,
// Scaled (stops at time scale 0) or Unscaled; delayed calls default to Unscaled, every other tween to
// Scaled. Elapsed time is measured from the clock value of the frame in which the tween was made, exactly
// like the scheduler's delays: a delay d starts the tween on the first frame whose elapsed time is at least
// d (within 1e-6 s), and the part of that frame beyond d already moves it. Tweens due in the same frame
// run in creation order. Tweens made while Update runs (from callbacks) are first looked at next frame.
//
// Start values (and relative ends) are read when the tween starts, after its delay. Loops: SetLoops(n) plays
// n passes in all (-1 = forever); Restart replays each pass from the start values, Yoyo goes back on every
// second pass (so an even count ends at the start). OnComplete follows the last pass.
//
// Callback order on one tween: OnStart (when the delay is over, just after the start values are read),
// OnUpdate (after every step that wrote a value), OnComplete (after the end value was written), OnKill
// (after a kill or after completion). Callbacks may create, kill and complete tweens.
//
// Targets. A tween may have a target (SetTarget; the transform shortcuts and component forms target what
// they write to) and an object it writes to; both are held as handles. Once either is destroyed (or marked for destruction) the
// tween dies silently: no callback of any kind, not even OnKill. Kill by id, by target and KillAll never
// complete (no OnComplete) but do call OnKill. KillAll touches only tweens: the scheduler's named calls
// and timers live elsewhere and survive it.
//
// Handles: slot index plus a process-wide serial, so a handle of a finished, killed or recycled tween (or
// one kept from another World) reads inactive, and every call on it is a harmless no-op. Killed records
// are recycled at the end of the next Update. Not thread-safe: the game has one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_driver.h"
#include "engine/util/random.h"

namespace engine {

class Object;
struct TimeState;

enum class Clock : uint8_t { Scaled, Unscaled };
enum class LoopType : uint8_t { Restart, Yoyo };

class TweenHandle {
public:
    TweenHandle() = default;

    /// Not finished, killed, or silenced by its target's death.
    bool IsActive() const;
    /// Active and past its delay.
    bool IsPlaying() const;
    /// Stops it where it is: no OnComplete; OnKill runs.
    void Kill() const;
    /// Jumps to the end of its last pass (an endless tween: of its current forward pass) and completes:
    /// OnStart first if it had not started, then OnComplete and OnKill.
    void Complete() const;

    // Setup, in the creating statement. Delay and clock can change only while the delay runs.
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle SetClock(Clock clock) const;
    TweenHandle SetId(int id) const;
    TweenHandle SetId(std::string id) const;
    TweenHandle SetTarget(const Object& target) const;
    TweenHandle SetRelative() const;
    TweenHandle OnStart(std::function<void()> fn) const;
    TweenHandle OnUpdate(std::function<void()> fn) const;
    TweenHandle OnComplete(std::function<void()> fn) const;
    TweenHandle OnKill(std::function<void()> fn) const;

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenManager;
    TweenHandle(uint32_t index, uint32_t serial) : index_(index), serial_(serial) {}
    template <class F>
    TweenHandle With(F&& change) const;  // runs change(record) when the tween is active

    uint32_t index_ = 0;
    uint32_t serial_ = 0;  ///< 0 is never issued: a default handle is inactive
};

class TweenManager {
public:
    explicit TweenManager(const TimeState& time);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// A new tween of `duration` seconds (0 = done on the frame it starts) moved by `driver` (none for a
    /// delayed call's bare timing). `moves`, when given, is the object it writes to: the tween dies with it
    /// and targets it until SetTarget says otherwise. Factories of tween.h call this.
    TweenHandle Add(std::unique_ptr<TweenDriver> driver, float duration, Clock clock, const Object* moves = nullptr);

    /// Step 10 of the frame: advances every tween on its clock and runs the callbacks.
    void Update();

    /// Kill without completing; they return how many tweens they killed.
    int Kill(int id);
    int Kill(std::string_view id);
    /// Tweens whose target is `target` or that move it; for a scene object also those aimed at or moving
    /// any of its components (its transform included). Children are not included.
    int Kill(const Object& target);
    int KillAll();

    /// Pool sizes the game asks for at start-up (2000 tweeners, 2000 sequences). The pool grows as needed;
    /// the tweener figure only sizes the first allocation. Sequences are not used: chains use completion.
    void SetCapacity(int tweeners, int sequences);
    int tweenerCapacity() const { return tweenerCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }

    /// Active tweens and delayed calls (started or waiting).
    size_t ActiveCount() const;

    /// The generator shakes draw from: their own, so a cosmetic shake never shifts the game's draws.
    Random& random() { return random_; }

private:
    friend class TweenHandle;
    enum class State : uint8_t { Free, Waiting, Running, Finishing, Dead };

    struct Bound {  // a handle to a scene object or component, with its kind for the destroying check
        Handle handle;
        bool component = false;
        void Set(const Object* o);
        bool Alive() const;  // true when unset
    };

    // Ids and callbacks, apart from the timing data the frame walks through; made on first use.
    struct Extras {
        bool hasIntId = false;
        int intId = 0;
        std::string stringId;
        std::function<void()> onStart, onUpdate, onComplete, onKill;
    };
    using Callback = std::function<void()> Extras::*;

    struct Record {
        uint32_t serial = 0;
        State state = State::Free;
        Clock clock = Clock::Scaled;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool relative = false;
        int loops = 1;
        float delay = 0;
        float duration = 0;
        double made[2] = {0, 0};  // clock values (scaled, unscaled) of the frame it was made in
        Bound target, moves;
        Handle targetObject;      // the scene object of the target, for kills by object
        std::unique_ptr<TweenDriver> driver;
        std::unique_ptr<Extras> extras;
        Extras& Extra();
    };

    Record* Find(TweenHandle h);
    static bool Live(const Record& r);
    template <class Match>
    int KillWhere(Match match);
    bool Check(Record& r);
    bool Begin(Record& r);
    void Advance(Record& r);
    static float EndRaw(const Record& r);
    bool Write(Record& r, float raw);
    void Finish(Record& r);
    bool KillRecord(Record& r);
    void CompleteRecord(Record& r);
    void Fire(Record& r, Callback cb);
    void Bury(Record& r);
    void Recycle();
    double Now(Clock c) const;

    const TimeState& time_;
    std::deque<Record> slots_;     // stable addresses: callbacks may add tweens while a record is in use
    std::vector<uint32_t> order_;  // live slots in creation order
    std::vector<uint32_t> free_;
    bool updating_ = false;
    size_t dead_ = 0;  // records waiting for Recycle
    int tweenerCapacity_ = 0;
    int sequenceCapacity_ = 0;
    Random random_;
};

}  // namespace engine
