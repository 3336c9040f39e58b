/*
 * Drives the input system through its queue and checks what subscribers, the pointer state and key
 * queries see after each frame. Queue calls only store events; Step delivers them, so every
 * expectation about an event's effect comes after a Step. The fixture puts one button on a canvas,
 * to tell positions over UI from those beside it, and a recorder component that keeps each finger
 * event it receives. Keyboard steering is covered too, since it drives the same finger as touches
 * do.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Holds the finger by value: the callback gets a reference, and the tests compare several events
// after later ones have changed the finger.
struct Seen {
    std::string kind;
    Finger finger;
};

// Subscribes while enabled, the way game controllers do.
class FingerRecorder : public Component {
public:
    static void Reflect(ClassBuilder<FingerRecorder>&) {}
    void OnEnable() override {
        Input& in = Input::Current();
        // Passing this as the owner is what lets OnDisable remove these callbacks with
        // UnsubscribeAll(this).
        in.fingerDown.Subscribe(this, [this](const Finger& f) { seen.push_back({"down", f}); });
        in.fingerMove.Subscribe(this, [this](const Finger& f) { seen.push_back({"move", f}); });
        in.fingerUp.Subscribe(this, [this](const Finger& f) { seen.push_back({"up", f}); });
    }
    void OnDisable() override {
        Input& in = Input::Current();
        in.fingerDown.UnsubscribeAll(this);
        in.fingerMove.UnsubscribeAll(this);
        in.fingerUp.UnsubscribeAll(this);
    }
    std::vector<Seen> seen;
};
ENGINE_REGISTER(FingerRecorder, "FingerRecorder");

class Fingers : public test::WorldTest {
protected:
    // A button at 390..690 x 50..150 on a 1080 x 1920 screen.
    void SetUp() override {
        WorldTest::SetUp();
        SceneObject* canvas = test::MakeCanvas("Canvas");
        // Anchored at the bottom centre, x = 540: a width of 300 gives 540 - 150 = 390 to 690, and
        // a height of 100 starting 50 up gives 50 to 150.
        SceneObject* o = test::MakeRect("Button", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 100}, {0, 50}});
        o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        recorder = CreateObject("Recorder")->AddComponent<FingerRecorder>();
    }
    Input& input() { return world->input(); }
    Button* button = nullptr;
    FingerRecorder* recorder = nullptr;
};

}  // namespace

TEST_F(Fingers, EventsReachSubscribersOnceAtInputDeliveryWithTheOverUiFlag) {
    input().QueueFingerDown({540, 100});
    EXPECT_TRUE(recorder->seen.empty()) << "nothing happens before the frame's input step";
    Step();
    input().QueueFingerMove({600, 500});
    input().QueueFingerMove({700, 600});
    Step();
    input().QueueFingerUp({800, 650});
    // The two extra frames would expose an up event delivered more than once.
    Step(3);

    ASSERT_EQ(recorder->seen.size(), 3u) << "one event each; consecutive moves merge into the last";
    const Finger& down = recorder->seen[0].finger;
    EXPECT_EQ(recorder->seen[0].kind, "down");
    EXPECT_TRUE(down.isOverUi) << "went down on the button";
    EXPECT_TRUE(down.isDown);
    const Finger& move = recorder->seen[1].finger;
    EXPECT_EQ(recorder->seen[1].kind, "move");
    EXPECT_EQ(move.screenPosition, (Vec2{700, 600}));
    // Measured from the last delivered position, (540, 100), not from the merged move at (600,
    // 500): 700 - 540 = 160 and 600 - 100 = 500.
    EXPECT_EQ(move.screenDelta, (Vec2{160, 500}));
    EXPECT_FALSE(move.isOverUi);
    // Fixed by where the finger went down, while isOverUi follows where it is now.
    EXPECT_TRUE(move.startedOverUi);
    const Finger& up = recorder->seen[2].finger;
    EXPECT_EQ(recorder->seen[2].kind, "up");
    EXPECT_FALSE(up.isDown);
    EXPECT_FALSE(up.isOverUi);
    EXPECT_EQ(up.startScreenPosition, (Vec2{540, 100}));
    EXPECT_FALSE(input().finger().isDown);
}

TEST_F(Fingers, TheOverUiFlagFollowsTheUiAtTheMomentOfTheEventOrTheFeeder) {
    button->object().SetActive(false);
    input().QueueFingerDown({540, 100});
    input().QueueFingerUp({540, 100});
    button->object().SetActive(true);  // back before the frame: delivery decides, not queueing
    // Both forced flags contradict the position: (540, 100) lies on the button and (10, 10) lies
    // off it, so a hit test would give the opposite answers.
    input().QueueFingerDown({540, 100}, false);
    input().QueueFingerUp({10, 10}, true);
    Step();
    // Two whole taps queued in one frame arrive as four events in queue order; only consecutive
    // moves merge.
    ASSERT_EQ(recorder->seen.size(), 4u);
    EXPECT_TRUE(recorder->seen[0].finger.isOverUi);
    EXPECT_FALSE(recorder->seen[2].finger.isOverUi) << "forced by the feeder";
    EXPECT_TRUE(recorder->seen[3].finger.isOverUi) << "forced by the feeder";
}

TEST_F(Fingers, SubscriptionsDieWithTheirOwnerAndStopWhileDisabled) {
    SceneObject* owner = CreateObject("Owner");
    int ownedCalls = 0;
    input().fingerDown.Subscribe(owner, [&ownedCalls](const Finger&) { ++ownedCalls; });
    input().QueueFingerDown({10, 10});
    input().QueueFingerUp({10, 10});
    Step();
    Destroy(owner);
    recorder->object().SetActive(false);
    // A frame without events, so that the destroyed owner and the disabled recorder are both
    // settled before the second tap.
    Step();
    input().QueueFingerDown({10, 10});
    input().QueueFingerUp({10, 10});
    Step();
    EXPECT_EQ(ownedCalls, 1);
    EXPECT_EQ(recorder->seen.size(), 2u) << "the disabled recorder unsubscribed";
    // Zero also covers the recorder, whose own fingerDown subscription ended in OnDisable.
    EXPECT_EQ(input().fingerDown.Count(), 0u) << "the dead owner's callback is gone";
}

TEST_F(Fingers, ATapOnAButtonClicksItBeforeTheFingerUpSubscribers) {
    std::vector<std::string> order;
    button->AddListener(nullptr, [&] { order.push_back("click"); });
    input().fingerUp.Subscribe(nullptr, [&](const Finger&) { order.push_back("finger up"); });
    struct Row {
        const char* what;
        Vec2 down, up;
        bool interactable;
        bool clicks;
    };
    // A click needs the press and the release both on the button: (600, 120) is still inside
    // 390..690 x 50..150, while y = 300 is above it.
    const Row rows[] = {
        {"tap on the button", {540, 100}, {600, 120}, true, true},
        {"pressed on it, released off it", {540, 100}, {540, 300}, true, false},
        {"pressed off it, released on it", {540, 300}, {540, 100}, true, false},
        {"not interactable", {540, 100}, {540, 100}, false, false},
    };
    for (const Row& row : rows) {
        // The listeners stay registered for all rows, so the record has to start empty each time.
        order.clear();
        button->interactable = row.interactable;
        input().QueueFingerDown(row.down);
        Step();
        input().QueueFingerUp(row.up);
        Step();
        std::vector<std::string> expected{"finger up"};
        // Placing the click first makes the comparison check the order as well as the presence of
        // both calls.
        if (row.clicks) expected.insert(expected.begin(), "click");
        EXPECT_EQ(order, expected) << row.what;
    }
}

TEST_F(Fingers, PointerPressedAndReleasedLastOneFrame) {
    struct Frame {
        std::vector<char> queue;  // 'd' down, 'u' up
        // held is the state at the end of the frame, while the other two report what happened
        // during it. A tap within one frame therefore gives false, true, true.
        bool held, pressed, released;
    };
    // The rows are consecutive frames of one run, so each starts from the state the row before it
    // left; reordering them changes the expected values.
    const Frame frames[] = {
        {{'d'}, true, true, false}, {{}, true, false, false},      {{'d'}, true, false, false},  // second down ignored
        {{'u'}, false, false, true}, {{}, false, false, false},    {{'u'}, false, false, false},  // stray up ignored
        {{'d', 'u'}, false, true, true},                                                           // a tap in one frame
        {{}, false, false, false},
    };
    int n = 0;
    for (const Frame& f : frames) {
        for (char c : f.queue) {
            if (c == 'd') input().QueueFingerDown({200, 900});
            if (c == 'u') input().QueueFingerUp({250, 950});
        }
        Step();
        const PointerState& p = input().pointer();
        EXPECT_EQ(p.held, f.held) << "frame " << n;
        EXPECT_EQ(p.pressedThisFrame, f.pressed) << "frame " << n;
        EXPECT_EQ(p.releasedThisFrame, f.released) << "frame " << n;
        ++n;
    }
    EXPECT_EQ(input().pointer().position, (Vec2{250, 950}));
    EXPECT_EQ(recorder->seen.size(), 4u) << "two downs and two ups: the ignored ones raise nothing";
}

TEST_F(Fingers, KeysAreHeldPressedAndReleasedByNameInAnyCase) {
    input().QueueKeyDown("Escape");
    input().QueueKeyDown("F1");
    Step();
    EXPECT_TRUE(input().GetKeyDown("escape"));
    EXPECT_TRUE(input().GetKey("ESCAPE"));
    EXPECT_TRUE(input().GetKey("F1"));
    input().QueueKeyDown("Escape");  // a repeat is not a new press
    input().QueueKeyUp("F1");
    Step();
    EXPECT_FALSE(input().GetKeyDown("Escape"));
    EXPECT_TRUE(input().GetKey("Escape"));
    EXPECT_TRUE(input().GetKeyUp("F1"));
    EXPECT_FALSE(input().GetKey("F1"));
    // Nothing is queued here: the released flag has to clear by itself after one frame.
    Step();
    EXPECT_FALSE(input().GetKeyUp("F1"));
    EXPECT_FALSE(input().GetKey("Left"));
}

TEST_F(Fingers, KeyboardSteeringHoldsTheFingerWhileAnyOfWasdIsDown) {
    input().QueueKeyDown("W");
    Step();
    // W already holds the finger, so D changes only the stick's direction and raises no event.
    input().QueueKeyDown("D");
    input().QueueFingerDown({540, 100});  // the keyboard holds the finger: no second down
    Step();
    // W and D together give (1, 1), scaled to length one: 1 / sqrt(2) = 0.7071 on each axis.
    EXPECT_NEAR(input().KeyboardStick().x, 0.70710678f, 1e-6);
    EXPECT_NEAR(input().KeyboardStick().y, 0.70710678f, 1e-6);
    input().QueueKeyUp("W");
    // The touch does not own the finger, so its up is ignored while D is still held.
    input().QueueFingerUp({540, 100});
    Step();
    EXPECT_EQ(input().KeyboardStick(), (Vec2{1, 0}));
    EXPECT_TRUE(input().finger().isDown);
    input().QueueKeyUp("D");
    Step();

    // One down from W and one up from releasing D, the last steering key; neither the second key
    // nor the touch adds any.
    ASSERT_EQ(recorder->seen.size(), 2u);
    EXPECT_EQ(recorder->seen[0].kind, "down");
    EXPECT_TRUE(recorder->seen[0].finger.fromKeyboard);
    EXPECT_FALSE(recorder->seen[0].finger.isOverUi);
    EXPECT_EQ(recorder->seen[0].finger.screenPosition, (Vec2{540, 960})) << "the screen centre";
    EXPECT_EQ(recorder->seen[1].kind, "up");
    EXPECT_EQ(input().KeyboardStick(), (Vec2{0, 0}));

    // Switched off while no key is down, so the A press below starts with the finger free.
    input().keyboardSteering = false;
    input().QueueKeyDown("A");
    Step();
    EXPECT_EQ(recorder->seen.size(), 2u);
    EXPECT_EQ(input().KeyboardStick(), (Vec2{0, 0}));
    EXPECT_TRUE(input().GetKey("A")) << "the key itself still counts";
}
