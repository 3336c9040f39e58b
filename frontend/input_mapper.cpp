/*
 * Turns SDL events into calls on the engine's input queue, keeping one pointer that either the
 * mouse or a single touch owns at a time. Handle picks the event, converts its position and passes
 * it to Down, Move or Up; event types it has no case for go to the gamepad mapper. held_ and
 * touch_ must be read together: held_ alone means the mouse button is down, both mean that finger
 * is, and Up clears the two at once.
 */
#include "frontend/input_mapper.h"

#include "engine/world/api.h"
#include "engine/core/class_info.h"
#include "engine/world/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"

namespace frontend {
namespace {

// With pixelScale 2 and a height of 1600, the window point (100, 50) becomes (200, 1500).
engine::Vec2 FromPoints(const Surface& s, float x, float y) {
    return {x * s.pixelScale, s.height - y * s.pixelScale};
}

// SDL reports touches as fractions of the window, so pixelScale plays no part: (0.25, 0.25) on 800
// x 1600 is (200, 1200).
engine::Vec2 FromTouch(const Surface& s, float x, float y) { return {x * s.width, (1 - y) * s.height}; }

}  // namespace

void InputMapper::Down(engine::World& world, engine::Vec2 p) {
    held_ = true;
    last_ = p;
    pressed_ = world.ui().HitTest(p).button;
    world.input().QueueFingerDown(p);
}

void InputMapper::Move(engine::World& world, engine::Vec2 p) {
    last_ = p;
    world.input().QueueFingerMove(p);
}

void InputMapper::Up(engine::World& world, engine::Vec2 p) {
    held_ = false;
    touch_.reset();
    pressed_.Reset();
    world.input().QueueFingerUp(p);
}

bool InputMapper::Handle(const SDL_Event& e, engine::World& world, const Surface& surface) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            if (e.type == SDL_MOUSEBUTTONDOWN && !held_) Down(world, FromPoints(surface, e.button.x, e.button.y));
            else if (e.type == SDL_MOUSEBUTTONUP && held_ && !touch_) Up(world, FromPoints(surface, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            // Moves pass even with no button down, but not while a touch owns the pointer.
            if (e.motion.which != SDL_TOUCH_MOUSEID && !touch_) Move(world, FromPoints(surface, e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
            if (!held_) {
                touch_ = e.tfinger.fingerId;
                Down(world, FromTouch(surface, e.tfinger.x, e.tfinger.y));
            }
            return true;
        case SDL_FINGERMOTION:
            // An empty touch_ equals no finger id, so extra fingers, and a finger already lifted
            // by ReleaseAll, are ignored here and on release.
            if (touch_ == e.tfinger.fingerId) Move(world, FromTouch(surface, e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (touch_ == e.tfinger.fingerId) Up(world, FromTouch(surface, e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;
            const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
            if (!name || !*name) return true;
            if (e.type == SDL_KEYDOWN) {
                world.input().QueueKeyDown(name);
                if (e.key.keysym.scancode == SDL_SCANCODE_F1) CallDebugHook(world);
            } else {
                world.input().QueueKeyUp(name);
            }
            return true;
        }
        default: return gamepad_.Handle(e, world);
    }
}

void InputMapper::ReleaseAll(engine::World& world) {
    if (held_) Up(world, last_);
    gamepad_.ReleaseAll(world);
}

const engine::Button* InputMapper::pressedButton() const { return held_ ? pressed_.get() : nullptr; }

int InputMapper::CallDebugHook(engine::World& world) {
    int called = 0;
    for (engine::SceneObject* o : world.graph().AllObjects()) {
        if (!o->activeInHierarchy() || o->IsDestroying()) continue;
        bool has = false;
        // CallNamed takes the whole object, so the components are only searched here and the call
        // follows once; calling inside the loop would repeat it for each component with the hook.
        for (const auto& c : o->components())
            has = has || (c->enabled() && c->classInfo().FindMethod(kDebugHook) != nullptr);
        if (has) called += engine::CallNamed(*o, kDebugHook);
    }
    if (called == 0) engine::log::Info("F1: no component registers ", kDebugHook, ", so there is no debug panel to open");
    return called;
}

}  // namespace frontend
