/*
 * Looks the task up by its id afresh each frame and copies its times into the slider, while
 * KillTask acts on the task the last update found.
 */
#include "src/missions/test_task_slider.h"

#include "engine/core/scene_object.h"
#include "engine/ui/slider.h"
#include "src/game/task_manager.h"

void TestTaskSlider::Reflect(engine::ClassBuilder<TestTaskSlider>& c) {
    c.Field("thisTaskId", &TestTaskSlider::thisTaskId)
        .Method("Init", &TestTaskSlider::Init)
        .Method("KillTask", &TestTaskSlider::KillTask);
}
ENGINE_REGISTER(TestTaskSlider, "TestTaskSlider");

void TestTaskSlider::OnUpdate() {
    engine::Slider* slider = GetComponent<engine::Slider>();
    const TaskManager* tasks = TaskManager::Instance();
    // Done before the slider check, so KillTask has its task even on an object without a slider.
    activeTask = tasks ? tasks->GetGameTaskById(thisTaskId) : nullptr;
    if (!slider) return;
    if (!activeTask) {
        slider->SetValue(0);
        return;
    }
    slider->SetMinValue(0);
    // The range goes in before the value: a 60 s task at 15 s fills a quarter.
    slider->SetMaxValue(activeTask->timeToComplete);
    slider->SetValue(activeTask->currentTaskTime);
}

void TestTaskSlider::Init(GameTask& task) { thisTaskId = task.taskId; }

void TestTaskSlider::KillTask() {
    if (!activeTask) return;
    if (TaskManager* tasks = TaskManager::Instance()) tasks->KillTask(*activeTask);
    activeTask.reset();
}
