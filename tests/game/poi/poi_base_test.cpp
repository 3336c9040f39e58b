// The POI base on the first island's cash machine and the port's donut shop: deposits (their start, rate and
// the unlocking unit), what a visit leaves behind, what a restart finds, the locked and unlocked looks, the main
// task that an unlock inside starts, cooldowns, bad saved deposits and a POI without its visuals; and the boss
// gate's control hand-over.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/data/key_value_store.h"
#include "engine/data/temp_dir.h"
#include "engine/time/time.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/world/api.h"
#include "game/poi/poi_support.h"
#include "src/game/game_events.h"
#include "src/game/task_manager.h"
#include "src/poi/donut_shop_poi.h"
#include "src/poi/enter_shop_poi.h"
#include "src/poi/exchange_poi.h"
#include "src/poi/gate_unlock.h"
#include "src/poi/looping_poi.h"
#include "src/player/pickup_base.h"
#include "src/poi/poi_canvas.h"

namespace {

constexpr const char* kMachine = "/CashMachinePoi";
// The stored key does not follow the object's path, so the tests that write the store directly
// depend on this exact text.
constexpr const char* kMachineKey = "DEPOSIT_CashMachine_Area1";

// Every test here begins with the first level open and the machine locked at 30 units. The helpers
// look objects up afresh on each call; Grey() reads the material's effect amount, where 1 is the
// locked grey and 0 full colour.
class PoiDeposits : public poitest::PoiScene {
protected:
    void SetUp() override { Open("HcGame_LVL1"); }
    LoopingPoi& Machine() { return *Poi<LoopingPoi>(kMachine); }
    std::string FloorText() { return Machine().poiCanvas->floorText->text; }
    float Grey() { return gametest::At<engine::Renderer>("/CashMachine/Machine")->material().GetFloat("_EffectAmount"); }
};

}  // namespace

TEST_F(PoiDeposits, BeginAfterASecondInsideTakeAUnitEachTenthAndTheLastUnitUnlocksBeforeItIsDeducted) {
    LoopingPoi& machine = Machine();
    // A price of five instead of 30 lets the whole purchase fit into the 60 frames stepped below.
    machine.depositToUnlock = 5;
    GiveCash(20);
    // Left empty until the announcement, so a missing event fails the comparisons instead of
    // passing on a default number.
    std::optional<int> cashAtUnlock, depositAtUnlock;
    int announcements = 0;
    // The handler copies cash and deposit at the moment of the announcement; after the frame ends
    // the fifth unit has been deducted, and the order could no longer be seen.
    GameEvents::Get().poiUnlockedByDeposits.Subscribe(&machine, [&](PoiBase& poi) {
        ++announcements;
        cashAtUnlock = Cash();
        depositAtUnlock = poi.currentDeposit;
        EXPECT_FALSE(poi.isLocked) << "announced once unlocked";
    });

    StandOn(machine);
    std::vector<double> unitTimes;
    // Stepping stops at the unlock or after 2 s. Watching the deposit around each single frame
    // gives the time of each unit.
    for (int frame = 1; frame <= 60 && machine.isLocked; ++frame) {
        const int before = machine.currentDeposit;
        gametest::Step(*world);
        if (machine.currentDeposit > before) unitTimes.push_back(frame / 30.0);
    }
    ASSERT_EQ(unitTimes.size(), 5u);
    EXPECT_NEAR(unitTimes.front(), 1.1, 0.07) << "a full second inside, then the first tenth";
    // Frames do not line up exactly with tenths of a second, so each gap may be off by about one
    // frame (0.033 s).
    for (size_t i = 1; i < unitTimes.size(); ++i) EXPECT_NEAR(unitTimes[i] - unitTimes[i - 1], 0.1, 0.035);
    EXPECT_NEAR(unitTimes.back(), 1.5, 0.07);

    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(depositAtUnlock, 5);
    // With 20 units at the start, four have been paid when the event arrives: 20 - 4 = 16. The
    // fifth deduction then brings the total to 15.
    EXPECT_EQ(cashAtUnlock, 16) << "the fifth unit is still owned when the POI unlocks";
    EXPECT_EQ(Cash(), 15);
    EXPECT_EQ(engine::Store().GetInt(kMachineKey), 5);
    Run(1);
    EXPECT_EQ(Cash(), 15) << "an unlocked POI takes nothing more";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PoiDeposits, WithoutCashNothingIsTakenAndDepositingResumesWhenCashArrives) {
    LoopingPoi& machine = Machine();
    StandOn(machine);
    Run(2);
    EXPECT_EQ(machine.currentDeposit, 0);
    // The officer has been inside for 2 s, so the opening wait is already spent. Half a second is
    // then enough for both units; a wait that began again with the cash would leave the deposit at
    // 0.
    GiveCash(2);
    Run(0.5);
    EXPECT_EQ(machine.currentDeposit, 2);
    EXPECT_EQ(Cash(), 0);
    EXPECT_TRUE(machine.isLocked);
}

