// Input: the one finger the game reasons about, the primary pointer and the keyboard.
//
// The front end (mouse or touch) and automation feed raw events into a queue at any time; they take effect
// at step 3 of the next frame ("input delivery"), in the order they were queued:
//   - pointer state and key state change (pressed / released "this frame" last until the next delivery);
//   - finger-down, finger-move and finger-up events go to their subscribers, each carrying the position and
//     whether it is over UI, from the hit test at that moment (or as the feeder forced it);
//   - a tap (down, then up) on the same button clicks it, before the finger-up subscribers run.
// Consecutive moves are merged into the last one. A second down while the pointer is held, or an up while it
// is not, is ignored.
//
// Keyboard steering (on by default): holding any of W, A, S, D is the finger held down at the screen centre
// (not over UI), with KeyboardStick() as the stick's deflection; releasing the last of them lifts it. A
// gamepad's stick does the same while it is deflected (the front end queues its value, dead zone applied);
// SteeringStick() is the keys' direction while any is held, else the gamepad's. While one source holds the
// finger, the others raise no finger events (the pointer state still changes).
//
// Screen points lie within +-kMaxScreenCoordinate pixels (a finger may be off the screen, not at infinity); a
// queued point outside that, or not finite, is dropped with a warning.
//
// Key names are the front end's ("A", "Left", "Escape", "F1", "Space"), compared without regard to case;
// gamepad buttons come as keys too, named by position (Keys below).
// Subscriptions take an owner (engine/core/event.h): they die with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/math/vec.h"

namespace engine {

class Button;
class UiSystem;

/// Key names the game reads.
namespace Keys {
inline constexpr const char* kBack = "Escape";
inline constexpr const char* kGamepadEast = "GamepadEast";  ///< the face button on the right: back
inline constexpr const char* kGamepadStart = "GamepadStart";
inline constexpr const char* kGamepadLeftShoulder = "GamepadLeftShoulder";
inline constexpr const char* kGamepadRightShoulder = "GamepadRightShoulder";
}  // namespace Keys

struct Finger {
    Vec2 screenPosition;        ///< pixels, origin bottom-left
    Vec2 startScreenPosition;   ///< where it went down
    Vec2 screenDelta;           ///< movement since the previous event of this finger
    bool isOverUi = false;      ///< this event's position is over a finger-blocking UI element
    bool startedOverUi = false; ///< it went down over UI
    bool isDown = false;        ///< false in the finger-up event and while no finger is down
    bool fromKeyboard = false;  ///< keyboard or gamepad steering holds it
};

struct PointerState {
    Vec2 position;                  ///< pixels, last known
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class Input {
public:
    static constexpr const char* kSteeringKeys[] = {"W", "A", "S", "D"};
    static constexpr float kMaxScreenCoordinate = 1e6f;  ///< pixels, either way

    explicit Input(UiSystem& ui) : ui_(ui) {}

    /// The current World's input.
    static Input& Current();

    // Feeding: queued, delivered at step 3. `overUi` forces the flag instead of asking the hit test. A point
    // outside the screen limit is dropped (see above).
    void QueueFingerDown(Vec2 screenPosition, std::optional<bool> overUi = {});
    void QueueFingerMove(Vec2 screenPosition);
    void QueueFingerUp(Vec2 screenPosition, std::optional<bool> overUi = {});
    void QueueKeyDown(std::string_view key);
    void QueueKeyUp(std::string_view key);
    /// A gamepad stick's deflection (clamped to length 1); zero lets go.
    void QueueGamepadStick(Vec2 value);

    /// Step 3 of the frame.
    void Deliver();

    Event<const Finger&> fingerDown;
    Event<const Finger&> fingerMove;
    Event<const Finger&> fingerUp;

    const Finger& finger() const { return finger_; }
    const PointerState& pointer() const { return pointer_; }

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;

    bool keyboardSteering = true;
    /// W/A/S/D as a direction of length 1 (0 when none or opposite keys are held, or steering is off).
    Vec2 KeyboardStick() const;
    Vec2 GamepadStick() const { return gamepadStick_; }
    /// What steers without a finger on the screen: the keys while any steering key is held, else the gamepad.
    Vec2 SteeringStick() const;

private:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Stick };
    struct Queued {
        Kind kind;
        Vec2 position;
        std::optional<bool> overUi;
        std::string key;
    };

    void QueuePointer(Kind kind, Vec2 screenPosition, std::optional<bool> overUi);
    void PointerDown(const Queued& e);
    void PointerMove(const Queued& e);
    void PointerUp(const Queued& e);
    void Key(const std::string& key, bool down);
    void UpdateSteering();
    bool SteeringKeyHeld() const;
    bool SteeringHeld() const;
    void BeginFinger(Vec2 position, bool overUi, bool fromKeyboard);
    void EndFinger(Vec2 position, bool overUi);
    static std::string Normalize(std::string_view key);

    UiSystem& ui_;
    std::vector<Queued> queue_;
    Finger finger_;
    PointerState pointer_;
    Ref<Button> pressedButton_;
    std::unordered_set<std::string> held_, pressed_, released_;
    Vec2 gamepadStick_;
};

}  // namespace engine
