#include "src/game/game_task.h"

#include "engine/core/api.h"
#include "engine/util/log.h"
#include "src/game/task_manager.h"
#include "src/game/time_manager.h"
#include "src/game/zeb_game_manager.h"
#include "src/poi/poi_base.h"

ENGINE_ENUM(GameTaskType, {{"OnEnterTrigger", 0}, {"Looping", 1}, {"Exchange", 2}, {"Persistent", 3}});

namespace {

float TickInterval() {
    TimeManager* clock = TimeManager::Instance();
    return clock ? clock->tickInterval : 0.05f;
}

}  // namespace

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

void GameTask::Do() {
    currentTaskTime += TickInterval();
    if (timeToComplete >= 0 && currentTaskTime >= timeToComplete) Complete();
}

void GameTask::Complete() {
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

void PeristentGameTask::Do() {
    currentTaskTime += TickInterval();
    if (TaskManager* tasks = TaskManager::Instance(); tasks && tasks->gameTasks)
        tasks->SavePersistentTaskData(tasks->gameTasks->activePersistent);
    if (currentTaskTime > updatePeriod && processPeriod) UpdateTask();
}

void PeristentGameTask::UpdateTask() {
    ZEBGameManager* gm = ZEBGameManager::Instance();
    if (!gm || gm->activeArea != Area::OpenSeaWater) return;
    for (const engine::Ref<ChestRVPoi>& chest : gm->chestPois) {
        if (chest && chest->uniquePoiId == taskId) {
            chest->object().SetActive(true);
            break;
        }
    }
    currentTaskTime = 0;
}

void GameTasks::Reflect(engine::RecordBuilder<GameTasks>& r) {
    r.Field("active", &GameTasks::active)
        .Field("activePersistent", &GameTasks::activePersistent)
        .Field("persistent", &GameTasks::persistent);
}
