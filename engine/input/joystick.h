// Joystick: the floating on-screen stick the officer is steered with.
//
// It appears where a finger goes down (not over UI, not keyboard steering), and while that finger is held,
// ScaledValue() is the drag offset divided by the radius (reference-canvas units, scaled like the canvas it
// sits in), at most 1 long. Released, it reads zero. Without a drag it reads keyboard or gamepad steering, else
// the value set directly (automation); SetDirectValue({}) clears that.
// Optional visuals: `background` is shown at the finger-down point while dragging and hidden otherwise;
// `knob` follows the finger, held inside the radius. Both are placed in screen pixels, so they belong under
// a screen-space canvas. Input reaches it at step 3; the physics step reads it on the next frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vec.h"

namespace engine {

template <class C>
class ClassBuilder;
struct Finger;

class Joystick final : public Component {
public:
    static void Reflect(ClassBuilder<Joystick>& c);
    void OnEnable() override;
    void OnDisable() override;

    float radius = 150;  ///< reference-canvas units: a drag this long deflects fully; > 0
    Ref<SceneObject> background;
    Ref<SceneObject> knob;

    Vec2 ScaledValue() const;
    bool dragging() const { return dragging_; }
    /// Clamped to length 1. A value that is not finite is refused (false, with a warning) and changes nothing.
    bool SetDirectValue(Vec2 v);

private:
    void OnFingerDown(const Finger& f);
    void OnFingerMove(const Finger& f);
    void OnFingerUp(const Finger& f);
    float RadiusPixels() const;
    void ShowVisuals(bool shown);
    static void Place(const Ref<SceneObject>& visual, Vec2 screenPosition);

    bool dragging_ = false;
    Vec2 origin_;
    Vec2 value_;
    Vec2 direct_;
};

}  // namespace engine
