// InputMapper: SDL mouse, touch and keyboard events into the engine's input queue (engine/input/input.h).
//
// The left mouse button and the first touch are the finger: down, move and up at their pixel position
// (window points scaled to drawable pixels, y flipped to the engine's bottom-left origin); the engine's hit
// test decides over-UI when the event is delivered. Mouse events SDL makes up from touches are ignored, so a
// touch counts once. Keys are queued by their position on a US keyboard ("W", "A", "S", "D" steer on any
// layout) under the engine's key names ("Escape", "F1", "Left", "Space", ...): WASD steering and the arrow
// keys belong to the engine and the game, Escape is the game's back key. F1 also calls the debug hook:
// the registered method kDebugHook on every enabled component that has one (the game's debug panel fills it).
// Game controllers go through the GamepadMapper (gamepad.h). ReleaseAll lifts a held finger (focus lost
// mid-drag) and lets go of the gamepad's stick and buttons.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "engine/core/handle.h"
#include "engine/math/vec.h"
#include "frontend/gamepad.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace frontend {

/// The drawable surface events are mapped onto.
struct Surface {
    int width = 1, height = 1;  ///< drawable pixels
    float pixelScale = 1;       ///< drawable pixels per window point
};

class InputMapper {
public:
    static constexpr const char* kDebugHook = "OpenDebugPanel";

    /// Queues what `e` means for the world's input; false for events that are not input.
    bool Handle(const SDL_Event& e, engine::World& world, const Surface& surface);
    void ReleaseAll(engine::World& world);
    /// The button the finger went down on, while it is held.
    const engine::Button* pressedButton() const;
    /// Calls the debug hook; returns how many components ran it.
    static int CallDebugHook(engine::World& world);
    GamepadMapper& gamepad() { return gamepad_; }

private:
    void Down(engine::World& world, engine::Vec2 p);
    void Move(engine::World& world, engine::Vec2 p);
    void Up(engine::World& world, engine::Vec2 p);

    bool held_ = false;
    std::optional<SDL_FingerID> touch_;  ///< the touch that is the finger
    engine::Vec2 last_;
    engine::Ref<engine::Button> pressed_;
    GamepadMapper gamepad_;
};

}  // namespace frontend
