// The automation's input commands in-process: they queue what the front end would, so fingers, taps, keys
// and the joystick take effect at the next frame's input delivery, and the hit test answers as a finger's
// over-UI flag does. Headless the screen is the 1080 x 1920 reference.
#include <gtest/gtest.h>

#include <limits>

#include "app/automation.h"
#include "app/runner.h"
#include "engine/world/api.h"
#include "engine/data/json.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/util/log.h"

using engine::Value;

namespace {

// Fixture shared by the tests below: each test gets its own runner with the scene loaded, an
// automation bound to that runner and one joystick. The tests send JSON lines through HandleLine,
// run a frame with the step command, then read the effect from get_input or straight from the
// stick. The runner is declared before the automation because the automation is constructed from
// it.
class InputCommands : public ::testing::Test {
protected:
    InputCommands() : runner({IP_TEST_FIXTURES, "", app::kDefaultFrameTime, 1}), automation(runner) {
        std::string error;
        EXPECT_TRUE(runner.LoadScene("Fixture_Render", error)) << error;
        stick = engine::CreateObject("Stick")->AddComponent<engine::Joystick>();
        // A radius of 100 makes the expected values easy to work out: a drag of 50 pixels gives
        // 0.5.
        stick->radius = 100;
        // One frame runs with the new stick in place before the test body sends its first command.
        runner.Step(1);
    }
    // Sends one line and parses the answer without judging it, so tests of refused commands use
    // this one. Use Ok where the command has to succeed.
    Value Reply(const std::string& line) {
        Value reply;
        EXPECT_TRUE(engine::ParseJson(automation.HandleLine(line), reply));
        return reply;
    }
    // Also requires "ok" to be true. The check is not fatal: the reply is returned after a failure
    // too, and the log shows the command beside its answer.
    Value Ok(const std::string& line) {
        Value r = Reply(line);
        EXPECT_TRUE(r.Get("ok").AsBool()) << line << " -> " << engine::ToJson(r);
        return r;
    }
    Value Finger() { return Ok(R"({"cmd": "get_input"})").Get("finger"); }

    app::Runner runner;
    app::Automation automation;
    engine::Joystick* stick = nullptr;
};

TEST_F(InputCommands, FingersDragTheStickAndTapsClickButtons) {
    Ok(R"({"cmd": "finger_down", "x": 540, "y": 960})");
    EXPECT_FALSE(Finger().Get("down").AsBool()) << "queued until the next frame";
    Ok(R"({"cmd": "step"})");
    EXPECT_TRUE(Finger().Get("down").AsBool());
    EXPECT_FALSE(Finger().Get("overUi").AsBool());
    // 50 pixels right of the press at 540, so 50 / 100 gives 0.5 on x.
    Ok(R"({"cmd": "finger_move", "x": 590, "y": 960})");
    Ok(R"({"cmd": "step"})");
    Value sticks = Ok(R"({"cmd": "get_input"})").Get("joysticks");
    // Fatal on a wrong count, because the next lines index element 0.
    ASSERT_EQ(sticks.Size(), 1u);
    EXPECT_NEAR(sticks[0].Get("value")[0].AsDouble(), 0.5, 1e-5);
    EXPECT_TRUE(sticks[0].Get("dragging").AsBool());
    Ok(R"({"cmd": "finger_up", "x": 590, "y": 960})");
    Ok(R"({"cmd": "step"})");
    EXPECT_FALSE(stick->dragging());

    int clicks = 0;
    auto* play = engine::FindObject("Play")->GetComponent<engine::Button>();
    play->AddListener(nullptr, [&] { ++clicks; });
    Value hit = Ok(R"({"cmd": "hit_test", "x": 540, "y": 260})");
    EXPECT_TRUE(hit.Get("overUi").AsBool());
    EXPECT_EQ(hit.Get("element"), Value("/Hud/Play"));
    EXPECT_EQ(hit.Get("button"), Value("/Hud/Play"));
    // One step is enough for the whole tap: the click has been counted by the end of that frame.
    Ok(R"({"cmd": "tap", "x": 540, "y": 260})");
    Ok(R"({"cmd": "step"})");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Finger().Get("startedOverUi").AsBool());
    // A finger forced over UI (a scripted press on an image the scene lacks) does not move the stick.
    Ok(R"({"cmd": "finger_down", "x": 100, "y": 1500, "overUi": true})");
    Ok(R"({"cmd": "step"})");
    EXPECT_TRUE(Finger().Get("overUi").AsBool());
    EXPECT_FALSE(stick->dragging());
    // The same point without the override hits nothing, so the overUi seen above came from the
    // command's flag and not from the scene.
    Value miss = Ok(R"({"cmd": "hit_test", "x": 100, "y": 1500})");
    EXPECT_FALSE(miss.Get("overUi").AsBool());
    EXPECT_TRUE(miss.Get("button").IsNull());
}

