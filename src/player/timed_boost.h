// TimedBoost: a bonus bought with a rewarded video that lasts as long as a timed task (power mode, double
// coins). TurnOn asks for the video unless the bonus runs; the reward activates it and starts a copy of the
// template task, whose completion (by name, "OnCompleteTask") deactivates it. While active the bonus's
// multiplier holds its active value and the HUD's active button shows instead of the inactive one.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "src/game/game_task.h"

namespace engine {
class SceneObject;
}

class TimedBoost : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<TimedBoost>& c);

    bool isActive = false;
    std::shared_ptr<GameTask> activeGameTask;  ///< the running task
    GameTask templateGameTask;                 ///< its timeToComplete is the duration

    void TurnOn();
    void Activate();
    void OnCompleteTask();
    void Deactivate();

protected:
    struct Offer {
        const char* identifier;  ///< rewarded-video identifier
        const char* placement;   ///< rewarded-video placement
        const char* typeId;      ///< name in the "rewarded video initiated" hook
        float activeMultiplier;
    };
    virtual Offer offer() const = 0;
    virtual void SetMultiplier(float value) = 0;
    /// The HUD's buttons for this bonus: {active, inactive}.
    virtual std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>> Buttons() const = 0;

private:
    void ShowButtons(bool active) const;
};
