// When tweens and delayed calls run: delays, clocks, loops, and the order of callbacks.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "tween_fixture.h"

using namespace engine;

namespace {

// Makes a delayed call from a per-frame hook or from an end-of-frame coroutine on a chosen frame.
class Maker : public Component {
public:
    // Has no fields to expose. ENGINE_REGISTER below still relies on the class having this
    // function.
    static void Reflect(ClassBuilder<Maker>&) {}
    void OnUpdate() override {
        // The equality test makes this run on one frame only. The flag keeps the hook quiet when
        // the coroutine is to make the call, which would otherwise be made twice.
        if (Time::FrameCount() == frame && !atEndOfFrame) make();
    }
    // Waits frame by frame until the chosen one, then to the end of that frame. With frame = 2 and
    // a start on frame 0 it passes NextFrame twice. If the chosen frame has already come, the loop
    // is skipped.
    Coroutine MakeAtEndOfFrame() {
        while (Time::FrameCount() < frame) co_await NextFrame();
        co_await WaitForEndOfFrame{};
        make();
    }
    int64_t frame = 0;
    bool atEndOfFrame = false;
    // Must be set before the chosen frame comes, because calling an empty std::function throws.
    std::function<void()> make;
};
ENGINE_REGISTER(Maker, "Maker");

// A named call's target, for comparing the two delay mechanisms.
class Pinger : public Component {
public:
    // Invoke("Ping", ...) finds the method by this string, so the two must stay the same.
    static void Reflect(ClassBuilder<Pinger>& c) { c.Method("Ping", &Pinger::Ping); }
    void Ping() { frames.push_back(Time::FrameCount()); }
    // One entry per call, so a comparison with a one-element list checks both the frame and that
    // the call came once.
    std::vector<int64_t> frames;
};
ENGINE_REGISTER(Pinger, "Pinger");

// A plain delayed call ignores the time scale and a plain tween follows it. ScaledCall and
// UnscaledTween use SetClock to swap each to the other clock.
enum class Kind { Call, ScaledCall, Tween, UnscaledTween };

struct DelayRow {
    Kind kind;
    float delay;
    float timeScale;
    int64_t firesOn;  // frame of 1/30 s; -1 = not within 20 frames
};

}  // namespace

using TweenTiming = test::TweenTest;

TEST_F(TweenTiming, DelaysEndOnTheFirstFrameWhoseClockHasRunThatLong) {
    const DelayRow rows[] = {
        {Kind::Call, 0.0f, 1.0f, 1},          {Kind::Call, 1.0f / 30, 1.0f, 1},   {Kind::Call, 0.05f, 1.0f, 2},
        {Kind::Call, 0.1f, 1.0f, 3},          {Kind::Call, 0.1f, 0.0f, 3},        {Kind::Call, 0.1f, 0.6f, 3},
        {Kind::ScaledCall, 0.1f, 1.0f, 3},    {Kind::ScaledCall, 0.1f, 0.6f, 5},  {Kind::ScaledCall, 0.1f, 0.0f, -1},
        {Kind::ScaledCall, 0.15f, 0.6f, 8},   {Kind::Tween, 0.1f, 1.0f, 3},       {Kind::Tween, 0.1f, 0.6f, 5},
        {Kind::Tween, 0.1f, 0.0f, -1},        {Kind::Tween, 0.5f, 1.0f, 15},      {Kind::UnscaledTween, 0.1f, 0.0f, 3},
    };
    for (const DelayRow& row : rows) {
        // Each row gets a fresh world, so frame numbers count from the start again and no tween of
        // an earlier row can still fire.
        TearDown();
        SetUp();
        log.clear();
        Time::SetTimeScale(row.timeScale);
        Transform& t = MakeTransform();
        switch (row.kind) {
            case Kind::Call: tween::DelayedCall(row.delay, NoteFrame("fired")); break;
            case Kind::ScaledCall: tween::DelayedCall(row.delay, NoteFrame("fired")).SetClock(Clock::Scaled); break;
            // OnStart marks the end of the delay, so the 0.2 s duration has no part in the
            // expected frame.
            case Kind::Tween: tween::LocalMoveX(t, 1, 0.2f).SetDelay(row.delay).OnStart(NoteFrame("fired")); break;
            case Kind::UnscaledTween:
                tween::LocalMoveX(t, 1, 0.2f).SetDelay(row.delay).SetClock(Clock::Unscaled).OnStart(NoteFrame("fired"));
                break;
        }
        // Running well past the latest expected frame, 15, also shows that nothing fires twice and
        // that a clock at scale 0 never ends its delay.
        Step(20);
        const std::vector<std::string> expected =
            row.firesOn < 0 ? std::vector<std::string>{} : std::vector<std::string>{"fired@" + std::to_string(row.firesOn)};
        // The row is a reference into the array, so the pointer difference is its index.
        EXPECT_EQ(log, expected) << "row " << &row - rows;
    }
}

