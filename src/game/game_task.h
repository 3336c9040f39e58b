// Timed tasks. A GameTask is copied from a template that a scene object owns, advanced by the task manager on
// every world-clock tick and, when its time is up, calls a method by name on its receiver (with the task as the
// argument when the method takes one). A PeristentGameTask runs periodically, is saved on every tick and
// respawns rewarded-video chests on the open sea.
//
// Tasks are shared: the task list holds them while they run and their owners keep them to read progress
// (currentTaskTime / timeToComplete) or to kill them. Templates are plain values in the owners' fields.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/util/datetime.h"
#include "engine/core/registry.h"

enum class GameTaskType { OnEnterTrigger = 0, Looping = 1, Exchange = 2, Persistent = 3 };

/// s of world-clock time per tick, unless the scene's clock says otherwise.
constexpr float kDefaultTickInterval = 0.05f;

struct GameTask {
    std::string taskId;
    GameTaskType type = GameTaskType::OnEnterTrigger;
    bool autoComplete = false;     ///< call back as soon as the time is up
    bool isCompleted = false;      ///< a completed task is no longer advanced
    bool completedByUser = false;  ///< lets a non-automatic task call back
    float timeToComplete = 30;     ///< s of world-clock time; <= 0 never advances
    float currentTaskTime = 0;     ///< s
    engine::DateTime utcStartTime;
    engine::DateTime utcEndTime;
    engine::Ref<engine::SceneObject> callbackObjectOnCompletion;
    std::string callbackMethodOnCompletion;
    float valueOnComplete = 10;
    float taskCost = 250;
    std::optional<std::string> customData;

    static void Reflect(engine::RecordBuilder<GameTask>& r);

    /// A new running task with the template's id, type, completion rule, time, callback and values.
    static std::shared_ptr<GameTask> FromTemplate(const GameTask& templ);

    /// One world-clock tick of `tick` seconds.
    void Do(float tick);
    void Complete();
};

struct PeristentGameTask {
    bool isActive = true;       ///< advanced on ticks
    bool processPeriod = true;  ///< the period action runs
    std::string taskId;         ///< also the uniquePoiId of the chest it respawns
    std::string areaId;
    std::vector<std::string> affectingAttributes;
    GameTaskType type = GameTaskType::OnEnterTrigger;
    float updatePeriod = 30;    ///< s between period actions
    float currentTaskTime = 0;  ///< s since the last period action
    engine::DateTime utcStartTime;
    engine::DateTime utcEndTime;
    float valueOnComplete = 10;
    float taskCost = 250;

    static void Reflect(engine::RecordBuilder<PeristentGameTask>& r);

    /// One world-clock tick of `tick` seconds; `save` stores the list of live persistent tasks.
    void Do(float tick, const std::function<void()>& save);
    void UpdateTask();
};

struct GameTasks {
    std::vector<std::shared_ptr<GameTask>> active;                     ///< running, in start order
    std::vector<std::shared_ptr<PeristentGameTask>> activePersistent;  ///< live persistent tasks, saved
    std::vector<std::shared_ptr<PeristentGameTask>> persistent;        ///< templates from the scene

    static void Reflect(engine::RecordBuilder<GameTasks>& r);
};
