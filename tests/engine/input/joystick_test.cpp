/*
 * Checks the on-screen joystick from finger events to the value game code reads. The fixture loads
 * a scene holding the stick and a Play button, and Drag and Release queue finger events and step a
 * frame to deliver them. ScaledValue is compared with the drag divided by the radius, then with
 * the other sources, direct values and keyboard steering. The last test links the stick to a
 * component that moves in the fixed step, which fixes the order of physics and input within a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_probe.h"
#include "support/world_fixture.h"

using namespace engine;

ENGINE_REGISTER(test::UiProbe, "UiProbe");

namespace {

// Moves its object by the stick in the physics step, as the officer's controller does.
class StickMover : public Component {
public:
    static void Reflect(ClassBuilder<StickMover>& c) { c.Field("stick", &StickMover::stick); }
    void OnFixedStep() override {
        Vec2 v = stick->ScaledValue();
        // The stick's y becomes movement along z. 0.02 is the length of a fixed step in seconds,
        // so full deflection moves 5 * 0.02 = 0.1 units per step.
        transform().Translate(Vec3{v.x, 0, v.y} * (speed * 0.02f));
    }
    Ref<Joystick> stick;
    float speed = 5;
};
ENGINE_REGISTER(StickMover, "StickMover");

class Joysticks : public test::WorldTest {
protected:
    // Fixture_Ui: a joystick of radius 100 under a 1080 x 1920 reference canvas; the Play button covers
    // 340..740 x 225..375.
    void SetUp() override {
        WorldTest::SetUp();
        world->scenes().LoadScene("Fixture_Ui");
        Step();
        stick = world->graph().FindByPath("/Hud/View/Stick", nullptr)->GetComponent<Joystick>();
        ASSERT_NE(stick, nullptr);
    }
    void Drag(Vec2 from, Vec2 to) {
        world->input().QueueFingerDown(from);
        // Down and move are delivered in the same frame, so the stick has its origin and its
        // deflection after one Step.
        world->input().QueueFingerMove(to);
        Step();
    }
    void Release(Vec2 at) {
        world->input().QueueFingerUp(at);
        Step();
    }
    Joystick* stick = nullptr;
};

void ExpectVec(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
}

}  // namespace

TEST_F(Joysticks, ScaledValueIsTheDragOverTheRadiusAtMostOneAndZeroWhenReleased) {
    EXPECT_FLOAT_EQ(stick->radius, 100) << "from the scene data";
    struct Row {
        const char* what;
        Vec2 drag;
        Vec2 value;
    };
    // Past the radius only the direction survives: (300, 400) is 500 long, five times the radius,
    // and is cut to length one as (0.6, 0.8).
    const Row rows[] = {
        {"half way right", {50, 0}, {0.5f, 0}},
        {"exactly the radius down", {0, -100}, {0, -1}},
        {"inside, diagonal", {30, 40}, {0.3f, 0.4f}},
        {"beyond the radius", {300, 400}, {0.6f, 0.8f}},
        {"far left", {-1000, 0}, {-1, 0}},
    };
    // Well above the Play button, because a drag that starts on UI does not move the stick.
    const Vec2 origin{300, 800};
    for (const Row& row : rows) {
        Drag(origin, origin + row.drag);
        ExpectVec(stick->ScaledValue(), row.value, row.what);
        EXPECT_LE(stick->ScaledValue().Magnitude(), 1 + 1e-6f) << row.what;
        Release(origin + row.drag);
        ExpectVec(stick->ScaledValue(), {0, 0}, std::string(row.what) + ", released");
    }
}

TEST_F(Joysticks, TheRadiusScalesWithTheCanvas) {
    Screen::SetSize(540, 960);  // scale 0.5: the radius is 50 pixels
    Drag({100, 400}, {125, 400});
    ExpectVec(stick->ScaledValue(), {0.5f, 0}, "25 of 50 pixels");
}

TEST_F(Joysticks, AppearsWhereTheFingerGoesDownButNotOverUi) {
    SceneObject* base = world->graph().FindByPath("/Hud/View/Stick/Base", nullptr);
    SceneObject* knob = world->graph().FindByPath("/Hud/View/Stick/Base/Knob", nullptr);
    EXPECT_FALSE(base->activeSelf()) << "hidden until a finger goes down";

    // Starts inside the button's 340..740 x 225..375, so the whole drag is ignored.
    Drag({540, 300}, {640, 300});
    EXPECT_FALSE(stick->dragging()) << "went down on the Play button";
    ExpectVec(stick->ScaledValue(), {0, 0}, "over UI");
    Release({640, 300});

    // The finger moves 300 up but the knob may go only 100 from the base: 700 + 100 = 800.
    Drag({200, 700}, {200, 1000});
    EXPECT_TRUE(stick->dragging());
    EXPECT_TRUE(base->activeSelf());
    EXPECT_EQ(base->transform().position(), (Vec3{200, 700, 0}));
    Vec3 k = knob->transform().position();
    EXPECT_NEAR(k.x, 200, 1e-3);
    EXPECT_NEAR(k.y, 800, 1e-3) << "the knob stays inside the radius";
    Release({200, 1000});
    EXPECT_FALSE(base->activeSelf());
}

TEST_F(Joysticks, DirectValuesAndKeyboardSteeringWhenNoFingerDrags) {
    // Length 5, so it is scaled down to (0.6, 0.8).
    stick->SetDirectValue({3, 4});
    ExpectVec(stick->ScaledValue(), {0.6f, 0.8f}, "set directly, clamped");
    Drag({200, 700}, {150, 700});
    ExpectVec(stick->ScaledValue(), {-0.5f, 0}, "a drag wins");
    Release({150, 700});
    ExpectVec(stick->ScaledValue(), {0.6f, 0.8f}, "the direct value again");

    // The direct value is still set here, so reading (0, -1) shows that the keyboard takes
    // precedence over it.
    world->input().QueueKeyDown("S");
    Step();
    ExpectVec(stick->ScaledValue(), {0, -1}, "keyboard steering");
    world->input().QueueKeyUp("S");
    Step();
    stick->SetDirectValue({});
    ExpectVec(stick->ScaledValue(), {0, 0}, "cleared");

    // Disabling and enabling must leave the stick able to receive finger events again.
    stick->SetEnabled(false);
    stick->SetEnabled(true);
    Drag({200, 700}, {250, 700});
    ExpectVec(stick->ScaledValue(), {0.5f, 0}, "re-enabled, subscribed again");
}

TEST_F(Joysticks, ThePhysicsStepMovesByWhatTheLastInputStepDelivered) {
    auto* mover = CreateObject("Officer")->AddComponent<StickMover>();
    mover->stick = stick;
    Drag({200, 700}, {300, 700});  // delivered after this frame's physics steps
    EXPECT_NEAR(mover->transform().position().x, 0, 1e-6);
    // 15 steps * 5 units/s * 0.02 s = 1.5 units.
    Step(15, 0.02);  // 15 fixed steps at full deflection, 5 units/s
    EXPECT_NEAR(mover->transform().position().x, 1.5f, 1e-4);
    Release({300, 700});
    // Read after the release frame, whose physics steps run before the release is delivered and
    // could still move the object.
    float x = mover->transform().position().x;
    Step(10, 0.02);
    EXPECT_NEAR(mover->transform().position().x, x, 1e-4) << "released, the stick reads zero";
}