// A zero delay made in the hook on frame 2 still fires on frame 2, since the tweens step later in
// that frame. Made at the end of frame 2 it has to wait for the step of frame 3. A delay of 1/30 s
// made there also fires on frame 3, as it counts from frame 2's clock and not from the next step.
TEST_F(TweenTiming, DelaysCountFromTheFrameTheyWereMadeIn) {
    struct Row {
        int64_t frame;
        bool atEndOfFrame;
        float delay;
        int64_t firesOn;
    };
    // Made in a per-frame hook (before step 10) or at the end of the frame (after it): either way the
    // delay counts from that frame's clock, as the scheduler's do.
    const Row rows[] = {{2, false, 0.0f, 2}, {2, false, 1.0f / 30, 3}, {2, true, 0.0f, 3}, {2, true, 1.0f / 30, 3},
                        {2, true, 0.05f, 4}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        log.clear();
        Maker* m = CreateObject("maker")->AddComponent<Maker>();
        m->frame = row.frame;
        m->atEndOfFrame = row.atEndOfFrame;
        // Holding the row by reference is fine because the call is made inside this iteration's
        // Step(6).
        m->make = [this, &row] { tween::DelayedCall(row.delay, NoteFrame("fired")); };
        if (row.atEndOfFrame) m->StartCoroutine(m->MakeAtEndOfFrame());
        Step(6);
        EXPECT_EQ(log, std::vector<std::string>{"fired@" + std::to_string(row.firesOn)}) << "row " << &row - rows;
    }
}

// Three mechanisms get the same time span and must finish on the same frame: a named call, a
// delayed call and a tween's duration. For example, 0.35 s at 60 frames a second is 21 frames for
// each.
TEST_F(TweenTiming, DelaysAndDurationsEndOnTheSameFrameAsTheSchedulersNamedCalls) {
    struct Row {
        float seconds;
        double frameTime;
        int64_t frame;
    };
    // 3 x 0.1f adds up to just under 0.3f: the shared tolerance keeps it on frame 3.
    const Row rows[] = {{0.3f, 0.1, 3}, {0.7f, 0.1, 7}, {0.1f, 1.0 / 30, 3}, {0.35f, 1.0 / 60, 21}, {0.2f, 0.02, 10}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Pinger* named = CreateObject("named")->AddComponent<Pinger>();
        Pinger* delayed = CreateObject("delayed")->AddComponent<Pinger>();
        Pinger* finished = CreateObject("finished")->AddComponent<Pinger>();
        named->Invoke("Ping", row.seconds);
        // Put on the scaled clock explicitly, because a delayed call runs unscaled by default.
        tween::DelayedCall(row.seconds, [delayed] { delayed->Ping(); }).SetClock(Clock::Scaled);
        tween::LocalMoveX(MakeTransform(), 1, row.seconds).OnComplete([finished] { finished->Ping(); });
        // The three extra frames let a late or repeated call show up in the lists.
        Step(static_cast<int>(row.frame) + 3, row.frameTime);
        const std::vector<int64_t> expected{row.frame};
        EXPECT_EQ(named->frames, expected) << "row " << &row - rows;
        EXPECT_EQ(delayed->frames, expected) << "row " << &row - rows;
        EXPECT_EQ(finished->frames, expected) << "row " << &row - rows;
    }
}

// The outer call fires on frame 2. The inner 0.1 s is three more frames, so frame 5. The zero
// delay does not run in the pass that made it but on frame 3, so a callback that keeps making
// zero-delay calls cannot hold up a frame.
TEST_F(TweenTiming, NestedDelaysAddUpAndCallsMadeByCallbacksWaitForTheNextFrame) {
    tween::DelayedCall(0.05f, [this] {
        log.push_back("outer@" + std::to_string(Time::FrameCount()));
        tween::DelayedCall(0.1f, NoteFrame("inner"));
        tween::DelayedCall(0, NoteFrame("immediate"));
    });
    Step(6);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@2", "immediate@3", "inner@5"}));
}

