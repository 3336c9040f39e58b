// TestTaskSlider: a debugging slider beside a timed task: every frame it shows the progress of the running
// task with id thisTaskId (0 to its time to complete), or 0 while none runs. KillTask ends that task.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/game_task.h"

class TestTaskSlider : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<TestTaskSlider>& c);

    std::string thisTaskId = "test";

    void OnUpdate() override;

    /// Follows `task` from now on.
    void Init(GameTask& task);
    void KillTask();

private:
    std::shared_ptr<GameTask> activeTask;
};
