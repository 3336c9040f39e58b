// SDL events into the engine's input, as the window delivers them: the mouse and the first touch are the
// finger (y flipped, points scaled to pixels), touch-made mouse events do not count twice, keys go by their
// US-layout position, and F1 calls the game's debug hook. Game controllers, fed as SDL delivers them (no
// device needed): the left stick steers like the WASD keys past a radial dead zone, the buttons the game uses
// come as keys named by position, a pad that cannot be opened or a stranger's removal changes nothing, letting
// go releases all, and a pad plugged in while the game runs (SDL's virtual controller) is picked up.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/util/log.h"
#include "engine/ui/ui_probe.h"
#include "frontend/input_mapper.h"
#include "support/world_fixture.h"

ENGINE_REGISTER(test::UiProbe, "UiProbe");

namespace {

// The mapper reaches OpenDebugPanel by its registered name, not through this type; the counter
// shows how often each instance was called.
class DebugPanel : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<DebugPanel>& c) { c.Method("OpenDebugPanel", &DebugPanel::OpenDebugPanel); }
    void OpenDebugPanel() { ++opened; }
    int opened = 0;
};
ENGINE_REGISTER(DebugPanel, "InputTestDebugPanel");

// Feeds made-up SDL events to the mapper and records the world's finger events in one list, so
// tests can check their order as well as their number. The scene is loaded, switched to and
// stepped before the subscriptions are made, so nothing from loading is recorded. Handling an
// event updates pressedButton and runs the debug hook at once, but finger events, keys and the
// joystick are looked at after a Step.
class InputMapperTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        world->scenes().LoadScene("Fixture_Ui");
        world->scenes().ApplyPendingSwitch();
        Step();
        engine::Input& in = world->input();
        in.fingerDown.Subscribe(nullptr, [this](const engine::Finger& f) { events.push_back({'d', f}); });
        in.fingerMove.Subscribe(nullptr, [this](const engine::Finger& f) { events.push_back({'m', f}); });
        in.fingerUp.Subscribe(nullptr, [this](const engine::Finger& f) { events.push_back({'u', f}); });
    }

    /// Window points: the window is 540 x 960 points shown at 1080 x 1920 pixels (a high-density screen).
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union whose motion and button members overlap, so only the one that
        // matches the type is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        Feed(e);
    }
    // Touch positions are fractions of the window with y down, so the point scale plays no part: y
    // 0.25 becomes (1 - 0.25) * 1920 = 1440 pixels from the bottom.
    void Touch(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        Feed(e);
    }
    // Scancode and keycode are passed separately, so a test can press a key whose place and letter
    // differ.
    void Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        Feed(e);
    }
    void Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        Feed(e);
    }
    void PadButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        Feed(e);
    }
    // For input events only, as it expects Handle to claim them; the window event further down
    // goes to Handle directly.
    void Feed(const SDL_Event& e) { EXPECT_TRUE(mapper.Handle(e, *world, surface)); }
    engine::Vec2 Stick() { return engine::FindObjectOfType<engine::Joystick>()->ScaledValue(); }
    // Needed because the list also holds the moves that a turning stick adds.
    size_t Count(char kind) const {
        return std::count_if(events.begin(), events.end(), [kind](const Seen& s) { return s.kind == kind; });
    }
    test::UiProbe& Receiver() { return *world->graph().FindByPath("/Receiver", nullptr)->GetComponent<test::UiProbe>(); }

    // The finger is stored by value, as it was when the event was raised, so later changes do not
    // alter it.
    struct Seen {
        char kind;
        engine::Finger finger;
    };
    frontend::InputMapper mapper;
    // Width and height in pixels, then pixels per point: with 2, the point (270, 810) from the top
    // is the pixel (540, 1920 - 1620 = 300) from the bottom.
    frontend::Surface surface{1080, 1920, 2};
    std::vector<Seen> events;
};

TEST_F(InputMapperTest, TheMouseButtonIsTheFingerAndClicksTheButtonUnderIt) {
    // The Play button's middle is at (540, 300) pixels from the bottom: (270, 810) points from the top.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 810);
    const engine::Button* play = world->graph().FindByPath("/Hud/View/Play", nullptr)->GetComponent<engine::Button>();
    // Read before the Step: the mapper sets the pressed button while it handles the event.
    EXPECT_EQ(mapper.pressedButton(), play) << "held: drawn pressed";
    Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 'd');
    EXPECT_EQ(events[0].finger.screenPosition, (engine::Vec2{540, 300}));
    EXPECT_TRUE(events[0].finger.isOverUi);
    Mouse(SDL_MOUSEBUTTONUP, 270, 810);
    EXPECT_EQ(mapper.pressedButton(), nullptr);
    Step();
    EXPECT_EQ(Receiver().calls.size(), 3u) << "the tap clicked Play and ran its three bindings";

    // Other buttons and a touch-made mouse press change nothing.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    Feed(right);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);
    Step();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(InputMapperTest, ADragOutsideTheUiMovesTheFloatingJoystick) {
    auto* stick = engine::FindObjectOfType<engine::Joystick>();
    ASSERT_NE(stick, nullptr);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the screen's middle
    Mouse(SDL_MOUSEMOTION, 280, 480);
    // Both moves are fed before one Step, and the joystick shows the last position: (590 - 540) /
    // 100 = 0.5.
    Mouse(SDL_MOUSEMOTION, 295, 480);  // 25 points = 50 pixels right: half the 100-pixel radius
    Step();
    EXPECT_TRUE(stick->dragging());
    EXPECT_NEAR(stick->ScaledValue().x, 0.5f, 1e-4f);
    EXPECT_NEAR(stick->ScaledValue().y, 0, 1e-4f);
    ASSERT_EQ(events.size(), 2u) << "down, then the two moves merged into one";
    EXPECT_FALSE(events[0].finger.isOverUi);
    // The finger is now 50 points, or 100 pixels, above its start, and still 50 pixels to the
    // right.
    Mouse(SDL_MOUSEMOTION, 295, 430);  // up the screen is down the window
    Step();
    EXPECT_GT(stick->ScaledValue().y, 0.5f);
    // The mouse button is still down and no button-up event is fed.
    mapper.ReleaseAll(*world);
    Step();
    EXPECT_FALSE(stick->dragging()) << "a lost window lifts the finger";
    EXPECT_EQ(events.back().kind, 'u');
}