TEST_F(PoiDeposits, LeavingAfterThreeUnitsKeepsThemAndTheFloorShowsTheRestAndTheWaitStartsAgain) {
    LoopingPoi& machine = Machine();
    GiveCash(20);
    EXPECT_EQ(FloorText(), "300") << "30 units at 10 shown per unit";
    StandOn(machine);
    // RunUntil has to return a positive time, so the test stops here if the third unit does not
    // come within 3 s.
    ASSERT_GT(RunUntil([&] { return machine.currentDeposit == 3; }, 3), 0);
    StepOff();
    Run(0.5);
    EXPECT_FALSE(machine.isPlayerInside);
    EXPECT_EQ(machine.timeSinceEnteredPoi, 0);
    EXPECT_EQ(engine::Store().GetInt(kMachineKey), 3);
    // 30 - 3 = 27 units remain, at 10 shown per unit: 270.
    EXPECT_EQ(FloorText(), "270");
    EXPECT_EQ(Cash(), 17);

    StandOn(machine);
    // 0.9 s ends just short of the renewed one-second wait. The next run reaches 1.4 s, past the
    // first unit at about 1.1 s.
    Run(0.9);
    EXPECT_EQ(machine.currentDeposit, 3) << "another full second before deposits resume";
    Run(0.5);
    EXPECT_GT(machine.currentDeposit, 3);
}

TEST_F(PoiDeposits, TheLockedLookIsGreyWithThePriceAndTheUnlockedOneColouredWithTheBuildingShown) {
    LoopingPoi& machine = Machine();
    PoiCanvas& canvas = *machine.poiCanvas;
    Run(0.2);  // the grey of the start-up lock fades in over half a second
    EXPECT_FLOAT_EQ(Grey(), 1);
    EXPECT_FLOAT_EQ(canvas.canvasGroup->alpha(), PoiBase::kLockedCanvasAlpha);
    EXPECT_TRUE(canvas.floorPart->activeSelf());
    EXPECT_FALSE(canvas.topPart->activeSelf());
    EXPECT_TRUE(machine.objectToDisable->activeSelf());
    EXPECT_FALSE(machine.unlockableBuilding->activeSelf());
    EXPECT_TRUE(machine.poiVisuals->isLockedParticleSystems[0]->IsPlaying());
    EXPECT_EQ(canvas.poiNameText->text, "Cash Machine");

    // Unlocked directly rather than by deposits, so the looks are checked without any cash or
    // officer involved.
    machine.UnlockPoi(false);
    // Halfway through the fade the value must lie strictly between 0 and 1; the further 0.35 s
    // brings it to 0.6 s, past the end.
    Run(0.25);
    EXPECT_GT(Grey(), 0) << "the colour fades in over half a second";
    EXPECT_LT(Grey(), 1);
    Run(0.35);
    EXPECT_FLOAT_EQ(Grey(), 0);
    EXPECT_FLOAT_EQ(canvas.canvasGroup->alpha(), 1);
    EXPECT_FALSE(canvas.floorPart->activeSelf());
    EXPECT_TRUE(canvas.topPart->activeSelf());
    EXPECT_FALSE(machine.objectToDisable->activeSelf());
    EXPECT_TRUE(machine.unlockableBuilding->activeSelf());
    EXPECT_TRUE(machine.poiVisuals->isUnlockedParticleSystems[0]->IsPlaying());
    EXPECT_FALSE(machine.poiVisuals->isLockedParticleSystems[0]->IsPlaying());
}

TEST(PoiRestart, AStoredPurchaseUnlocksThePoiAtStartEvenWhereTheSceneLocksIt) {
    engine::LogCapture log;
    TempDir saves;
    {
        // The inner block destroys this World before the next one opens the same folder, so what
        // the second run knows about the purchase must come from the save.
        auto world = gametest::WorldWithScene("HcGame_LVL1", 15, saves.Path().string());
        // 30 units is the full price, so the saved deposit alone has to open the machine.
        engine::Store().SetInt(kMachineKey, 30);
    }
    auto world = gametest::WorldWithScene("HcGame_LVL1", 15, saves.Path().string());
    auto* machine = gametest::At<LoopingPoi>(kMachine);
    EXPECT_FALSE(machine->isLocked);
    EXPECT_TRUE(machine->wasUnlockedAtStart);
    EXPECT_EQ(machine->currentDeposit, 30);
    EXPECT_TRUE(machine->unlockableBuilding->activeSelf());
    EXPECT_FALSE(machine->objectToDisable->activeSelf());
    EXPECT_EQ(log.Errors(), 0);
}

