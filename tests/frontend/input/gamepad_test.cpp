// Game controller events into the engine's input, fed as SDL delivers them (no device needed): the left stick
// steers like the WASD keys, past a radial dead zone; the buttons the game uses come as keys named by
// position; a pad that cannot be opened or a stranger's removal changes nothing; letting go releases all; and
// a pad plugged in while the game runs (SDL's virtual controller) is picked up and heard.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/util/log.h"
#include "frontend/input_mapper.h"
#include "support/world_fixture.h"

namespace {

// Feeds controller events to the mapper and watches what the world reports. The helpers only hand
// events over; a Step has to follow before fingers, keys or the joystick are looked at. The scene
// is loaded and stepped before the subscriptions, so nothing from loading is recorded, and each
// test gets its own mapper with no stick or button held.
class Gamepad : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        world->scenes().LoadScene("Fixture_Ui");
        world->scenes().ApplyPendingSwitch();
        Step();
        world->input().fingerDown.Subscribe(nullptr, [this](const engine::Finger& f) { downs.push_back(f); });
        world->input().fingerUp.Subscribe(nullptr, [this](const engine::Finger&) { ++ups; });
    }
    // The mapper acts on these events although no pad has been opened; the pad id is left at 0.
    void Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        Feed(e);
    }
    void Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        Feed(e);
    }
    // Handle must claim the event even when it changes nothing, such as the removal of an unknown
    // pad.
    void Feed(const SDL_Event& e) { EXPECT_TRUE(mapper.Handle(e, *world, surface)); }
    engine::Vec2 Stick() { return engine::FindObjectOfType<engine::Joystick>()->ScaledValue(); }

    frontend::InputMapper mapper;
    frontend::Surface surface{1080, 1920, 1};
    std::vector<engine::Finger> downs;
    int ups = 0;
};

}  // namespace

TEST(GamepadStick, RawAxesBecomeADeflectionPastARadialDeadZone) {
    // The length of the stick vector is measured against a dead zone of a quarter and then
    // rescaled: 16384 is about 0.5, and (0.5 - 0.25) / 0.75 is 1/3. In the corner, (1, -1) has
    // length 1.41 and is cut to 1, leaving 0.707 on each axis.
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
        EXPECT_NEAR(v.x, c.expected.x, 2e-4f) << c.x << ", " << c.y;
        EXPECT_NEAR(v.y, c.expected.y, 2e-4f) << c.x << ", " << c.y;
    }
}

TEST_F(Gamepad, TheLeftStickHoldsTheFingerWhileDeflectedAndSteersTheJoystick) {
    // 4000 of 32767 is about 0.12, under the quarter.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    Step();
    EXPECT_TRUE(downs.empty()) << "inside the dead zone";
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // An event carries one axis, so the mapper has to remember X: a zero Y must not lift the
    // finger.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Step();
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_TRUE(downs[0].fromKeyboard);
    EXPECT_FALSE(downs[0].isOverUi);
    EXPECT_NEAR(Stick().x, 1, 1e-4f);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the other stick is not the game's
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    Step();
    // X is still full, so this is the corner: about 0.71 on each axis.
    EXPECT_GT(Stick().y, 0.6f);
    EXPECT_EQ(downs.size(), 1u) << "still the same finger";
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Step();
    EXPECT_EQ(ups, 1) << "centred: the finger is lifted";
    EXPECT_EQ(Stick(), (engine::Vec2{0, 0}));

    Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    Step();
    // The stick is still deflected and no centring event comes, so the finger is lifted by
    // ReleaseAll alone.
    mapper.ReleaseAll(*world);
    Step();
    EXPECT_EQ(ups, 2) << "a lost window lets go of the stick";
}

TEST_F(Gamepad, ButtonsComeAsKeysByPositionAndOnlyTheOnesTheGameUses) {
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Button(SDL_CONTROLLER_BUTTON_START, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Step();
    engine::Input& in = world->input();
    EXPECT_TRUE(in.GetKeyDown(engine::Keys::kGamepadEast));
    EXPECT_TRUE(in.GetKeyDown(engine::Keys::kGamepadStart));
    // B goes up only after a Step has shown it down, so press and release fall in separate steps.
    Button(SDL_CONTROLLER_BUTTON_B, false);
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Step();
    EXPECT_TRUE(in.GetKeyUp(engine::Keys::kGamepadEast));
    EXPECT_TRUE(in.GetKey(engine::Keys::kGamepadLeftShoulder));
    EXPECT_TRUE(in.GetKey(engine::Keys::kGamepadRightShoulder));
    // Start and the right shoulder got no button-up event; this call is what lets them go.
    mapper.ReleaseAll(*world);
    Step();
    EXPECT_FALSE(in.GetKey(engine::Keys::kGamepadStart));
    EXPECT_FALSE(in.GetKey(engine::Keys::kGamepadRightShoulder));
    EXPECT_TRUE(downs.empty()) << "buttons never touch the finger";
}

TEST_F(Gamepad, APadThatCannotBeOpenedOrAStrangersRemovalChangesNothing) {
    engine::LogCapture log;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device, which is a device index; for a removed one, further down, it is an
    // instance id.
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

TEST_F(Gamepad, APadPluggedInWhileTheGameRunsIsPickedUp) {
    ASSERT_TRUE(mapper.gamepad().Start()) << SDL_GetError();
    // Handle's result is ignored here, unlike in Feed: the queue can also hold events that are not
    // input.
    auto pump = [this] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) mapper.Handle(e, *world, surface);
    };
    pump();
    // Pads really attached to the machine are counted first, so the checks compare with this
    // number and not with 0.
    const int before = mapper.gamepad().connected();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(mapper.gamepad().connected(), before + 1);

    // SDL finds only opened joysticks by instance id, so a non-null result shows that the mapper
    // opened the pad.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    // The virtual button's new state is applied, and its event queued, only by this update.
    SDL_JoystickUpdate();
    pump();
    Step();
    EXPECT_TRUE(world->input().GetKeyDown(engine::Keys::kGamepadEast));

    // B is still pressed when the pad goes.
    SDL_JoystickDetachVirtual(index);
    pump();
    Step();
    EXPECT_EQ(mapper.gamepad().connected(), before);
    EXPECT_FALSE(world->input().GetKey(engine::Keys::kGamepadEast)) << "unplugged: let go";
}