TEST_F(InputMapperTest, TheFirstTouchIsTheFingerAndOthersAreIgnored) {
    // Of the six events before the Step, only the down and the move of finger 7 may count. Lifting
    // finger 8 must not end the touch, or an up would be recorded as well.
    Touch(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);  // SDL's copy of the same touch
    Touch(SDL_FINGERDOWN, 8, 0.1f, 0.1f);                       // a second finger
    Touch(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    Touch(SDL_FINGERMOTION, 7, 0.75f, 0.25f);
    Touch(SDL_FINGERUP, 8, 0.2f, 0.2f);
    Step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].finger.screenPosition, (engine::Vec2{540, 1440})) << "a quarter down is 3/4 up";
    EXPECT_EQ(events[1].kind, 'm');
    EXPECT_EQ(events[1].finger.screenPosition, (engine::Vec2{810, 1440}));
    Touch(SDL_FINGERUP, 7, 0.75f, 0.25f);
    Step();
    EXPECT_EQ(events.back().kind, 'u');
    EXPECT_FALSE(world->input().finger().isDown);
}

TEST_F(InputMapperTest, KeysGoByPositionSteerWithWasdAndF1OpensTheDebugPanel) {
    // An AZERTY keyboard sends 'z' from the key where QWERTY has W: steering goes by the key's place.
    Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z);
    // A held key repeats; the repeat must not bring the finger down again, hence the single event
    // below.
    Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z, /*repeat=*/true);
    Step();
    EXPECT_TRUE(world->input().GetKey("W"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].finger.fromKeyboard);
    EXPECT_FALSE(events[0].finger.isOverUi);
    EXPECT_EQ(world->input().KeyboardStick(), (engine::Vec2{0, 1}));
    Key(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z);
    // Pressed in the same step as the release of W, to show that a key that does not steer still
    // arrives.
    Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Step();
    EXPECT_EQ(events.back().kind, 'u') << "releasing every steering key lifts the finger";
    EXPECT_TRUE(world->input().GetKeyDown("Escape")) << "the game's back key";

    {
        // No panel exists yet, so F1 finds nothing to call and says so in the log.
        engine::LogCapture log;
        Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
        EXPECT_TRUE(log.Has(engine::LogLevel::Info, "no component registers OpenDebugPanel"));
    }
    engine::SceneObject* panel = engine::CreateObject("DebugMode");
    auto* debug = panel->AddComponent<DebugPanel>();
    auto* off = engine::CreateObject("Off")->AddComponent<DebugPanel>();
    // Same type and method as the first panel, so only its disabled state can keep it from being
    // called.
    off->SetEnabled(false);
    // Lets go first, so that the next F1 is a new press. The count ends at 1 because the earlier
    // press came before the panel existed.
    Key(SDL_KEYUP, SDL_SCANCODE_F1, SDLK_F1);
    Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
    EXPECT_EQ(debug->opened, 1);
    EXPECT_EQ(off->opened, 0) << "a disabled panel is not asked";
    Step();
    EXPECT_TRUE(world->input().GetKeyDown("F1")) << "the key reaches the game too";

    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(mapper.Handle(window, *world, surface)) << "not input";
}

TEST(GamepadStick, RawAxesBecomeADeflectionPastARadialDeadZone) {
    // Raw axes are judged by their combined length: 8000 / 32767 is about 0.24, inside the dead
    // zone of 0.25, and gives zero. What lies beyond is stretched over 0 to 1, so half way gives
    // (0.5 - 0.25) / (1 - 0.25) = 1/3. Y changes sign, and -32768 still gives no more than 1.
    struct Case {
        int x, y;
        engine::Vec2 expected;
    } cases[] = {
        {0, 0, {0, 0}},
        {8000, 0, {0, 0}},              // under a quarter: nothing
        {32767, 0, {1, 0}},             // full right
        {0, -32768, {0, 1}},            // stick up is up the screen
        {0, 32767, {0, -1}},
        {16384, 0, {1.0f / 3, 0}},      // half way: a third past the dead zone's edge
        {32767, 32767, {0.70710678f, -0.70710678f}},  // a corner is no more than full
    };
    for (const Case& c : cases) {
        engine::Vec2 v = frontend::GamepadMapper::StickValue(c.x, c.y);
        // The tolerance leaves room for 16384 not being exactly half of 32767.
        EXPECT_NEAR(v.x, c.expected.x, 2e-4f) << c.x << ", " << c.y;
        EXPECT_NEAR(v.y, c.expected.y, 2e-4f) << c.x << ", " << c.y;
    }
}

