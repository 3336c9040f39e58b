// PowerMode as the HUD reads it every frame: whether it runs, its running task and its template. Turning it
// on, the damage multiplier and the effect come with power mode's own work.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/game_task.h"

class PowerMode : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PowerMode>& c);
    static PowerMode* Instance();

    bool isActive = false;
    std::shared_ptr<GameTask> activeGameTask;  ///< the running task
    GameTask templateGameTask;                 ///< its timeToComplete is the duration
};
