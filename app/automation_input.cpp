// Automation commands that feed input the way the front end does: fingers, keys, the joystick, and the UI
// hit test that decides over-UI. Positions are screen pixels with the origin at the bottom-left, as
// engine::Screen reports the size (1080 x 1920 headless, the window's drawable size with a window).
#include "app/automation.h"
#include "app/runner.h"
#include "engine/world/api.h"
#include "engine/world/world.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

using engine::Value;

/// A screen point within the input's limit.
engine::Vec2 Point(const Request& req) {
    // The limit is the same on both sides of zero, so points off the screen are accepted as long
    // as they stay within it.
    constexpr float kMax = engine::Input::kMaxScreenCoordinate;
    return {req.Float("x", {-kMax, kMax}), req.Float("y", {-kMax, kMax})};
}

// Three outcomes: true, false, or nothing when the key is absent. The last is passed on as
// nullopt, so that a missing key is not taken as a claim that the finger is off the UI.
std::optional<bool> OverUi(const Request& req) {
    return req.Has("overUi") ? std::optional<bool>(req.Bool("overUi")) : std::nullopt;
}

Value PathOf(const engine::SceneObject* o) { return o ? Value(o->Path()) : Value(); }

Value Vector(engine::Vec2 v) { return Value::Array{v.x, v.y}; }

/// The reply to queued input: the frame whose input delivery will take it.
Value Queued(engine::World& world) {
    // At frame count 41 the reply says 42: the input waits for the next frame, and a client has to
    // let that frame run before it looks for the effect.
    return Value::Object{{"queued", true}, {"frame", world.time().frameCount + 1}};
}

// An addressed object must carry the Joystick itself. There is no fallback to the scene search in
// that case, so a wrong path gives an error instead of moving some other stick.
engine::Joystick& JoystickOf(const Request& req) {
    if (req.Has("path") || req.Has("handle")) {
        if (auto* j = req.Object().GetComponent<engine::Joystick>()) return *j;
        throw CommandError("no Joystick on that object");
    }
    if (auto* j = engine::FindObjectOfType<engine::Joystick>()) return *j;
    throw CommandError("no active Joystick in the scene");
}

// Reads the present state without applying what is queued. Joystick values are the scaled ones, so
// they compare directly with the reply of "set_joystick".
Value InputState(engine::World& world) {
    const engine::Input& in = world.input();
    const engine::Finger& f = in.finger();
    const engine::PointerState& p = in.pointer();
    Value joysticks = Value::MakeArray();
    for (const engine::Joystick* j : engine::FindObjectsOfType<engine::Joystick>())
        joysticks.PushBack(Value::Object{{"path", j->object().Path()},
                                         {"value", Vector(j->ScaledValue())},
                                         {"dragging", j->dragging()}});
    return Value::Object{
        {"finger", Value::Object{{"down", f.isDown},
                                 {"position", Vector(f.screenPosition)},
                                 {"start", Vector(f.startScreenPosition)},
                                 {"overUi", f.isOverUi},
                                 {"startedOverUi", f.startedOverUi},
                                 {"fromKeyboard", f.fromKeyboard}}},
        {"pointer", Value::Object{{"held", p.held}, {"position", Vector(p.position)}}},
        {"keyboardStick", Vector(in.KeyboardStick())},
        {"screen", Value::Array{engine::Screen::width(), engine::Screen::height()}},
        {"joysticks", std::move(joysticks)}};
}

}  // namespace

// The handlers keep a reference to this world, so it must live as long as the command table.
void RegisterInputCommands(Automation& a) {
    engine::World& world = a.runner().world();
    a.Register("finger_down", [&world](const Request& req) {
        // Both arguments are read before the queue is touched; a bad one throws and leaves nothing
        // queued.
        world.input().QueueFingerDown(Point(req), OverUi(req));
        return Queued(world);
    });
    a.Register("finger_move", [&world](const Request& req) {
        // Unlike down and up, a move passes on no over-UI choice, so an "overUi" key here has no
        // effect.
        world.input().QueueFingerMove(Point(req));
        return Queued(world);
    });
    a.Register("finger_up", [&world](const Request& req) {
        world.input().QueueFingerUp(Point(req), OverUi(req));
        return Queued(world);
    });
    // The point is read once, so down and up share it exactly, and no frame can run between the
    // two calls. Down has to be queued first to make a press followed by its release.
    a.Register("tap", [&world](const Request& req) {
        engine::Vec2 p = Point(req);
        world.input().QueueFingerDown(p);
        world.input().QueueFingerUp(p);
        return Queued(world);
    });
    a.Register("key_down", [&world](const Request& req) {
        world.input().QueueKeyDown(req.String("key"));
        return Queued(world);
    });
    a.Register("key_up", [&world](const Request& req) {
        world.input().QueueKeyUp(req.String("key"));
        return Queued(world);
    });
    a.Register("set_joystick", [](const Request& req) {
        engine::Joystick& j = JoystickOf(req);
        // Takes effect at once instead of being queued, hence no "frame" in the reply. x and y may
        // be any finite floats, and the reply gives ScaledValue, not the numbers passed in.
        j.SetDirectValue({req.Float("x"), req.Float("y")});
        return Value::Object{{"path", j.object().Path()}, {"value", Vector(j.ScaledValue())}};
    });
    a.Register("get_input", [&world](const Request&) { return InputState(world); });
    a.Register("hit_test", [&world](const Request& req) {
        // Only asks the UI what lies at the point; no finger is moved and nothing is queued.
        // Element and button are reported separately, and each is null when the hit has none.
        engine::UiHit hit = world.ui().HitTest(Point(req));
        const engine::Button* b = hit.button.get();
        return Value::Object{{"overUi", hit.overUi},
                             {"element", PathOf(hit.element.get())},
                             {"button", PathOf(b ? &b->object() : nullptr)}};
    });
}

}  // namespace app