TEST(PoiRestart, ADepositKeyHoldingTextOrANegativeNumberIsOneLineAndAFreshPurchase) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they run later,
        // once a World with a store exists.
        void (*store)();
    };
    const Case cases[] = {
        {"text", [] { engine::Store().SetString(kMachineKey, "lots"); }},
        {"negative", [] { engine::Store().SetInt(kMachineKey, -5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // The World is made without a scene so that the bad value is in the store before the
        // machine starts and reads its key. Loading first would let it start from a clean store.
        auto world = gametest::MakeWorld();
        c.store();
        world->scenes().LoadScene("HcGame_LVL1");
        gametest::Step(*world, 15);
        auto* machine = gametest::At<LoopingPoi>(kMachine);
        EXPECT_EQ(machine->currentDeposit, 0);
        EXPECT_TRUE(machine->isLocked);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "DEPOSIT_CashMachine_Area1"), 1);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "POI /CashMachinePoi")) << "the line names the POI";
    }
}

namespace {

// No scene is opened in a SetUp here, since the tests need different ones; each must call Open
// before it uses the officer or a POI.
class PoiTasks : public poitest::PoiScene {};

}  // namespace

TEST_F(PoiTasks, UnlockingWhileInsideStartsTheMainTaskWithoutLeavingAndItsCompletionDropsTheDonuts) {
    Open("HcGame_Port");
    auto* donuts = Poi<DonutShopPoi>("/DonutShopPoi");
    // Five units are left over at the end, so the shop costs 25 and the purchase cannot be
    // confused with running out of cash.
    GiveCash(30);
    StandOn(*donuts);
    ASSERT_GT(RunUntil([&] { return !donuts->isLocked; }, 5), 0);
    // The officer has not moved since the unlock, so a task that exists now cannot come from
    // walking out and in again.
    Run(0.1);
    ASSERT_NE(donuts->instanceOfTask, nullptr) << "the re-armed trigger saw the officer enter again";
    EXPECT_EQ(donuts->instanceOfTask->taskId, "donut");
    EXPECT_EQ(Cash(), 5);

    // The total is taken beforehand because the port may hold other pickups; only the difference
    // of four belongs to the donuts.
    const size_t pickupsBefore = engine::FindObjectsOfType<PickupBase>().size();
    Run(8.2);
    EXPECT_EQ(engine::FindObjectsOfType<PickupBase>().size(), pickupsBefore + 4) << "four donuts thrown";
    EXPECT_FLOAT_EQ(donuts->poiCanvas->fillingImage->fillAmount(), 1) << "done: the fill stays full";

    StepOff();
    Run(0.2);
    EXPECT_EQ(donuts->instanceOfTask, nullptr) << "leaving kills the task";
    EXPECT_FLOAT_EQ(donuts->poiCanvas->fillingImage->fillAmount(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PoiTasks, JailAndProducerTasksAreNotStartedByEnteringAndALockedPoiStartsNothing) {
    Open("HcGame_LVL1");
    auto* jail = Poi<ExchangePoi>("/JailPoi");
    StandOn(*jail);
    Run(0.5);
    EXPECT_EQ(jail->instanceOfTask, nullptr) << "Exchange";
    auto* shop = Poi("/ShopPoi");
    shop->LockPoi();
    StandOn(*shop);
    Run(2);
    EXPECT_EQ(shop->instanceOfTask, nullptr) << "locked";
    // The entry was noticed, so the missing task is due to the lock and not to the officer having
    // missed the trigger.
    EXPECT_TRUE(shop->isPlayerInside);
}

TEST_F(PoiTasks, ACooldownShowsMinutesAndSecondsWithoutHoursAndBlocksEntering) {
    Open("HcGame_LVL1");
    auto* shop = Poi<EnterShopPoi>("/ShopPoi");
    PoiCanvas& canvas = *shop->poiCanvas;
    shop->cooldownGameTask.taskId = "cooldown";
    shop->cooldownGameTask.autoComplete = true;
    // 95 s is 1 minute 35, which gives "01:35" on the first frame.
    shop->cooldownGameTask.timeToComplete = 95;
    shop->cooldownGameTask.callbackObjectOnCompletion = &shop->object();
    shop->cooldownGameTask.callbackMethodOnCompletion = "OnCooldownFinished";
    // Kept from before the cooldown turns the fill white, so that the end can be checked against
    // the colour the canvas really had.
    const engine::Color normal = canvas.fillingImage->color;

    shop->GoOnCooldown();
    gametest::Step(*world);
    EXPECT_EQ(canvas.cooldownTimeText->text, "01:35");
    EXPECT_FALSE(canvas.poiImage->enabled());
    EXPECT_FALSE(canvas.poiNameText->enabled());
    EXPECT_EQ(canvas.fillingImage->color, engine::Color::White());
    // Holding a shared pointer keeps this task alive, so a replacement could not appear at the
    // same address and pass as the same one. It also gives the test access to the task's clock.
    std::shared_ptr<GameTask> cooldown = shop->instanceOfTask;
    shop->GoOnCooldown();
    EXPECT_EQ(shop->instanceOfTask, cooldown) << "a second call changes nothing";

    StandOn(*shop);
    Run(2);
    EXPECT_EQ(shop->instanceOfTask, cooldown) << "entering starts nothing while cooling down";
    EXPECT_FALSE(shop->IsOpen());

    // The clock is moved to 0.1 s before the end instead of running 95 s; the 0.2 s that follow
    // let the task complete by itself and call OnCooldownFinished by name.
    cooldown->currentTaskTime = 94.9f;
    Run(0.2);
    EXPECT_FALSE(shop->isOnCooldown);
    EXPECT_EQ(shop->instanceOfTask, nullptr);
    EXPECT_TRUE(canvas.poiImage->enabled());
    EXPECT_EQ(canvas.fillingImage->color, normal);
    EXPECT_EQ(canvas.cooldownTimeText->text, "");
    EXPECT_EQ(TaskManager::Instance()->GetGameTaskById("cooldown"), nullptr) << "the finished task is gone";

    // 3725 = 3600 + 125 s. The whole hour is dropped and 125 s remain, shown as "02:05".
    shop->cooldownGameTask.timeToComplete = 3725;  // past an hour: the minutes and seconds of it
    StepOff();
    Run(0.1);
    shop->GoOnCooldown();
    gametest::Step(*world);
    EXPECT_EQ(canvas.cooldownTimeText->text, "02:05");
}

TEST_F(PoiTasks, APoiWithoutItsVisualsSaysSoOnceWhenItLocksAndStillLocks) {
    Open("HcGame_LVL1");
    auto* jail = Poi("/JailPoi");
    // Removing the visuals before the first LockPoi makes all four calls below run without them;
    // together they may log a single warning.
    jail->poiVisuals = nullptr;
    jail->LockPoi();
    jail->GoOnCooldown();
    jail->UnlockPoi(false);
    jail->LockPoi();
    EXPECT_TRUE(jail->isLocked);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "POI /JailPoi has no poiVisuals"), 1);
}

