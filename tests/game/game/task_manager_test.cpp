/*
 * Checks how timed tasks advance, complete and call back, and how the persistent ones are copied,
 * saved and restored. Most tests call RunActiveTasks directly, where one call is one tick of 0.05
 * s, and one test lets the world's clock do it. A finished task reaches its receiver through a
 * method name looked up in the registry, so the receiver component here registers its two
 * callbacks and counts the calls. Persistent tasks start from templates until a list has been
 * saved; from then on the store decides, and a newly built manager picks up the saved times.
 */
#include <gtest/gtest.h>

#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/poi/chest_poi.h"
#include "src/poi/poi_base.h"
#include "src/save/data_manager.h"

using gametest::MakeWorld;
using gametest::Step;

namespace {

// A task receiver with one callback that takes the task and one that does not.
class Receiver : public engine::Component {
public:
    // The strings are what a task names as its callback method, so they must match those passed to
    // Task below.
    static void Reflect(engine::ClassBuilder<Receiver>& c) {
        c.Method("OnDone", &Receiver::OnDone).Method("OnPlain", &Receiver::OnPlain);
    }
    // The hook runs last, after the counters are updated, so it may kill, finish or start tasks
    // without disturbing what the test reads. The stored pointer does not own the task.
    void OnDone(GameTask& task) {
        ++calls;
        last = &task;
        if (onCall) onCall(task);
    }
    void OnPlain() { ++calls; }

    int calls = 0;
    GameTask* last = nullptr;
    std::function<void(GameTask&)> onCall;
};
ENGINE_REGISTER(Receiver, "TaskTestReceiver");

// Builds the clock, the tasks and a receiver in a world without a scene. The clock is not started
// here, so a test chooses between ticking by hand and calling TimeStart.
class TimedTasks : public ::testing::Test {
protected:
    void SetUp() override {
        world = MakeWorld();
        clock = gametest::AddClock();
        tasks = gametest::AddTasks();
        receiver = engine::CreateObject("Receiver")->AddComponent<Receiver>();
    }

    // Makes and starts a task aimed at the receiver. A rising counter gives ids t1, t2 and so on,
    // so lookups by id stay unambiguous. The returned pointer is the very object in the manager's
    // list, which lets a test watch its time and flags change.
    std::shared_ptr<GameTask> Task(float seconds, const char* method = "OnDone", bool autoComplete = true) {
        GameTask templ;
        templ.taskId = "t" + std::to_string(++made);
        templ.autoComplete = autoComplete;
        templ.timeToComplete = seconds;
        templ.callbackObjectOnCompletion = &receiver->object();
        templ.callbackMethodOnCompletion = method;
        auto task = GameTask::FromTemplate(templ);
        tasks->StartNewTask(task);
        return task;
    }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    TimeManager* clock = nullptr;
    TaskManager* tasks = nullptr;
    Receiver* receiver = nullptr;
    int made = 0;
};

}  // namespace

TEST_F(TimedTasks, AThirtySecondTaskCallsBackOnTheSixHundredAndFirstTick) {
    auto task = Task(30);
    for (int tick = 1; tick <= 600; ++tick) tasks->RunActiveTasks();
    // On paper 30 / 0.05 is exactly 600 ticks, but the rounding of the running sum decides the
    // tick. Accumulating in double or comparing with a tolerance would move the callback and fail
    // here.
    EXPECT_EQ(receiver->calls, 0) << "600 single-precision additions of 0.05 fall just short of 30";
    EXPECT_LT(task->currentTaskTime, 30.0f);
    tasks->RunActiveTasks();
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->last, task.get()) << "the task is the argument";
    float stopped = task->currentTaskTime;
    EXPECT_GT(stopped, 30.0f);
    for (int tick = 0; tick < 50; ++tick) tasks->RunActiveTasks();
    EXPECT_EQ(receiver->calls, 1) << "a completed task is no longer advanced";
    EXPECT_EQ(task->currentTaskTime, stopped);
    EXPECT_EQ(tasks->GetGameTaskById(task->taskId), task) << "it stays listed until its owner finishes it";
}

