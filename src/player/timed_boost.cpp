/*
 * Switches a video-paid bonus on and off. The video's reward leads to Activate, the task's
 * completion to Deactivate, and a subclass supplies the offer, the place the multiplier is kept
 * and the buttons. isActive is what TurnOn checks before it asks for another video.
 */
#include "src/player/timed_boost.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "src/game/task_manager.h"
#include "src/services/rewarded_video.h"

void TimedBoost::Reflect(engine::ClassBuilder<TimedBoost>& c) {
    c.Field("isActive", &TimedBoost::isActive)
        .Field("activeGameTask", &TimedBoost::activeGameTask)
        .Field("templateGameTask", &TimedBoost::templateGameTask)
        .Method("TurnOn", &TimedBoost::TurnOn)
        .Method("Activate", &TimedBoost::Activate)
        .Method("OnCompleteTask", &TimedBoost::OnCompleteTask)
        .Method("Deactivate", &TimedBoost::Deactivate);
}
ENGINE_REGISTER(TimedBoost, "TimedBoost");

void TimedBoost::TurnOn() {
    if (isActive) return;
    Offer o = offer();
    RequestRewardedVideoFor(*this, &TimedBoost::Activate, o.identifier, o.placement);
    LogRewardedVideoInitiated(o.typeId);
}

void TimedBoost::Activate() {
    isActive = true;
    // The task is made anew from the template on each activation, so templateGameTask stays
    // available for the next one.
    activeGameTask = GameTask::FromTemplate(templateGameTask);
    if (TaskManager* tasks = TaskManager::Instance()) tasks->StartNewTask(activeGameTask);
    SetMultiplier(offer().activeMultiplier);
    ShowButtons(true);
}

void TimedBoost::OnCompleteTask() { Deactivate(); }

void TimedBoost::Deactivate() {
    isActive = false;
    // 1 is the neutral factor: values multiplied by it stay as they are.
    SetMultiplier(1.0f);
    ShowButtons(false);
}

void TimedBoost::ShowButtons(bool active) const {
    // Either button may be missing; the other is still switched.
    auto [activeButton, inactiveButton] = Buttons();
    if (inactiveButton) inactiveButton->SetActive(!active);
    if (activeButton) activeButton->SetActive(active);
}
