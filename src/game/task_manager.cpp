/*
 * Keeps the running tasks and advances them on each world-clock tick. A one-shot task stays listed
 * from StartNewTask until FinishTask or KillTask removes it, even when its time is up. Persistent
 * tasks come from the store, or from the scene's templates when nothing usable is saved, and are
 * written back as they advance. InitTasks runs after the profile's load, because the profile
 * supplies the store key.
 */
#include "src/game/task_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/game_events.h"
#include "src/game/time_manager.h"
#include "src/save/data_manager.h"
#include "src/save/player_profile.h"

namespace {

// Asked for on each load and save, so the key follows the live profile; without one, the default
// key is used.
std::string PersistentTasksKey() {
    PlayerProfile* profile = PlayerProfile::Instance();
    return profile ? profile->persistentTasksKey : PlayerProfile::kDefaultPersistentTasksKey;
}

}  // namespace

void TaskManager::Reflect(engine::ClassBuilder<TaskManager>& c) {
    c.Field("gameTasks", &TaskManager::gameTasks)
        .Method("InitTasks", &TaskManager::InitTasks)
        .Method("RunActiveTasks", &TaskManager::RunActiveTasks)
        .Method("SyncPersistentTasks", &TaskManager::SyncPersistentTasks)
        .Method("StartTestTask", &TaskManager::StartTestTask)
        .Method("OnCompleteTestTask", &TaskManager::OnCompleteTestTask);
}
ENGINE_REGISTER(TaskManager, "TaskManager");

TaskManager* TaskManager::Instance() {
    static engine::Ref<TaskManager> cache;
    return engine::FindInstance(cache);
}

void TaskManager::OnCreate() {
    // Ticks may arrive before InitTasks; RunActiveTasks then returns early if there are no
    // gameTasks yet.
    GameEvents::Get().worldClockTicked.Subscribe(this, [this](float tick) { RunActiveTasks(tick); });
}

void TaskManager::InitTasks() {
    engine::log::Info("TaskManager: starting the timed tasks");
    SyncPersistentTasks();
}

void TaskManager::StartNewTask(const std::shared_ptr<GameTask>& task) {
    if (!task) return;
    TimeManager* clock = TimeManager::Instance();
    engine::log::Info("Task \"", task->taskId, "\" started at ",
                      clock ? clock->GetCurrentTime().ToIso8601() : std::string("(no world clock)"),
                      "; calls back ", task->callbackMethodOnCompletion);
    StartTask(task);
}

// The task must not be null or already listed: the tick loop reads entries unchecked and advances
// each one separately.
void TaskManager::StartTask(const std::shared_ptr<GameTask>& task) {
    if (!gameTasks) gameTasks.emplace();
    gameTasks->active.push_back(task);
}

void TaskManager::Remove(const GameTask& task) {
    if (!gameTasks) return;
    auto& active = gameTasks->active;
    // Compares addresses, not ids, so another task with the same taskId stays. The erase may
    // release the last owner, so the reference must not be used afterwards.
    active.erase(std::remove_if(active.begin(), active.end(), [&](const auto& t) { return t.get() == &task; }),
                 active.end());
}

void TaskManager::FinishTask(const GameTask& task) { Remove(task); }

void TaskManager::KillTask(const GameTask& task) {
    static const char* const kFlavour[] = {"Poof!", "Snap!", "Whoosh!", "Zap!", "Oops!"};
    const char* word = kFlavour[engine::GlobalRandom().Range(0, static_cast<int>(std::size(kFlavour)))];
    // Logged before the removal, while the task is certain to exist.
    engine::log::Info(word, " Task \"", task.taskId, "\" was killed");
    Remove(task);
}

void TaskManager::RunActiveTasks(float tick) {
    if (!gameTasks) return;
    // A copy, because a completion callback may start or remove tasks and so change the list
    // during the loop. It also keeps a removed task alive until its Do returns. A task started by
    // a callback gets its first tick next time.
    std::vector<std::shared_ptr<GameTask>> running = gameTasks->active;
    for (const auto& task : running)
        if (task->timeToComplete > 0 && !task->isCompleted) task->Do(tick);
    std::vector<std::shared_ptr<PeristentGameTask>> persistent = gameTasks->activePersistent;
    // Stores the whole live list, not just the task that calls it: three active tasks mean three
    // saves per tick.
    auto save = [this] { SavePersistentTaskData(gameTasks->activePersistent); };
    for (const auto& task : persistent)
        if (task && task->isActive) task->Do(tick, save);
}

// With equal ids the one started first wins, and a completed task still waiting for the user is
// found too.
std::shared_ptr<GameTask> TaskManager::GetGameTaskById(std::string_view taskId) const {
    if (!gameTasks) return nullptr;
    for (const auto& task : gameTasks->active)
        if (task->taskId == taskId) return task;
    return nullptr;
}

void TaskManager::SyncPersistentTasks() {
    LoadPersistentTaskData();
    // The load has created gameTasks if it was missing, so it can be read here without a check.
    SavePersistentTaskData(gameTasks->activePersistent);
}

void TaskManager::LoadPersistentTaskData() {
    if (!gameTasks) gameTasks.emplace();
    auto& live = gameTasks->activePersistent;
    live.clear();
    std::string key = PersistentTasksKey();
    if (engine::Store().HasKey(key)) {
        // A saved list wins over the templates even when it is empty, so template changes do not
        // reach a player who has one. If nothing can be loaded, the templates below are used.
        if (auto saved = DataManager::LoadData<std::vector<std::shared_ptr<PeristentGameTask>>>(key)) {
            for (auto& task : *saved)
                if (task) live.push_back(std::move(task));
            return;
        }
    }
    for (const auto& templ : gameTasks->persistent) {
        if (!templ || !templ->isActive) continue;
        // A new object, so progress never runs into the template; its currentTaskTime starts at 0.
        auto task = std::make_shared<PeristentGameTask>();
        task->taskId = templ->taskId;
        task->areaId = templ->areaId;
        task->affectingAttributes = templ->affectingAttributes;
        task->type = templ->type;
        task->updatePeriod = templ->updatePeriod;
        task->valueOnComplete = templ->valueOnComplete;
        task->taskCost = templ->taskCost;
        live.push_back(std::move(task));
    }
    SavePersistentTaskData(live);
}

void TaskManager::SavePersistentTaskData(const std::vector<std::shared_ptr<PeristentGameTask>>& list) {
    DataManager::SaveData(list, PersistentTasksKey());
}

void TaskManager::StartTestTask() {
    auto task = std::make_shared<GameTask>();
    task->taskId = "test";
    task->type = GameTaskType::OnEnterTrigger;
    task->autoComplete = true;
    task->timeToComplete = 5;
    task->callbackObjectOnCompletion = &object();
    // Must match the name registered in Reflect, since the call is made by name.
    task->callbackMethodOnCompletion = "OnCompleteTestTask";
    task->valueOnComplete = 1;
    task->taskCost = 10;
    StartNewTask(task);
}

void TaskManager::OnCompleteTestTask(GameTask& gt) {
    engine::log::Info("Test task \"", gt.taskId, "\" completed");
    // Without this the completed task would stay in the active list.
    FinishTask(gt);
}