namespace {

/// A POI kind that counts its second ticks.
class PoiTickCounter : public PoiBase {
public:
    static void Reflect(engine::ClassBuilder<PoiTickCounter>& c) { c.Base<PoiBase>(); }
    // Records the time of each tick and does nothing else, so the spacing can be compared
    // directly.
    void UpdateEverySecond() override { ticks.push_back(engine::Time::Now()); }
    std::vector<double> ticks;
};
ENGINE_REGISTER(PoiTickCounter, "PoiTickCounter");

}  // namespace

TEST_F(PoiTasks, TheSecondTickComesFirstAfterAThirdOfASecondThenEverySecond) {
    Open("HcGame_LVL1");
    auto* counter = engine::CreateObject("Ticker")->AddComponent<PoiTickCounter>();
    gametest::Step(*world);
    // Taken after one frame, once the component has started, so that the first delay is measured
    // from its start and not from its creation.
    const double started = engine::Time::Now();
    Run(2.5);
    // The ticks fall at about 0.3, 1.3 and 2.3 s; a fourth at 3.3 s lies beyond the 2.5 s run.
    ASSERT_EQ(counter->ticks.size(), 3u);
    EXPECT_NEAR(counter->ticks[0] - started, 0.3, 0.04);
    EXPECT_NEAR(counter->ticks[1] - counter->ticks[0], 1, 0.04);
}

TEST_F(PoiTasks, TheGateTakesControlAfterASecondPlaysItsTimelineAndGivesControlBackTwoSecondsLater) {
    Open("HcGame_LVL1");
    auto* gate = gametest::At<GateUnlock>("/BossGate");
    // Compared by address: the gate's director has to be the timeline on the gate's own object.
    ASSERT_EQ(gate->gateDirector.get(), gametest::At<engine::Timeline>("/BossGate"));
    gate->OpenGate();
    // The checks bracket both hand-overs. At 0.9 s the player still has control and at 1.1 s it is
    // gone, so it is taken at about 1 s; at 2.9 s it is still gone and at 3.2 s it is back, so it
    // returns at about 3 s.
    Run(0.9);
    EXPECT_TRUE(Player()->isControllable);
    Run(0.2);
    EXPECT_FALSE(Player()->isControllable);
    EXPECT_TRUE(gate->gateDirector->IsPlaying());
    Run(1.8);
    EXPECT_FALSE(Player()->isControllable);
    Run(0.3);
    EXPECT_TRUE(Player()->isControllable);
}
