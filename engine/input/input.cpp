/*
 * Collects raw events in a queue and replays them once a frame as pointer state, key sets and
 * finger events. Deliver clears the one-frame flags, takes the queue and hands the events to their
 * handlers. Pointer, keys and gamepad stick share the single finger_: whichever begins it first
 * owns it, and fromKeyboard tells the handlers whether it is theirs to move or end. The pointer's
 * held flag and pressedButton_ are tracked apart from it, so buttons can be clicked while
 * steering.
 */
#include "engine/input/input.h"

#include <cctype>
#include <cmath>

#include "engine/core/current.h"
#include "engine/ui/button.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"

namespace engine {

Input& Input::Current() { return engine::Current<Input>::Get(); }

std::string Input::Normalize(std::string_view key) {
    std::string k(key);
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return k;
}

void Input::QueuePointer(Kind kind, Vec2 p, std::optional<bool> overUi) {
    // Also false for NaN.
    const bool inside = std::fabs(p.x) <= kMaxScreenCoordinate && std::fabs(p.y) <= kMaxScreenCoordinate;
    if (!inside) {
        log::Warning("Input: finger event at (", p.x, ", ", p.y, ") dropped: screen points lie within +-",
                     kMaxScreenCoordinate, " pixels");
        return;
    }
    queue_.push_back({kind, p, overUi, {}});
}

void Input::QueueFingerDown(Vec2 screenPosition, std::optional<bool> overUi) {
    QueuePointer(Kind::Down, screenPosition, overUi);
}

void Input::QueueFingerMove(Vec2 screenPosition) { QueuePointer(Kind::Move, screenPosition, {}); }

void Input::QueueFingerUp(Vec2 screenPosition, std::optional<bool> overUi) {
    QueuePointer(Kind::Up, screenPosition, overUi);
}

void Input::QueueKeyDown(std::string_view key) { queue_.push_back({Kind::KeyDown, {}, {}, Normalize(key)}); }

void Input::QueueKeyUp(std::string_view key) { queue_.push_back({Kind::KeyUp, {}, {}, Normalize(key)}); }

void Input::QueueGamepadStick(Vec2 value) {
    queue_.push_back({Kind::Stick, Vec2::ClampMagnitude(value, 1), {}, {}});
}

void Input::Deliver() {
    pointer_.pressedThisFrame = false;
    pointer_.releasedThisFrame = false;
    // A key pressed and released within one batch ends up in both sets, so GetKeyDown and GetKeyUp
    // are true for that frame while GetKey is false.
    pressed_.clear();
    released_.clear();
    // Subscribers may queue more input; that waits for the next frame.
    std::vector<Queued> events;
    events.swap(queue_);
    for (size_t i = 0; i < events.size(); ++i) {
        const Queued& e = events[i];
        switch (e.kind) {
            case Kind::Down: PointerDown(e); break;
            case Kind::Move:
                // Only adjacent moves merge: move a, move b, key, move c delivers b and c. The
                // finger's delta is taken from the last delivered position, so it still covers the
                // skipped steps.
                if (i + 1 < events.size() && events[i + 1].kind == Kind::Move) break;
                PointerMove(e);
                break;
            case Kind::Up: PointerUp(e); break;
            case Kind::KeyDown: Key(e.key, true); break;
            case Kind::KeyUp: Key(e.key, false); break;
            case Kind::Stick:
                gamepadStick_ = e.position;
                UpdateSteering();
                break;
        }
    }
}

void Input::PointerDown(const Queued& e) {
    if (pointer_.held) return;
    pointer_.held = true;
    pointer_.pressedThisFrame = true;
    pointer_.position = e.position;
    UiHit hit = ui_.HitTest(e.position);
    pressedButton_ = hit.button;
    if (!finger_.isDown) BeginFinger(e.position, e.overUi.value_or(hit.overUi), false);
}

void Input::PointerMove(const Queued& e) {
    pointer_.position = e.position;
    if (!finger_.isDown || finger_.fromKeyboard) return;
    finger_.screenDelta = e.position - finger_.screenPosition;
    finger_.screenPosition = e.position;
    finger_.isOverUi = ui_.HitTest(e.position).overUi;
    fingerMove.Invoke(finger_);
}

void Input::PointerUp(const Queued& e) {
    if (!pointer_.held) return;
    pointer_.held = false;
    pointer_.releasedThisFrame = true;
    pointer_.position = e.position;
    UiHit hit = ui_.HitTest(e.position);
    // Moved out of the member before Click, so the press is already over when the click is
    // handled. The null test keeps two empty references from counting as a match.
    Ref<Button> pressed = pressedButton_;
    pressedButton_.Reset();
    if (Button* b = pressed.get(); b && hit.button == pressed) b->Click();
    if (finger_.isDown && !finger_.fromKeyboard) EndFinger(e.position, e.overUi.value_or(hit.overUi));
}

void Input::Key(const std::string& key, bool down) {
    // Repeated downs of a held key, and ups of a key not held, stop here, so pressed_ and
    // released_ record real changes only.
    if (down == held_.contains(key)) return;
    if (down) {
        held_.insert(key);
        pressed_.insert(key);
    } else {
        held_.erase(key);
        released_.insert(key);
    }
    UpdateSteering();
}

bool Input::SteeringKeyHeld() const {
    if (!keyboardSteering) return false;
    for (const char* k : kSteeringKeys)
        if (GetKey(k)) return true;
    return false;
}

bool Input::SteeringHeld() const { return SteeringKeyHeld() || gamepadStick_.SqrMagnitude() > 0; }

// Acts only when steering starts or stops. Going from W to D without a gap raises no event, so the
// direction has to be read from SteeringStick. A finger the pointer put down is neither restarted
// nor lifted.
void Input::UpdateSteering() {
    bool held = SteeringHeld();
    Vec2 centre = Screen::size() / 2;
    if (held && !finger_.isDown)
        BeginFinger(centre, false, true);
    else if (!held && finger_.isDown && finger_.fromKeyboard)
        EndFinger(centre, false);
}

void Input::BeginFinger(Vec2 position, bool overUi, bool fromKeyboard) {
    finger_ = {};
    finger_.screenPosition = finger_.startScreenPosition = position;
    finger_.isOverUi = finger_.startedOverUi = overUi;
    finger_.isDown = true;
    finger_.fromKeyboard = fromKeyboard;
    fingerDown.Invoke(finger_);
}

void Input::EndFinger(Vec2 position, bool overUi) {
    // The delta must be taken before screenPosition is overwritten. The start fields stay as
    // BeginFinger set them.
    finger_.screenDelta = position - finger_.screenPosition;
    finger_.screenPosition = position;
    finger_.isOverUi = overUi;
    finger_.isDown = false;
    fingerUp.Invoke(finger_);
}

bool Input::GetKey(std::string_view key) const { return held_.contains(Normalize(key)); }
bool Input::GetKeyDown(std::string_view key) const { return pressed_.contains(Normalize(key)); }
bool Input::GetKeyUp(std::string_view key) const { return released_.contains(Normalize(key)); }

// A held steering key hides the gamepad even when the keys cancel out: A with D gives zero, not
// the stick's value.
Vec2 Input::SteeringStick() const { return SteeringKeyHeld() ? KeyboardStick() : gamepadStick_; }

Vec2 Input::KeyboardStick() const {
    if (!keyboardSteering) return {};
    Vec2 v{(GetKey("D") ? 1.0f : 0.0f) - (GetKey("A") ? 1.0f : 0.0f),
           (GetKey("W") ? 1.0f : 0.0f) - (GetKey("S") ? 1.0f : 0.0f)};
    // W with D gives (1, 1), scaled to about (0.71, 0.71), so a diagonal is no stronger than a
    // straight push; a zero vector has no direction to scale.
    return v.SqrMagnitude() > 0 ? v.Normalized() : v;
}

}  // namespace engine
