// DoubleCoins as the HUD reads it every frame: whether it runs, its running task and its template. Turning it
// on and the coin multiplier come with the double-coins bonus's own work.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/game_task.h"

class DoubleCoins : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<DoubleCoins>& c);
    static DoubleCoins* Instance();

    bool isActive = false;
    std::shared_ptr<GameTask> activeGameTask;  ///< the running bonus task
    GameTask templateGameTask;                 ///< its timeToComplete is the bonus duration
};