TEST_F(InputCommands, KeysSteerAndTheStickCanBeSetDirectly) {
    // The key is pressed as "D" and released as "d", so the pair also shows that letter case does
    // not matter in key names.
    Ok(R"({"cmd": "key_down", "key": "D"})");
    Ok(R"({"cmd": "step"})");
    Value input = Ok(R"({"cmd": "get_input"})");
    EXPECT_EQ(input.Get("keyboardStick"), (Value(Value::Array{1.0f, 0.0f})));
    EXPECT_TRUE(input.Get("finger").Get("fromKeyboard").AsBool());
    Ok(R"({"cmd": "key_up", "key": "d"})");
    Ok(R"({"cmd": "step"})");
    EXPECT_FALSE(Finger().Get("down").AsBool());

    // With no path the command finds the scene's stick and names it in the reply. (0.6, 0.8) has
    // length 1, so clamping leaves it alone, and no step is needed before the value can be read.
    Value set = Ok(R"({"cmd": "set_joystick", "x": 0.6, "y": 0.8})");
    EXPECT_EQ(set.Get("path"), Value("/Stick"));
    EXPECT_NEAR(stick->ScaledValue().y, 0.8f, 1e-6f);
    Ok(R"({"cmd": "set_joystick", "path": "/Stick", "x": 3, "y": 0})");
    EXPECT_NEAR(stick->ScaledValue().x, 1, 1e-6f) << "clamped to length 1";
    // A path that does not lead to a joystick gives a failed reply.
    EXPECT_FALSE(Reply(R"({"cmd": "set_joystick", "path": "/Crate", "x": 0, "y": 0})").Get("ok").AsBool());
    EXPECT_EQ(Reply(R"({"cmd": "finger_down", "x": 1})").Get("ok"), Value(false)) << "y is missing";
    EXPECT_EQ(Reply(R"({"cmd": "key_down"})").Get("ok"), Value(false));
}

TEST_F(InputCommands, HugeOrNonFiniteInputIsRefusedAndNeverReachesTheStick) {
    // A known value that is not zero, so that a refused command which still changed the stick
    // would show up in the check after the loop.
    Ok(R"({"cmd": "set_joystick", "x": 0.6, "y": 0.8})");
    // Each line has one coordinate out of range. For set_joystick, 1e308 and -1e39 fit a double
    // but not a float, whose largest value is about 3.4e38. For screen positions the limit lies
    // lower: 2e6 is refused here, while 1e6 is accepted further down.
    for (const char* line : {R"({"cmd": "set_joystick", "x": 1e308, "y": 0})",
                             R"({"cmd": "set_joystick", "x": 0, "y": -1e39})",
                             R"({"cmd": "finger_down", "x": 1e308, "y": 0})",
                             R"({"cmd": "finger_move", "x": 0, "y": 2e6})",
                             R"({"cmd": "finger_up", "x": -1e30, "y": 0})",
                             R"({"cmd": "tap", "x": 1e7, "y": 5})",
                             R"({"cmd": "hit_test", "x": 1e300, "y": 5})"}) {
        Value r = Reply(line);
        EXPECT_FALSE(r.Get("ok").AsBool()) << line;
        EXPECT_NE(r.Get("error").AsString().find("expected a number"), std::string::npos) << line;
    }
    // Finger commands wait for a frame, so without this step a finger queued by mistake would go
    // unnoticed.
    Ok(R"({"cmd": "step"})");
    EXPECT_NEAR(stick->ScaledValue().y, 0.8f, 1e-6f) << "the stick keeps its value";
    EXPECT_FALSE(Finger().Get("down").AsBool());

    // The largest accepted values still give a direction of length 1, never NaN.
    Ok(R"({"cmd": "set_joystick", "x": 3e38, "y": 3e38})");
    EXPECT_NEAR(stick->ScaledValue().x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(stick->ScaledValue().y, 0.70710677f, 1e-6f);
    // Back to zero, so the length of 1 checked below has to come from the drag.
    Ok(R"({"cmd": "set_joystick", "x": 0, "y": 0})");
    Ok(R"({"cmd": "finger_down", "x": -1e6, "y": -1e6})");
    Ok(R"({"cmd": "step"})");
    // The finger travels 2e6 on both axes, far beyond the radius of 100, and the value is still
    // held at length 1.
    Ok(R"({"cmd": "finger_move", "x": 1e6, "y": 1e6})");
    Ok(R"({"cmd": "step"})");
    EXPECT_TRUE(stick->dragging());
    EXPECT_NEAR(stick->ScaledValue().Magnitude(), 1, 1e-5f);

    // In code, the engine refuses the same.
    engine::LogCapture logs;
    EXPECT_FALSE(stick->SetDirectValue({std::numeric_limits<float>::quiet_NaN(), 0}));
    runner.world().input().QueueFingerMove({std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "refused"), 1);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "dropped"), 1);
}

}  // namespace