TEST_F(TweenTiming, UnscaledTweensRunWhileTheGameIsPausedAndScaledOnesWait) {
    Transform& panel = MakeTransform("panel");
    Transform& boat = MakeTransform("boat");
    int panelDone = 0, boatDone = 0;
    tween::Scale(panel, 0, 0.3f).SetClock(Clock::Unscaled).OnComplete([&] { ++panelDone; });
    tween::LocalMoveY(boat, -20, 0.3f).SetRelative().OnComplete([&] { ++boatDone; });
    // One frame at normal speed gives the boat some progress, so the pause is tested in the middle
    // of a tween.
    Step(1);
    Time::SetTimeScale(0);
    const Vec3 frozen = boat.localPosition();
    // A second of real frames is more than the panel's 0.3 s, while the boat's clock stands still.
    Step(30);
    EXPECT_EQ(panelDone, 1);
    EXPECT_EQ(panel.localScale(), Vec3::Zero());
    EXPECT_EQ(boatDone, 0);
    EXPECT_EQ(boat.localPosition(), frozen);
    Time::SetTimeScale(1);
    // The boat needs 9 frames for 0.3 s. It had one before the pause, so these 8 finish it
    // exactly, which shows that paused time is not made up for.
    Step(8);
    EXPECT_EQ(boatDone, 1);
    EXPECT_EQ(boat.localPosition().y, -20);
}

TEST_F(TweenTiming, YoyoLoopsComeBackAndRestartLoopsReplayFromTheStart) {
    Transform& pulse = MakeTransform("pulse");
    Transform& slide = MakeTransform("slide");
    Transform& odd = MakeTransform("odd");
    int pulseDone = 0, slideDone = 0, slideStarts = 0;
    // Ten passes of 0.5 s take 5 s, or 150 frames. OnComplete belongs to the whole run and not to
    // a single pass.
    tween::Scale(pulse, 1.3f, 0.5f).SetLoops(10, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] { ++pulseDone; });
    tween::LocalMoveX(slide, 1, 0.3f)
        .SetLoops(3)
        .SetEase(Ease::Linear)
        .OnStart([&] { ++slideStarts; })
        .OnComplete([&] { ++slideDone; });
    tween::LocalMoveX(odd, 1, 0.1f).SetLoops(3, LoopType::Yoyo);
    Step(3);
    // Three frames are 0.1 s of a 0.3 s pass, and linear easing makes the position the same
    // fraction.
    EXPECT_NEAR(slide.localPosition().x, 1.0f / 3, 1e-4);
    Step(9);  // 0.4 s: a tenth into the second pass
    EXPECT_NEAR(slide.localPosition().x, 1.0f / 3, 1e-4);
    Step(3);  // 0.5 s
    EXPECT_NEAR(pulse.localScale().x, 1.3f, 1e-4);
    Step(8);  // 0.7667 s: going back
    // 0.2667 s into the second pass, the scale has come down from 1.3 by 0.3 * 0.2667 / 0.5 =
    // 0.16, to about 1.14.
    EXPECT_NEAR(pulse.localScale().x, 1.3f - 0.3f * (0.7667f - 0.5f) / 0.5f, 1e-3);
    Step(4);  // 0.9 s
    EXPECT_EQ(slideDone, 1);
    // OnStart runs once for the tween, not again for each of the three passes.
    EXPECT_EQ(slideStarts, 1);
    EXPECT_EQ(slide.localPosition().x, 1);
    EXPECT_EQ(odd.localPosition().x, 1) << "three yoyo passes end at the far end";
    // 27 frames have run so far, so this reaches 149, one short of the end.
    Step(122);  // 4.9667 s
    EXPECT_EQ(pulseDone, 0);
    Step(1);
    EXPECT_EQ(pulseDone, 1);
    EXPECT_EQ(pulse.localScale(), Vec3::One()) << "ten passes end where they began";
}

// The loop count -1 means no end: 300 frames are 10 s, or 40 passes, without a completion.
// Complete still works on such a tween. It puts a yoyo at its far end, 5, even though an even
// number of passes has brought it back to the start.
TEST_F(TweenTiming, EndlessLoopsRunUntilCompletedOrKilled) {
    Transform& marker = MakeTransform("marker");
    int done = 0;
    TweenHandle h = tween::LocalMoveX(marker, 5, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++done; });
    Step(300);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(done, 0);
    h.Complete();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(marker.localPosition().x, 5);
    EXPECT_FALSE(h.IsActive());
}

