/*
 * Checks that a Timeline calls named methods on its targets at set times and makes its end calls
 * when it runs out. A Gate component on a second object is the usual target and writes each call
 * with its frame number to a global list, which the tests compare as a whole. Frames of 0.125 s
 * keep the sums exact, so a signal's frame can be worked out by dividing. Other tests cover
 * stopping, restarting from within a signal, bad signals and a timeline that comes with a
 * template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/world/api.h"
#include "engine/render/particle_system.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;  // "method@frame"

// Its methods are registered by name because a signal holds its method as text and finds it on the
// target at the time of the call.
class Gate : public Component {
public:
    static void Reflect(ClassBuilder<Gate>& c) {
        c.Method("Open", &Gate::Open).Method("Close", &Gate::Close).Method("Done", &Gate::Done)
            .Method("Replay", &Gate::Replay);
    }
    void Open() { Record("Open"); }
    void Close() { Record("Close"); }
    void Done() { Record("Done"); }
    void Replay() {
        Record("Replay");
        // The count limits the restarts: with replays at 1 the first call plays again and the
        // second one just records itself, so the timeline can run out.
        if (replays-- > 0) GetComponent<Timeline>()->Play();
    }
    void Record(const char* m) { g_calls.push_back(std::string(m) + "@" + std::to_string(Time::FrameCount())); }
    int replays = 0;
};
ENGINE_REGISTER(Gate, "TimelineGate");

class TimelineTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The list is global and outlives a test, so it must be emptied before each one.
        g_calls.clear();
        director = CreateObject("Director");
        gate = CreateObject("Gate");
        gate->AddComponent<Gate>();
        timeline = director->AddComponent<Timeline>();
        timeline->duration = 1;
    }
    // Without a target the signal goes to the gate. Signals are appended in call order, which need
    // not be the order of their times.
    void Signal(float time, const char* method, SceneObject* target = nullptr) {
        TimelineSignal s;
        s.time = time;
        s.method = method;
        s.target = target ? target : gate;
        timeline->signals.push_back(s);
    }

    SceneObject* director = nullptr;
    SceneObject* gate = nullptr;
    Timeline* timeline = nullptr;
};

}  // namespace

// Frames of 0.125 s (exact in binary): a signal at t fires on frame ceil(t / 0.125), the end on frame 8.
TEST_F(TimelineTest, SignalsCallNamedMethodsAtTheirTimesThenTheEndCalls) {
    // 0.3 / 0.125 = 2.4, so this one fires on frame 3, after the signal at 0, which comes on the
    // first step.
    Signal(0.3f, "Close");  // listed out of order on purpose
    Signal(0, "Open");
    Signal(0.75f, "Close");
    timeline->endCalls.push_back({Ref<SceneObject>(gate), "Done"});
    timeline->Play();
    std::vector<bool> playing;
    for (int i = 0; i < 10; ++i) {
        Step(1, 0.125);
        playing.push_back(timeline->IsPlaying());
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Open@1", "Close@3", "Close@6", "Done@8"}));
    // The frame that makes the end calls already counts as stopped, so there are seven frames of
    // true for a duration of eight.
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, true, true, true, false, false, false}));
    EXPECT_FLOAT_EQ(timeline->time(), 1.0f) << "holds at the end";
}

// Frames at time scale zero count in the frame number but don't move the timeline: after 20 of
// them, 0.25 s takes two more, hence frame 22.
TEST_F(TimelineTest, RunsOnScaledTimeAndStopsWithoutItsEndCalls) {
    Signal(0.25f, "Open");
    timeline->endCalls.push_back({Ref<SceneObject>(gate), "Done"});
    timeline->Play();
    Time::SetTimeScale(0);
    Step(20, 0.125);
    EXPECT_TRUE(g_calls.empty());
    Time::SetTimeScale(1);
    Step(2, 0.125);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Open@22"});
    timeline->Stop();
    Step(10, 0.125);
    EXPECT_EQ(g_calls.size(), 1u) << "a stopped timeline makes no end calls";

    timeline->Play();  // from the beginning: the signal fires again
    Step(10, 0.125);
    // The second play starts after frame 32, so its signal comes on frame 34 and its end, eight
    // frames after the start, on frame 40.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Open@22", "Open@34", "Done@40"}));
}

TEST_F(TimelineTest, ASignalMayRestartItsOwnTimeline) {
    gate->GetComponent<Gate>()->replays = 1;
    auto* own = gate->AddComponent<Timeline>();  // Replay plays the timeline on the gate's own object
    own->duration = 0.5f;
    // With frames of 0.125 s the signal comes on the second frame of a play and the end on the
    // fourth.
    own->signals = {TimelineSignal{{Ref<SceneObject>(gate), "Replay"}, 0.25f}};
    own->endCalls.push_back({Ref<SceneObject>(gate), "Done"});
    own->Play();
    Step(8, 0.125);
    // Replayed from inside its signal on frame 2; the new play starts on frame 3 and runs whole.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Replay@2", "Replay@4", "Done@6"}));
}

TEST_F(TimelineTest, BadSignalsAreLogged) {
    LogCapture logs;
    Signal(2, "Open");
    // A missing method and a dead target are found when the signal comes due, not when the
    // timeline starts.
    Signal(0.5f, "Open", director);  // the director has no such method
    SceneObject* gone = CreateObject("Gone");
    Signal(0.6f, "Open", gone);
    // The object is gone by the end of the first frame, well before its signal on frame 5 (0.6 /
    // 0.125 = 4.8).
    Destroy(gone);
    timeline->Play();
    // Checked before any step: a time outside the duration is reported by Play itself, and the
    // signal then never fires.
    EXPECT_TRUE(logs.Has(LogLevel::Error, "lies outside 0..1 s"));
    Step(10, 0.125);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "\"Open\" has no live target"));
    EXPECT_EQ(logs.Errors(), 3) << "one line each: outside, no method, no target";
    EXPECT_TRUE(g_calls.empty());
}

// Nothing here calls Play: the timeline is already running when Instantiate returns, and its
// targets lead to the child of this very instance.
TEST_F(TimelineTest, PlaysOnAwakeFromTemplateDataAgainstRelativeTargets) {
    SceneObject* props = Instantiate(TemplateRef{"fixture_props"});
    auto* sparks = props->FindChild("Sparks")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(props->GetComponent<Timeline>()->IsPlaying());
    Step(2, 0.125);
    EXPECT_EQ(sparks->playCount, 1) << "the 0.25 s signal plays the child's particles";
    EXPECT_EQ(sparks->stopCount, 0);
    Step(2, 0.125);
    EXPECT_EQ(sparks->stopCount, 1) << "the end call stops them";
}
