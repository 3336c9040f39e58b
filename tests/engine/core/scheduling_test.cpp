/*
 * Pins down the exact frames on which named calls, timers and coroutines fire. A Caller component
 * stores the frame number of each firing, and the tests advance the world with Step and compare
 * the stored list. Starting a coroutine runs it at once up to its first wait, so some lists begin
 * with the frame on which it was started. Other tests cover time scale, slow frames, cancelling,
 * deactivation and destruction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/api.h"
#include "engine/util/log.h"
#include "engine/core/registry.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Counts named calls and records the frame of each.
class Caller : public Component {
public:
    static void Reflect(ClassBuilder<Caller>& c) { c.Method("Ping", &Caller::Ping); }
    void Ping() { frames.push_back(Time::FrameCount()); }
    std::vector<int64_t> frames;

    Coroutine WaitScaled(float s) {
        co_await WaitForSeconds{s};
        frames.push_back(Time::FrameCount());
    }
    Coroutine WaitReal(float s) {
        co_await WaitForSecondsRealtime{s};
        frames.push_back(Time::FrameCount());
    }
    // Records before waiting, so starting it adds an entry immediately and each later frame adds
    // one more.
    Coroutine Ticker() {
        for (;;) {
            frames.push_back(Time::FrameCount());
            co_await NextFrame();
        }
    }
    // The log is held by pointer across waits, so it must outlive the coroutine.
    Coroutine Inner(std::vector<std::string>* log) {
        log->push_back("inner begins");
        co_await NextFrame();
        log->push_back("inner ends");
    }
    Coroutine Outer(std::vector<std::string>* log) {
        log->push_back("outer begins");
        // Inner starts at once, and Outer resumes in the same frame in which Inner ends.
        co_await Inner(log);
        log->push_back("outer resumes");
        co_await WaitForEndOfFrame{};
        log->push_back(world_endOfFrame() ? "end of frame" : "not end of frame");
    }
    Coroutine Until(bool* flag) {
        // Captures the pointer, not the value, so a test can change the flag while the coroutine
        // is waiting.
        co_await WaitUntil{[flag] { return *flag; }};
        frames.push_back(Time::FrameCount());
    }
    static bool world_endOfFrame() { return World::Current().InEndOfFrame(); }
};
ENGINE_REGISTER(Caller, "Caller");

class Scheduling : public test::WorldTest {
protected:
    Caller* MakeCaller() { return CreateObject("caller")->AddComponent<Caller>(); }
};

enum class Mechanism { Invoke, InvokeRepeating, Timer, CoroutineScaled, CoroutineRealtime };

struct Row {
    Mechanism mechanism;
    float timeScale;
    std::vector<int64_t> expected;  // frames that fire within the first 10 frames of 1/30 s
};

}  // namespace

TEST_F(Scheduling, FiringFramesByMechanismAndTimeScale) {
    // At scale 1 a delay of 0.1 s takes three frames of 1/30 s. At 0.6 a frame adds only 0.02 s,
    // so it takes five. Repeating every 0.05 s at 0.6 gives due times 0.05, 0.10, 0.15 and 0.20,
    // first reached on frames 3, 5, 8 and 10. Realtime waits ignore the scale.
    const Row rows[] = {
        {Mechanism::Invoke, 1.0f, {3}},
        {Mechanism::Invoke, 0.6f, {5}},
        {Mechanism::Invoke, 0.0f, {}},
        {Mechanism::InvokeRepeating, 1.0f, {2, 3, 5, 6, 8, 9}},  // two frames out of three
        {Mechanism::InvokeRepeating, 0.6f, {3, 5, 8, 10}},
        {Mechanism::InvokeRepeating, 0.0f, {}},
        {Mechanism::Timer, 1.0f, {2, 3, 5, 6, 8, 9}},
        {Mechanism::Timer, 0.0f, {}},
        {Mechanism::CoroutineScaled, 1.0f, {3}},
        {Mechanism::CoroutineScaled, 0.6f, {5}},
        {Mechanism::CoroutineScaled, 0.0f, {}},
        {Mechanism::CoroutineRealtime, 0.0f, {3}},
        {Mechanism::CoroutineRealtime, 0.6f, {3}},
    };
    for (const Row& row : rows) {
        // Replaces the world so that frame numbers start from zero for each row. Tearing down
        // first matches the SetUp the fixture has already done, and the last SetUp is matched by
        // the fixture's own TearDown.
        TearDown();
        SetUp();
        Caller* c = MakeCaller();
        Time::SetTimeScale(row.timeScale);
        switch (row.mechanism) {
            case Mechanism::Invoke: c->Invoke("Ping", 0.1f); break;
            case Mechanism::InvokeRepeating: c->InvokeRepeating("Ping", 0.05f, 0.05f); break;
            case Mechanism::Timer: world->scheduler().AddTimer(*c, 0.05f, [c] { c->Ping(); }); break;
            case Mechanism::CoroutineScaled: c->StartCoroutine(c->WaitScaled(0.1f)); break;
            case Mechanism::CoroutineRealtime: c->StartCoroutine(c->WaitReal(0.1f)); break;
        }
        Step(10);
        // Iterating by reference makes the pointer difference the row's index in the table.
        EXPECT_EQ(c->frames, row.expected) << "row " << &row - rows;
    }
}

TEST_F(Scheduling, RepeatingTimersFireOncePerFrameAndCatchUp) {
    Caller* c = MakeCaller();
    world->scheduler().AddTimer(*c, 0.05f, [c] { c->Ping(); });
    Step(1, 0.2);  // a slow frame holds four periods
    EXPECT_EQ(c->frames.size(), 1u);
    // Three firings are still owed from the slow frame and come one per frame on frames 2 to 4.
    // Frames 5 and 6 stay quiet because the clock has only reached 0.205 s, short of the next due
    // time of 0.25 s.
    Step(5, 0.001);
    EXPECT_EQ(c->frames, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(Scheduling, FloatAccumulatorReachesThirtyOnThe601stTick) {
    Caller* c = MakeCaller();
    float taskTime = 0;
    int ticks = 0, completedOn = 0;
    world->scheduler().AddTimer(*c, 0.05f, [&] {
        ++ticks;
        taskTime += 0.05f;
        // Keeps the first tick that reaches 30. Adding 0.05f 600 times ends just below 30 through
        // float rounding, so one more tick is needed.
        if (completedOn == 0 && taskTime >= 30.0f) completedOn = ticks;
    });
    Step(700, 0.05);
    EXPECT_EQ(completedOn, 601);
}

TEST_F(Scheduling, NamedCallsCancelAndReportMissingMethods) {
    Caller* c = MakeCaller();
    c->InvokeRepeating("Ping", 0, 0.1f);
    c->Invoke("Missing", 0.05f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // Created after the Invoke, so the error counted below comes from the steps, when the call
    // falls due, and not from scheduling it.
    LogCapture logs;
    Step(3);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no method \"Missing\""), 1);
    c->CancelInvoke("Ping");
    // The count is taken after cancelling, so any later firing would make the two sizes differ.
    size_t fired = c->frames.size();
    Step(10);
    EXPECT_EQ(c->frames.size(), fired);
    EXPECT_FALSE(c->IsInvoking("Ping"));
}

TEST_F(Scheduling, NamedCallsKeepRunningOnInactiveObjectsAndDieWithThem) {
    Caller* c = MakeCaller();
    c->InvokeRepeating("Ping", 0, 1.0f / 30);
    c->object().SetActive(false);
    Step(3);
    EXPECT_EQ(c->frames.size(), 3u);
    Destroy(&c->object());
    Step(3);
    // The component is gone with its object by now, so the check asks the graph and does not touch
    // c.
    EXPECT_EQ(world->graph().ObjectCount(), 0u);
}

TEST_F(Scheduling, CoroutinesStopWhenTheirObjectDeactivates) {
    Caller* c = MakeCaller();
    CoroutineId id = c->StartCoroutine(c->Ticker());
    EXPECT_EQ(c->frames, (std::vector<int64_t>{0})) << "runs at once until its first wait";
    Step(2);
    EXPECT_TRUE(world->scheduler().IsRunning(id));
    c->object().SetActive(false);
    c->object().SetActive(true);  // reactivating does not bring it back
    Step(3);
    // Frame 0 comes from the start and 1 and 2 from the steps; nothing is added after the
    // deactivation, even though the object is active again.
    EXPECT_EQ(c->frames, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_FALSE(world->scheduler().IsRunning(id));
}

TEST_F(Scheduling, CoroutinesStopOnRequestAndRestart) {
    Caller* c = MakeCaller();
    CoroutineId id = c->StartCoroutine(c->Ticker());
    Step(1);
    c->StopCoroutine(id);
    Step(2);
    EXPECT_EQ(c->frames.size(), 2u);
    c->StartCoroutine(c->Ticker());
    Step(1);
    // Two entries from the first run, one from the restart itself and one from the step after it.
    EXPECT_EQ(c->frames.size(), 4u);
}

TEST_F(Scheduling, NestedCoroutinesAndEndOfFrame) {
    Caller* c = MakeCaller();
    std::vector<std::string> log;
    c->StartCoroutine(c->Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins"}));
    // A single frame carries the chain to its end: Inner finishes, Outer resumes, and its
    // end-of-frame wait completes within that same frame.
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer resumes",
                                             "end of frame"}));
}

TEST_F(Scheduling, WaitUntilChecksFromTheNextFrame) {
    Caller* c = MakeCaller();
    bool flag = true;
    c->StartCoroutine(c->Until(&flag));
    // The condition is already true, yet it is not tested at the start; the coroutine first
    // resumes on frame 1.
    EXPECT_TRUE(c->frames.empty());
    Step(1);
    EXPECT_EQ(c->frames, (std::vector<int64_t>{1}));
    flag = false;
    c->frames.clear();
    c->StartCoroutine(c->Until(&flag));
    Step(3);
    EXPECT_TRUE(c->frames.empty());
    flag = true;
    Step(1);
    // The second wait began on frame 1 and three steps passed with the flag down, so the next step
    // is frame 5.
    EXPECT_EQ(c->frames, (std::vector<int64_t>{5}));
}