TEST_F(InputMapperTest, GamepadTheLeftStickHoldsTheFingerWhileDeflectedAndSteersTheJoystick) {
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    Step();
    EXPECT_EQ(Count('d'), 0u) << "inside the dead zone";
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Step();
    ASSERT_EQ(Count('d'), 1u);
    // The stick's finger carries the same flag as the one brought down by W.
    EXPECT_TRUE(events.back().finger.fromKeyboard);
    EXPECT_FALSE(events.back().finger.isOverUi);
    EXPECT_NEAR(Stick().x, 1, 1e-4f);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the other stick is not the game's
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    Step();
    // Full right and full up together are cut to length 1, about 0.71 on each axis.
    EXPECT_GT(Stick().y, 0.6f);
    EXPECT_EQ(Count('d'), 1u) << "still the same finger";
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // With X centred alone, Y would still hold the stick out; the finger goes up once both are 0.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Step();
    EXPECT_EQ(Count('u'), 1u) << "centred: the finger is lifted";
    EXPECT_EQ(Stick(), (engine::Vec2{0, 0}));

    Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    Step();
    // The stick is still deflected when this comes. A second up shows that the finger had come
    // down again after the first.
    mapper.ReleaseAll(*world);
    Step();
    EXPECT_EQ(Count('u'), 2u) << "a lost window lets go of the stick";
}

TEST_F(InputMapperTest, GamepadButtonsComeAsKeysByPositionAndOnlyTheOnesTheGameUses) {
    PadButton(SDL_CONTROLLER_BUTTON_B, true);
    PadButton(SDL_CONTROLLER_BUTTON_START, true);
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Step();
    engine::Input& in = world->input();
    EXPECT_TRUE(in.GetKeyDown(engine::Keys::kGamepadEast));
    EXPECT_TRUE(in.GetKeyDown(engine::Keys::kGamepadStart));
    PadButton(SDL_CONTROLLER_BUTTON_B, false);
    PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Step();
    EXPECT_TRUE(in.GetKeyUp(engine::Keys::kGamepadEast));
    EXPECT_TRUE(in.GetKey(engine::Keys::kGamepadLeftShoulder));
    EXPECT_TRUE(in.GetKey(engine::Keys::kGamepadRightShoulder));
    // Start and both shoulders are still held, with no button-up event to follow.
    mapper.ReleaseAll(*world);
    Step();
    EXPECT_FALSE(in.GetKey(engine::Keys::kGamepadStart));
    EXPECT_FALSE(in.GetKey(engine::Keys::kGamepadRightShoulder));
    EXPECT_TRUE(events.empty()) << "buttons never touch the finger";
}

TEST_F(InputMapperTest, GamepadAPadThatCannotBeOpenedOrAStrangersRemovalChangesNothing) {
    engine::LogCapture log;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // An index into SDL's device list, while the removal below names an instance id. The mapper
    // never opened pad 7 and has to ignore its removal without logging an error.
    added.cdevice.which = 99;
    Feed(added);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Gamepad 99 cannot be opened"));
    EXPECT_EQ(mapper.gamepad().connected(), 0);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    Feed(removed);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(InputMapperTest, GamepadAPadPluggedInWhileTheGameRunsIsPickedUp) {
    ASSERT_TRUE(mapper.gamepad().Start()) << SDL_GetError();
    // Delivers SDL's own queue instead of made-up events. It can hold events that are not input,
    // so Handle's result is not checked.
    auto pump = [this] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) mapper.Handle(e, *world, surface);
    };
    // Pads already plugged into the machine are taken in now, so the later checks look for exactly
    // one more and then one less.
    pump();
    const int before = mapper.gamepad().connected();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(mapper.gamepad().connected(), before + 1);

    // Attaching returns a device index, which is turned into an instance id here. SDL looks that
    // up among opened joysticks only, so a non-null result means the mapper has opened the pad.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    // The button state is only stored here; the update applies it and queues the event that pump
    // then delivers.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    SDL_JoystickUpdate();
    pump();
    Step();
    EXPECT_TRUE(world->input().GetKeyDown(engine::Keys::kGamepadEast));

    // The test never releases B, so the key has to end with the pad.
    SDL_JoystickDetachVirtual(index);
    pump();
    Step();
    EXPECT_EQ(mapper.gamepad().connected(), before);
    EXPECT_FALSE(world->input().GetKey(engine::Keys::kGamepadEast)) << "unplugged: let go";
}

}  // namespace
