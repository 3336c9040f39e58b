// TaskManager: the scene's timed tasks. Every world-clock tick (RunActiveTasks, on the clock's announcement,
// with the clock's tick) advances a snapshot of the
// running tasks and of the active persistent ones, so callbacks may start, finish or kill tasks safely; what
// they change takes effect from the next tick. Persistent tasks are loaded at start (the saved list, else
// copies of the scene's active templates) and saved on every tick of every active one; the store commits
// once per frame, so the 20 writes a second cost one row write per frame.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/game/game_task.h"

class TaskManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<TaskManager>& c);
    static TaskManager* Instance();

    std::optional<GameTasks> gameTasks;

    /// Every world-clock tick runs the tasks (GameEvents::worldClockTicked).
    void OnCreate() override;

    void InitTasks();
    /// The entry every owner uses: logs, then StartTask.
    void StartNewTask(const std::shared_ptr<GameTask>& task);
    void StartTask(const std::shared_ptr<GameTask>& task);
    void FinishTask(const GameTask& task);
    /// Removes without a callback (the player left early, an event ended).
    void KillTask(const GameTask& task);
    /// One world-clock tick of `tick` seconds for every running task and active persistent one.
    void RunActiveTasks(float tick = kDefaultTickInterval);
    std::shared_ptr<GameTask> GetGameTaskById(std::string_view taskId) const;

    void SyncPersistentTasks();
    void LoadPersistentTaskData();
    void SavePersistentTaskData(const std::vector<std::shared_ptr<PeristentGameTask>>& list);

    void StartTestTask();
    void OnCompleteTestTask(GameTask& gt);

private:
    void Remove(const GameTask& task);
};
