/*
 * Turns SDL controller events into stick and key entries in the world's input queue. Handle opens
 * and closes pads and passes axis and button events to Stick and Button, which queue changes and
 * drop repeats. The axes, the last queued stick value and the held buttons are shared by all
 * connected pads.
 */
#include "frontend/gamepad.h"

#include <algorithm>
#include <cmath>

#include "engine/world/world.h"
#include "engine/input/input.h"
#include "engine/util/log.h"

namespace frontend {
namespace {

/// The engine key a controller button stands for; null for buttons the game does not use.
const char* KeyOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_B: return engine::Keys::kGamepadEast;
        case SDL_CONTROLLER_BUTTON_START: return engine::Keys::kGamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return engine::Keys::kGamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return engine::Keys::kGamepadRightShoulder;
        default: return nullptr;
    }
}

}  // namespace

GamepadMapper::~GamepadMapper() {
    // Pads are closed before the subsystem they belong to shuts down.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadMapper::Start() {
    // Positions, not printed labels: a pad that prints "A" on its east button still sends B for it.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log::Warning("Playing without gamepads: ", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

// The length, not the single axis, is rescaled, so the direction is kept. x = 20000, y = 0 has
// length 0.61 and gives (0.61 - 0.25) / 0.75 = 0.48; a corner at full tilt has length 1.41 and
// comes back as length 1.
engine::Vec2 GamepadMapper::StickValue(int x, int y) {
    engine::Vec2 v{std::clamp(x / 32767.0f, -1.0f, 1.0f), std::clamp(-y / 32767.0f, -1.0f, 1.0f)};
    const float length = v.Magnitude();
    // Also catches length 0, which the division below could not take.
    if (length <= kDeadZone) return {};
    // Rescaled so the deflection starts from 0 at the dead zone's edge and reaches 1 at full tilt.
    return v * (std::min(1.0f, (length - kDeadZone) / (1 - kDeadZone)) / length);
}

bool GamepadMapper::Handle(const SDL_Event& e, engine::World& world) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                engine::log::Warning("Gamepad ", e.cdevice.which, " cannot be opened: ", SDL_GetError());
                return true;
            }
            // An added event carries a device index, a removed event an instance id, so pads_ is
            // keyed by the instance id.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // SDL reports pads present at start once more
                return true;
            }
            pads_[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            engine::log::Info("Gamepad connected: ", name ? name : "unnamed");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) return true;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            engine::log::Info("Gamepad disconnected");
            // Held state is not kept per pad, so this also lets go of what another pad holds.
            ReleaseAll(world);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axisX_ = e.caxis.value;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axisY_ = e.caxis.value;
            else return true;
            Stick(world);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Button(world, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        default: return false;
    }
}

void GamepadMapper::Stick(engine::World& world) {
    engine::Vec2 v = StickValue(axisX_, axisY_);
    if (v == queued_) return;
    queued_ = v;
    world.input().QueueGamepadStick(v);
}

void GamepadMapper::Button(engine::World& world, Uint8 button, bool down) {
    const char* key = KeyOf(button);
    // held_ gives false for a button not seen before, so a release without a press queues nothing.
    // That also covers the real release that arrives after ReleaseAll has already let the button
    // go.
    if (!key || held_[button] == down) return;
    held_[button] = down;
    if (down)
        world.input().QueueKeyDown(key);
    else
        world.input().QueueKeyUp(key);
}

void GamepadMapper::ReleaseAll(engine::World& world) {
    axisX_ = axisY_ = 0;
    Stick(world);
    // Button writes to an entry that already exists, so the map does not grow during the loop.
    for (auto& [button, down] : held_)
        if (down) Button(world, button, false);
}

}  // namespace frontend
