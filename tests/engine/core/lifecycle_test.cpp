/*
 * Pins down when the engine calls the hooks of a component and what happens to time, references
 * and lookups around them. A Recorder writes each hook it receives to a global list, and Take
 * returns that list and empties it, so a check covers just what happened since the one before.
 * Tests choose the frame length with the fixed step of 0.02 s in mind, as it decides whether a
 * fixed hook shows up in a frame. Destruction is the recurring theme: it is requested at once but
 * carried out at the end of a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Global, so that hooks on different objects write into one list and their order across objects
// can be compared.
std::vector<std::string> g_events;

// Records every hook it sees as "<object>.<hook>".
class Recorder : public Component {
public:
    static void Reflect(ClassBuilder<Recorder>&) {}
    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override { Log("start"); }
    void OnFixedStep() override { Log("fixed"); }
    void OnUpdate() override { Log("update"); }
    void OnLateUpdate() override { Log("late"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }
    void OnAppPause(bool paused) override { Log(paused ? "pause" : "resume"); }
    // Uses the object's name and not the class, so a Spawner on "a" also logs as "a.start".
    void Log(const char* hook) { g_events.push_back(object().name() + "." + hook); }
};
ENGINE_REGISTER(Recorder, "Recorder");

// Creates a child with a Recorder from inside its own OnStart.
class Spawner : public Recorder {
public:
    // Names Recorder as the base class, which lets a search for Recorder components return a
    // Spawner as well.
    static void Reflect(ClassBuilder<Spawner>& c) { c.Base<Recorder>(); }
    void OnStart() override {
        // Logs its own start before making the child, so that the list shows the parent's start
        // ahead of the child's create.
        Recorder::OnStart();
        CreateObject("spawned", &object())->AddComponent<Recorder>();
    }
};
ENGINE_REGISTER(Spawner, "Spawner");

class NoHooks : public Component {};

class Lifecycle : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_events.clear();
    }
    // Swaps in an empty list. A call whose result is ignored is how the tests throw away setup
    // events.
    std::vector<std::string> Take() { return std::exchange(g_events, {}); }
};

}  // namespace

// Create and enable run inside AddComponent, before any frame. Within a frame the order is start,
// fixed, update, late, and each pass covers all objects before the next pass begins.
TEST_F(Lifecycle, HookOrderFromCreationToDestruction) {
    SceneObject* a = CreateObject("a");
    a->AddComponent<Spawner>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.create", "a.enable"}));

    // dt 0.02: exactly one fixed step per frame. Start comes first; the child made in Start is created at
    // once and starts in the same pass, before any physics-step or per-frame hook.
    Step(1, 0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.start", "spawned.create", "spawned.enable", "spawned.start",
                                                "a.fixed", "spawned.fixed", "a.update", "spawned.update",
                                                "a.late", "spawned.late"}));

    Destroy(a);
    EXPECT_TRUE(Take().empty()) << "destroy is deferred to the end of the frame";
    Step(1, 0.02);
    // An object marked for destruction gets no more start, fixed or update hooks, though a whole
    // frame runs. Its child goes with it, after the parent.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.disable", "a.destroy", "spawned.disable", "spawned.destroy"}));
}

// A component under an inactive parent gets no hook at all, not even create. Both create and
// enable are made up for inside SetActive, and start follows on the next frame.
TEST_F(Lifecycle, InactiveObjectsDeferCreationAndStart) {
    SceneObject* parent = CreateObject("p");
    parent->SetActive(false);
    SceneObject* child = CreateObject("c", parent);
    child->AddComponent<Recorder>();
    Step(3);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.create", "c.enable"}));
    Step(1, 0.01);  // no fixed step in this frame
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.start", "c.update", "c.late"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.disable"})) << "disable runs at once";
    Step(1);
    EXPECT_TRUE(Take().empty());
}

// Create does not depend on the component being enabled, but start does: it waits until the first
// frame after the component is switched on.
TEST_F(Lifecycle, DisabledComponentStartsOnlyWhenEnabled) {
    SceneObject* o = CreateObject("o");
    Recorder* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    // Drops the create, enable and disable events that adding the component and switching it off
    // have caused.
    Take();
    Step(2, 0.01);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    // The clock goes from 0.02 to 0.03 s, with the next fixed step due at 0.04, so no "fixed" is
    // expected among the events.
    Step(1, 0.01);
    EXPECT_EQ(Take(), (std::vector<std::string>{"o.enable", "o.start", "o.update", "o.late"}));
}

// The pause hooks run inside SetPaused. The five steps between the two calls add no events at all,
// not even an update.
TEST_F(Lifecycle, PauseStopsClocksAndNotifies) {
    CreateObject("o")->AddComponent<Recorder>();
    Step(1, 0.01);
    Take();
    double before = world->time().time;
    world->SetPaused(true);
    Step(5);
    EXPECT_EQ(world->time().time, before);
    world->SetPaused(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"o.pause", "o.resume"}));
}

// At time scale zero the check rules out only fixed steps and says nothing about the per-frame
// hooks.
TEST_F(Lifecycle, TimeScaleZeroStopsFixedSteps) {
    CreateObject("o")->AddComponent<Recorder>();
    Step(1, 0.01);
    Take();
    Time::SetTimeScale(0);
    Step(10);
    for (const std::string& e : Take()) EXPECT_NE(e, "o.fixed");
    Time::SetTimeScale(1);
    // The 0.01 s left from the first frame and these 0.02 s make 0.03, enough for one fixed step,
    // which comes ahead of the update.
    Step(1, 0.02);
    EXPECT_EQ(Take().front(), "o.fixed");
}

// Values that aren't finite are ignored and leave the scale as it was, while finite ones outside
// the range are clamped to it. The two cases give different warnings.
TEST_F(Lifecycle, TimeScaleStaysFiniteAndWithinItsRange) {
    LogCapture logs;
    // Starts from 2 instead of the usual 1, so that a bad value which reset the scale would be
    // told apart from one that was ignored.
    Time::SetTimeScale(2);
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::TimeScale(), 2) << bad << " is ignored";
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "must be a finite number from 0 to 100"), 3);
    Time::SetTimeScale(1e30f);
    EXPECT_EQ(Time::TimeScale(), Time::kMaxTimeScale);
    Time::SetTimeScale(-5);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "clamped to the range 0 to 100"), 2);
}

// The cap limits the work done in one frame, and time beyond it is dropped. Fixed time therefore
// falls behind instead of causing another full load of steps in the next frame.
TEST_F(Lifecycle, AFrameRunsAtMostTheCappedFixedStepsAndDropsTheRest) {
    CreateObject("o")->AddComponent<Recorder>();
    auto fixedSteps = [this] {
        std::vector<std::string> events = Take();
        return std::count(events.begin(), events.end(), "o.fixed");
    };
    Step(1, 0.02);
    Take();
    LogCapture logs;
    Time::SetTimeScale(Time::kMaxTimeScale);
    // A third of a second at a hundred times: 1,667 steps of 0.02 s asked for, the cap runs.
    Step(3, 1.0 / 3);
    // Three frames at the cap of 100 give 300 steps, so fixed time stands at 0.02 + 300 x 0.02 =
    // 6.02 s.
    EXPECT_EQ(fixedSteps(), 3 * Time::kMaxFixedStepsPerFrame);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "fixed steps capped at 100 per frame"), 1) << "once per run of such frames";
    EXPECT_NEAR(world->time().fixedTime, 0.02 + 3 * Time::kMaxFixedStepsPerFrame * 0.02, 1e-6)
        << "the dropped time is not caught up later";
    Time::SetTimeScale(1);
    // 0.1 / 0.02 = 5 steps, well below the cap. This frame also ends the run of capped frames,
    // which is why the next one warns again.
    Step(1, 0.1);
    EXPECT_EQ(fixedSteps(), 5) << "nothing carried over";
    Time::SetTimeScale(Time::kMaxTimeScale);
    Step(1, 1.0 / 3);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "fixed steps capped"), 2) << "a new run warns again";
}

// A reference holds a slot index and a generation. Reusing a slot changes the generation, so old
// references stay null instead of pointing at the newcomer.
TEST_F(Lifecycle, RefsReadNullAfterDestroyAndSlotReuse) {
    SceneObject* o = CreateObject("o");
    Ref<SceneObject> ref(o);
    // The component has a reference of its own and is never destroyed by name; it must go null
    // along with its object.
    Ref<Recorder> comp(o->AddComponent<Recorder>());
    Handle old = ref.handle();
    Destroy(o);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    // The freed slot is reused by the next object; the old handle must not see it.
    SceneObject* reused = nullptr;
    // Tries a few objects, because the freed slot need not be the very first one handed out again.
    // The assertion below fails if none of them gets it.
    for (int i = 0; i < 4 && !reused; ++i) {
        SceneObject* n = CreateObject("n");
        if (n->handle().index == old.index) reused = n;
    }
    ASSERT_NE(reused, nullptr);
    EXPECT_FALSE(ref);
    EXPECT_NE(reused->handle().generation, old.generation);
}

// Destroying an object from within an update, be it the caller's own or another one, marks it and
// leaves it in memory until the end of the frame, so the running pass can go on.
TEST_F(Lifecycle, DestroyFromInsideHooksIsSafe) {
    struct SelfDestroyer : Component {
        void OnUpdate() override { Destroy(&object()); }
    };
    struct OtherDestroyer : Component {
        Ref<SceneObject> victim;
        void OnUpdate() override {
            // The reference is tested first because the victim is null from the frame after its
            // destruction onwards.
            if (victim) Destroy(victim.get());
        }
    };
    SceneObject* a = CreateObject("a");
    a->AddComponent<SelfDestroyer>();
    SceneObject* b = CreateObject("b");
    auto* killer = b->AddComponent<OtherDestroyer>();
    SceneObject* c = CreateObject("c");
    c->AddComponent<Recorder>();
    killer->victim = c;
    Take();
    Ref<SceneObject> ra(a), rc(c);
    Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    // Start and fixed are there because those passes run over all objects before the first update,
    // so c had its turn before b marked it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.start", "c.fixed", "c.disable", "c.destroy"}))
        << "c is marked in b's update, before its own: it gets no update";
}

// Two default frames of 1/30 s make 0.067 s, short of the delay. The ten frames at time scale zero
// add nothing, so the object lives until one more scaled frame.
TEST_F(Lifecycle, DelayedDestroyUsesScaledTime) {
    SceneObject* o = CreateObject("o");
    Ref<SceneObject> ref(o);
    Destroy(o, 0.1f);
    Step(2);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    Step(10);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    Step(1);
    EXPECT_FALSE(ref) << "0.1 s reached on the third scaled frame";
}

// Searches return the oldest match that is active and not marked for destruction, and the three
// objects share a name so that only this order tells them apart.
TEST_F(Lifecycle, FindsAreInCreationOrderAndSkipInactiveAndDestroying) {
    SceneObject* a = CreateObject("x");
    SceneObject* b = CreateObject("x");
    SceneObject* c = CreateObject("x");
    a->AddComponent<Recorder>();
    b->AddComponent<Spawner>();  // a Recorder too
    c->AddComponent<Recorder>();
    b->SetTag("GM");
    EXPECT_EQ(FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 3u);
    EXPECT_EQ(FindObjectOfType<Spawner>(), b->GetComponent<Spawner>());
    EXPECT_EQ(FindWithTag("GM"), b);
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), b->GetComponent<Recorder>());
    // The argument lets the search take in inactive objects, which brings the oldest one back to
    // the front.
    EXPECT_EQ(FindObjectOfType<Recorder>(true), a->GetComponent<Recorder>());
    // Marking is enough: the searches below skip b although no frame has run and it still exists.
    Destroy(b);
    EXPECT_EQ(FindObjectOfType<Recorder>(), c->GetComponent<Recorder>());
    EXPECT_EQ(FindWithTag("GM"), nullptr);
    // Of the three objects called "x", the first is inactive and the second marked, which leaves
    // the third.
    EXPECT_EQ(FindObject("x"), c);
}

// The cache is a reference and reads null once its target is gone, and that is the cue to search
// again. With a plain pointer the second lookup would return a dead object.
TEST_F(Lifecycle, InstanceAccessorFindsAgainAfterItsTargetDies) {
    Ref<Recorder> cache;
    SceneObject* first = CreateObject("first");
    first->AddComponent<Recorder>();
    EXPECT_EQ(FindInstance(cache), first->GetComponent<Recorder>());
    Destroy(first);
    Step();
    SceneObject* second = CreateObject("second");
    second->AddComponent<Recorder>();
    EXPECT_EQ(FindInstance(cache), second->GetComponent<Recorder>());
}

TEST_F(Lifecycle, HooksAreDetectedPerClassAtCompileTime) {
    EXPECT_EQ(InfoOf<NoHooks>().hooks(), 0u);
    // The mask holds the fixed, update, late and pause hooks. Recorder also overrides create,
    // enable, start, disable and destroy, and those have no bit here.
    EXPECT_EQ(InfoOf<Recorder>().hooks(), kHookFixedStep | kHookUpdate | kHookLateUpdate | kHookAppPause);
    // Spawner itself overrides just OnStart, which is not in the mask, so these bits must come
    // from its base class.
    EXPECT_EQ(InfoOf<Spawner>().hooks(), InfoOf<Recorder>().hooks()) << "inherited overrides count";
}
