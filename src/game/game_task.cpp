/*
 * Advances timed tasks by clock ticks and acts when their time is up. A one-shot task adds up
 * seconds, marks itself completed and calls its receiver by method name; a periodic one saves on
 * every tick and announces its period through GameEvents. Neither kind takes itself off the task
 * manager's lists, so the receiver or the owner has to do that.
 */
#include "src/game/game_task.h"

#include "engine/world/api.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"

ENGINE_ENUM(GameTaskType, {{"OnEnterTrigger", 0}, {"Looping", 1}, {"Exchange", 2}, {"Persistent", 3}});

void GameTask::Reflect(engine::RecordBuilder<GameTask>& r) {
    r.Field("taskId", &GameTask::taskId)
        .Field("type", &GameTask::type)
        .Field("autoComplete", &GameTask::autoComplete)
        .Field("isCompleted", &GameTask::isCompleted)
        .Field("completedByUser", &GameTask::completedByUser)
        .Field("timeToComplete", &GameTask::timeToComplete).Range(0, 1e7)
        .Field("currentTaskTime", &GameTask::currentTaskTime)
        .Field("utcStartTime", &GameTask::utcStartTime)
        .Field("utcEndTime", &GameTask::utcEndTime)
        .Field("callbackObjectOnCompletion", &GameTask::callbackObjectOnCompletion)
        .Field("callbackMethodOnCompletion", &GameTask::callbackMethodOnCompletion)
        .Field("valueOnComplete", &GameTask::valueOnComplete)
        .Field("taskCost", &GameTask::taskCost).Range(0, 1e9)
        .Field("customData", &GameTask::customData);
}

// Progress, completion flags, UTC times and customData keep their defaults, so one template can
// start many tasks. A field added to GameTask reaches new tasks only if it is copied here too.
std::shared_ptr<GameTask> GameTask::FromTemplate(const GameTask& templ) {
    auto task = std::make_shared<GameTask>();
    task->taskId = templ.taskId;
    task->type = templ.type;
    task->autoComplete = templ.autoComplete;
    task->timeToComplete = templ.timeToComplete;
    task->callbackObjectOnCompletion = templ.callbackObjectOnCompletion;
    task->callbackMethodOnCompletion = templ.callbackMethodOnCompletion;
    task->valueOnComplete = templ.valueOnComplete;
    task->taskCost = templ.taskCost;
    return task;
}

void GameTask::Do(float tick) {
    currentTaskTime += tick;
    // A negative time never completes here and zero would complete at once, but the manager's tick
    // skips both. With 5 s and ticks of 0.05 s, this takes about 100 ticks.
    if (timeToComplete >= 0 && currentTaskTime >= timeToComplete) Complete();
}

void GameTask::Complete() {
    // Set before the early return, so a task waiting for the user is no longer advanced. Once
    // completedByUser is set, another call to Complete gets through to the receiver.
    isCompleted = true;
    if (!autoComplete && !completedByUser) {
        engine::log::Info("Task \"", taskId, "\" is done and waits for the user");
        return;
    }
    engine::log::Info("Task \"", taskId, "\" completed: calling ", callbackMethodOnCompletion);
    engine::SceneObject* receiver = callbackObjectOnCompletion.get();
    if (!receiver) {
        engine::log::Error("Task \"", taskId, "\" has no receiver for ", callbackMethodOnCompletion);
        return;
    }
    engine::CallNamed(*receiver, callbackMethodOnCompletion, *this);
}

void PeristentGameTask::Reflect(engine::RecordBuilder<PeristentGameTask>& r) {
    r.Field("isActive", &PeristentGameTask::isActive)
        .Field("processPeriod", &PeristentGameTask::processPeriod)
        .Field("taskId", &PeristentGameTask::taskId)
        .Field("areaId", &PeristentGameTask::areaId)
        .Field("affectingAttributes", &PeristentGameTask::affectingAttributes)
        .Field("type", &PeristentGameTask::type)
        .Field("updatePeriod", &PeristentGameTask::updatePeriod).Range(0, 1e7)
        .Field("currentTaskTime", &PeristentGameTask::currentTaskTime)
        .Field("utcStartTime", &PeristentGameTask::utcStartTime)
        .Field("utcEndTime", &PeristentGameTask::utcEndTime)
        .Field("valueOnComplete", &PeristentGameTask::valueOnComplete)
        .Field("taskCost", &PeristentGameTask::taskCost).Range(0, 1e9);
}

// The save comes before the period action, so the reset to 0 is stored by the next save, not this
// one. The comparison is strict: with a period of 30, exactly 30 s does not yet act.
void PeristentGameTask::Do(float tick, const std::function<void()>& save) {
    currentTaskTime += tick;
    save();
    if (currentTaskTime > updatePeriod && processPeriod) UpdateTask();
}

void PeristentGameTask::UpdateTask() {
    const SceneContext* scene = SceneContext::Instance();
    // Returning without a reset leaves the time past the period, so the action is tried again on
    // each tick. After 45 s ashore with a period of 30, it fires on the first tick at sea, once.
    if (!scene || scene->activeArea != Area::OpenSeaWater) return;
    GameEvents::Get().chestRespawnDue.Invoke(taskId);
    currentTaskTime = 0;
}

void GameTasks::Reflect(engine::RecordBuilder<GameTasks>& r) {
    r.Field("active", &GameTasks::active)
        .Field("activePersistent", &GameTasks::activePersistent)
        .Field("persistent", &GameTasks::persistent);
}