TEST_F(TimedTasks, TheWorldClockDrivesTasksOnScaledTime) {
    auto task = Task(1, "OnPlain");
    clock->TimeStart();
    // Ninety frames are 3 s of unscaled time, three times what the task needs, so a clock that
    // ignored the scale would complete it here.
    engine::Time::SetTimeScale(0);
    Step(*world, 90);
    EXPECT_EQ(task->currentTaskTime, 0) << "nothing advances at time scale 0";
    engine::Time::SetTimeScale(1);
    Step(*world, 30);  // 20 ticks: 20 x 0.05f is just over 1
    EXPECT_EQ(receiver->calls, 1) << "a method without the task argument is called without it";
}

TEST_F(TimedTasks, TasksThatNeverAdvanceOrWaitForTheUserDoNotCallBack) {
    // A duration of zero means the task does not advance at all, not that it completes at once.
    auto never = Task(0);
    // Without automatic completion the task still reaches its time and is marked completed, but
    // the callback is replaced by a log line.
    auto waits = Task(0.1f, "OnDone", false);
    for (int tick = 0; tick < 100; ++tick) tasks->RunActiveTasks();
    EXPECT_EQ(never->currentTaskTime, 0);
    EXPECT_FALSE(never->isCompleted);
    EXPECT_TRUE(waits->isCompleted);
    EXPECT_EQ(receiver->calls, 0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "waits for the user"));
}

TEST_F(TimedTasks, KilledAndFinishedTasksLeaveTheListWithoutACallback) {
    auto killed = Task(0.5f);
    auto finished = Task(0.5f);
    tasks->KillTask(*killed);
    tasks->FinishTask(*finished);
    tasks->KillTask(*killed);  // not listed any more: nothing changes
    // Twenty ticks are 1 s, twice the tasks' duration, so a task left in the list would have
    // called back by now.
    for (int tick = 0; tick < 20; ++tick) tasks->RunActiveTasks();
    EXPECT_EQ(receiver->calls, 0);
    EXPECT_TRUE(tasks->gameTasks->active.empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "was killed"));
    EXPECT_EQ(tasks->GetGameTaskById(killed->taskId), nullptr);
}

TEST_F(TimedTasks, CallbacksMayChangeTheListDuringATick) {
    auto first = Task(0.05f);
    auto second = Task(0.05f);
    std::shared_ptr<GameTask> started;
    // Both tasks complete in the same tick. The first one's callback removes the second, finishes
    // itself and starts a third. The second still calls back from the snapshot, giving 2 calls,
    // and the third is the sole entry left; it completes on the next tick, giving 3.
    receiver->onCall = [&](GameTask& done) {
        if (&done != first.get()) return;
        tasks->KillTask(*second);  // already in this tick's snapshot: still advanced now
        tasks->FinishTask(done);
        started = Task(0.05f);     // takes effect from the next tick
    };
    tasks->RunActiveTasks();
    EXPECT_EQ(receiver->calls, 2);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->currentTaskTime, 0);
    ASSERT_EQ(tasks->gameTasks->active.size(), 1u);
    tasks->RunActiveTasks();
    EXPECT_EQ(receiver->calls, 3);
}

TEST_F(TimedTasks, AMissingContainerIsCreatedAndAMissingReceiverIsReported) {
    // Ticking and looking up must tolerate an empty optional. Once a task has been started the
    // container exists again.
    tasks->gameTasks.reset();
    tasks->RunActiveTasks();
    EXPECT_EQ(tasks->GetGameTaskById("x"), nullptr);
    auto task = Task(0.05f);
    ASSERT_TRUE(tasks->gameTasks.has_value());
    task->callbackObjectOnCompletion = nullptr;
    tasks->RunActiveTasks();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "has no receiver"));
}

TEST_F(TimedTasks, TheTestTaskCompletesAfterFiveSecondsAndFinishesItself) {
    tasks->StartTestTask();
    auto test = tasks->GetGameTaskById("test");
    ASSERT_NE(test, nullptr);
    // Five seconds are 100 ticks on paper; the extra one covers a float sum that falls just short.
    for (int tick = 0; tick < 101; ++tick) tasks->RunActiveTasks();
    EXPECT_EQ(tasks->GetGameTaskById("test"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Test task \"test\" completed"));
}