// Within a frame each tween runs its own callbacks through before the next tween has its turn. A
// and B are both due on frame 2, and A goes first because it was made first, although B's delay is
// shorter. D comes after C on frame 1 for the same reason.
TEST_F(TweenTiming, CallbacksRunInOrderAndTweensDueTogetherRunInCreationOrder) {
    Transform& t = MakeTransform();
    tween::DelayedCall(0.05f, Note("A"));
    tween::DelayedCall(0.04f, Note("B"));
    tween::LocalMoveX(t, 1, 0.05f)
        .OnStart(Note("C start"))
        .OnUpdate(Note("C update"))
        .OnComplete(Note("C complete"))
        .OnKill(Note("C kill"));
    tween::DelayedCall(0.01f, Note("D")).SetClock(Clock::Scaled);
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C start", "C update", "D"}));
    log.clear();
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C update", "C complete", "C kill"}));
}

TEST_F(TweenTiming, CreationOrderHoldsWhenSlotsAreReused) {
    TweenHandle p = tween::DelayedCall(10, [] {});
    TweenHandle q = tween::DelayedCall(10, [] {});
    q.Kill();
    Step(1);  // q's slot is free again
    tween::DelayedCall(0.1f, Note("A"));  // made on frame 1, due on frame 4, in q's old slot
    // Killed only after A is made, so that q's slot was the one free for A and p's is left for B.
    p.Kill();
    Step(1);
    tween::DelayedCall(2.0f / 30, Note("B"));  // made on frame 2, due on frame 4, in p's old slot, before A's
    Step(2);
    // Going by slot position would give B before A.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(TweenTiming, CallbacksMayKillCompleteAndCreateTweens) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    TweenHandle later = tween::LocalMoveX(b, 1, 0.1f).OnComplete(Note("later complete")).OnKill(Note("later kill"));
    // Declared before it is assigned because the lambda captures it by reference and reads the
    // finished handle on frame 2.
    TweenHandle self;
    self = tween::LocalMoveX(a, 1, 1.0f)
               .OnUpdate([&] {
                   if (Time::FrameCount() == 2) {
                       log.push_back("self update");
                       self.Kill();  // from its own callback: no completion, OnKill once
                   }
               })
               .OnComplete(Note("self complete"))
               .OnKill(Note("self kill"));
    tween::DelayedCall(0.05f, [&] {
        log.push_back("call");
        // This tween was due on frame 3. Killing it on frame 2 runs OnKill but not OnComplete.
        later.Kill();
        tween::DelayedCall(0, NoteFrame("made by the call"));
    });
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"self update", "self kill", "call", "later kill"}));
    Step(2);
    // Being last in the log, it also shows that neither killed tween logged anything afterwards.
    EXPECT_EQ(log.back(), "made by the call@3");
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(world->tweens().ActiveCount(), 0u);
}

// Completing a tween that is still in its delay runs OnStart, OnComplete and OnKill in that order,
// as if it had played. A relative tween reads its start only then: moved to x = 1 during the
// delay, it ends at (1, 0, 3).
TEST_F(TweenTiming, CompleteJumpsToTheEndAndRunsTheCallbacksOnce) {
    Transform& waiting = MakeTransform("waiting");
    Transform& running = MakeTransform("running");
    TweenHandle w = tween::LocalMove(waiting, {0, 0, 3}, 1.0f)
                        .SetDelay(2)
                        .SetRelative()
                        .OnStart(Note("w start"))
                        .OnComplete(Note("w complete"))
                        .OnKill(Note("w kill"));
    TweenHandle r = tween::LocalMove(running, {0, 0, 3}, 1.0f).OnComplete([&] {
        log.push_back("r complete");
        w.Complete();  // from another tween's callback
    });
    Step(5);
    waiting.SetLocalPosition({1, 0, 0});
    r.Complete();
    // The handle is already finished here, so this second call adds nothing to the log.
    r.Complete();
    EXPECT_EQ(running.localPosition(), Vec3(0, 0, 3));
    EXPECT_EQ(waiting.localPosition(), Vec3(1, 0, 3)) << "the start was read when it completed";
    EXPECT_EQ(log, (std::vector<std::string>{"r complete", "w start", "w complete", "w kill"}));
    EXPECT_FALSE(w.IsActive());
    EXPECT_FALSE(r.IsActive());
}
