/*
 * Turns finger events into a steering vector. While the component is enabled, Input's finger
 * signals drive a small state machine: down fixes the origin, move derives the value from the
 * offset to it, up returns to rest. ScaledValue then picks between that drag, the steering input
 * and a directly set value.
 */
#include "engine/input/joystick.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "engine/util/log.h"

namespace engine {

void Joystick::Reflect(ClassBuilder<Joystick>& c) {
    c.Field("radius", &Joystick::radius).Field("background", &Joystick::background).Field("knob", &Joystick::knob);
}
ENGINE_REGISTER(Joystick, "Joystick");

void Joystick::OnEnable() {
    Input& input = Input::Current();
    input.fingerDown.Subscribe(this, [this](const Finger& f) { OnFingerDown(f); });
    input.fingerMove.Subscribe(this, [this](const Finger& f) { OnFingerMove(f); });
    input.fingerUp.Subscribe(this, [this](const Finger& f) { OnFingerUp(f); });
    ShowVisuals(false);
}

// No finger-up arrives once unsubscribed, so a drag in progress is ended here; otherwise
// ScaledValue would keep returning its last value. The directly set value survives.
void Joystick::OnDisable() {
    Input& input = Input::Current();
    input.fingerDown.UnsubscribeAll(this);
    input.fingerMove.UnsubscribeAll(this);
    input.fingerUp.UnsubscribeAll(this);
    dragging_ = false;
    value_ = {};
    ShowVisuals(false);
}

Vec2 Joystick::ScaledValue() const {
    // A drag wins even at zero: a finger resting on its origin holds the stick centred whatever
    // the keyboard says.
    if (dragging_) return value_;
    Vec2 steering = Input::Current().SteeringStick();
    return steering.SqrMagnitude() > 0 ? steering : direct_;
}

bool Joystick::SetDirectValue(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        log::Warning(object().Path(), ": joystick value (", v.x, ", ", v.y, ") refused: it must be finite");
        return false;
    }
    // The length in double: squaring a large float would overflow and clamp to nothing.
    const double length = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    // (3, 4) has length 5 and is stored as (0.6, 0.8); (0.3, 0.4) is kept as it is.
    direct_ = length > 1 ? Vec2{static_cast<float>(v.x / length), static_cast<float>(v.y / length)} : v;
    return true;
}

float Joystick::RadiusPixels() const {
    const Canvas* canvas = Canvas::RootOf(object());
    float scale = canvas ? canvas->scaleFactor() : Canvas::ScaleFor(Screen::size(), Canvas::kReferenceResolution, 0);
    return radius * scale;
}

void Joystick::OnFingerDown(const Finger& f) {
    if (f.isOverUi || f.fromKeyboard) return;
    dragging_ = true;
    origin_ = f.screenPosition;
    value_ = {};
    ShowVisuals(true);
    Place(background, origin_);
    Place(knob, origin_);
}

void Joystick::OnFingerMove(const Finger& f) {
    if (!dragging_) return;
    Vec2 offset = f.screenPosition - origin_;
    float r = RadiusPixels();
    // With radius 150 and canvas scale 2, r is 300 pixels, so a 150 pixel drag gives 0.5. A radius
    // of zero or less cannot be divided by, so only the direction counts and the knob stays at the
    // origin.
    value_ = r > 0 ? Vec2::ClampMagnitude(offset / r, 1) : offset.Normalized();
    Place(knob, origin_ + value_ * (r > 0 ? r : 0));
}

void Joystick::OnFingerUp(const Finger&) {
    if (!dragging_) return;
    dragging_ = false;
    value_ = {};
    ShowVisuals(false);
}

void Joystick::ShowVisuals(bool shown) {
    if (SceneObject* b = background.get()) b->SetActive(shown);
}

void Joystick::Place(const Ref<SceneObject>& visual, Vec2 screenPosition) {
    if (SceneObject* v = visual.get()) v->transform().SetPosition({screenPosition.x, screenPosition.y, 0});
}

}  // namespace engine
