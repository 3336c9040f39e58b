// GamepadMapper: SDL game controllers into the engine's input queue (engine/input/input.h).
//
// The left stick steers as the WASD keys do: deflected past the dead zone it holds the finger down (not over
// UI) with its direction as the stick's; back inside, it lets go. The buttons are queued as keys named by
// position (engine::Keys): the east face button is back, Start pauses, the shoulders choose the weapons.
// Controllers are opened as SDL reports them, at start and when one is plugged in while the game runs, and
// closed when pulled out (which lets go of what it held). Buttons are read by position, not by the labels
// printed on them, so east is east on every make of pad.
#pragma once

#include <SDL2/SDL.h>

#include <map>

#include "engine/math/vec.h"

namespace engine {
class World;
}

namespace frontend {

class GamepadMapper {
public:
    static constexpr float kDeadZone = 0.25f;  ///< of full deflection, radial

    GamepadMapper() = default;
    ~GamepadMapper();
    GamepadMapper(const GamepadMapper&) = delete;
    GamepadMapper& operator=(const GamepadMapper&) = delete;

    /// Starts SDL's game controller support (false, logged, when it cannot); devices then arrive as events.
    /// It stops again with this mapper.
    bool Start();
    /// Queues what `e` means for the world's input; false for events that are not a controller's.
    bool Handle(const SDL_Event& e, engine::World& world);
    /// Lets go of the stick and every held button (focus lost, controller gone).
    void ReleaseAll(engine::World& world);
    int connected() const { return static_cast<int>(pads_.size()); }

    /// Raw stick axes (-32768..32767, y down) to a deflection of length <= 1, y up, dead zone taken out.
    static engine::Vec2 StickValue(int x, int y);

private:
    void Button(engine::World& world, Uint8 button, bool down);
    void Stick(engine::World& world);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    int axisX_ = 0, axisY_ = 0;
    engine::Vec2 queued_;
    std::map<Uint8, bool> held_;
    bool started_ = false;
};

}  // namespace frontend