namespace {

// Holds just the log, because these tests must change the templates or set up the game manager
// before calling InitTasks themselves.
class PersistentTasks : public ::testing::Test {
protected:
    engine::LogCapture log;
};

}  // namespace

TEST_F(PersistentTasks, AFirstStartCopiesTheActiveTemplatesAndLaterStartsLoadTheSavedList) {
    auto world = MakeWorld();
    TaskManager* tasks = gametest::AddTasks();
    // An inactive template is left out of the copy, so the live list closes up and CoinChest3
    // moves to index 1.
    tasks->gameTasks->persistent[1]->isActive = false;
    tasks->gameTasks->persistent[0]->currentTaskTime = 77;  // not copied
    tasks->InitTasks();
    auto& live = tasks->gameTasks->activePersistent;
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0]->taskId, "CoinChest1");
    EXPECT_EQ(live[1]->taskId, "CoinChest3");
    EXPECT_EQ(live[0]->currentTaskTime, 0);
    EXPECT_FLOAT_EQ(live[1]->updatePeriod, 180);
    EXPECT_NE(live[0], tasks->gameTasks->persistent[0]) << "a copy, not the template";
    EXPECT_TRUE(engine::Store().HasKey("persistentTaskData"));

    live[0]->currentTaskTime = 12.5f;
    tasks->SavePersistentTaskData(live);
    // The second manager shares the world's store with the first. With its templates cleared, the
    // two tasks it ends up with can come from nowhere but the saved list.
    TaskManager* next = gametest::AddTasks();  // the next scene, whose templates changed
    next->gameTasks->persistent.clear();
    next->InitTasks();
    ASSERT_EQ(next->gameTasks->activePersistent.size(), 2u) << "the saved list replaces the templates";
    EXPECT_FLOAT_EQ(next->gameTasks->activePersistent[0]->currentTaskTime, 12.5f) << "no time credited";
}

TEST_F(PersistentTasks, EveryTickSavesAndAnOverdueChestAppearsOnTheOpenSeaOnly) {
    auto world = MakeWorld();
    ZEBGameManager* gm = gametest::AddBefore<ZEBGameManager>("GameManager", [](ZEBGameManager& g) {
        g.activeArea = Area::Area1;
    });
    engine::SceneObject* chestObject = engine::CreateObject("CoinChest1");
    auto* chest = chestObject->AddComponent<ChestRVPoi>();
    // The same id as the first persistent task, which is how the overdue task finds its chest.
    chest->uniquePoiId = "CoinChest1";
    chestObject->SetActive(false);
    gm->chestPois.emplace_back(chest);

    TaskManager* tasks = gametest::AddTasks();
    tasks->InitTasks();
    auto chestTask = tasks->gameTasks->activePersistent[0];
    chestTask->updatePeriod = 30;
    // 2000 x 0.05 s is 100 s, more than three periods of 30 s, yet off the open sea the time is
    // not reset.
    for (int tick = 0; tick < 2000; ++tick) tasks->RunActiveTasks();  // 100 s in an island scene
    EXPECT_FALSE(chestObject->activeSelf());
    EXPECT_NEAR(chestTask->currentTaskTime, 100, 0.01f) << "the time keeps accumulating off the sea";
    auto saved = DataManager::LoadData<std::vector<std::shared_ptr<PeristentGameTask>>>("persistentTaskData");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)[0]->currentTaskTime, chestTask->currentTaskTime) << "saved on every tick";

    gm->activeArea = Area::OpenSeaWater;
    // With 100 s against a period of 30, one tick is enough. The time restarts from 0; the surplus
    // of 70 s is not carried over.
    tasks->RunActiveTasks();
    EXPECT_TRUE(chestObject->activeSelf()) << "shown on the first tick on the open sea";
    EXPECT_EQ(chestTask->currentTaskTime, 0) << "and restarted";
}
