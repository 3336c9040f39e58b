// The chests and the bonus station in their scenes: the first island's boss chest (its key the first time, cash
// and the gate later), the open sea's coin chests (the offer, the reward, the respawn) and the port's bonus
// station, each paid through a rewarded video, and what happens when no video can be shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/timeline.h"
#include "engine/physics/collider.h"
#include "game/poi/poi_support.h"
#include "game/services/services_support.h"
#include "src/game/game_events.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/player/pickup_base.h"
#include "src/poi/chest_poi.h"
#include "src/poi/double_coins.h"
#include "src/poi/gate_unlock.h"
#include "src/poi/rv_poi.h"
#include "src/save/player_profile.h"
#include "src/ui/canvas_manager.h"
#include "src/ui/xp_canvas.h"

namespace {

class Chests : public poitest::PoiScene {
protected:
    void OpenWithServices(const std::string& scene) {
        world = gametest::MakeWorld();
        // The services are created before the scene loads, so they are already there when its
        // objects start. Tests that need a rewarded video to be granted open their scene this way.
        services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        world->scenes().LoadScene(scene);
        gametest::Step(*world, 15);
    }
    static int Pickups(const char* name) {
        int n = 0;
        // The comparison adds 1 or 0 for each pickup. A scene may already hold some, so the tests
        // compare the count before and after a step.
        for (const PickupBase* p : engine::FindObjectsOfType<PickupBase>(true)) n += p->object().name() == name;
        return n;
    }
    static bool ShowingView(int index) {
        CanvasManager* hud = CanvasManager::Instance();
        return hud->activeCg.get() == hud->View(index);
    }
    /// The player's current level pays `units` from a coin chest.
    static void CoinChestPays(int units) {
        PlayerProfile& profile = *PlayerProfile::Instance();
        // Changes the loaded profile, in the row of the player's present level, so it has to be
        // called before the chest makes its offer.
        for (PlayerLevel& row : profile.levelData)
            if (row.level == profile.player.playerLevel) row.coinsRewardRvChest = units;
    }
    /// Puts the live controller on `poi`'s trigger, or far from it.
    static void Visit(const PoiBase& poi, bool inside) {
        // Sets the position at once, without sailing there; outside means 40 units away along z.
        Player()->transform().SetPosition(inside ? poi.transform().position() : poi.transform().position() +
                                                                                    engine::Vec3{0, 0, 40});
    }

    // Not owned here: the object lives in the world and goes with it. It stays null in tests that
    // do not call OpenWithServices.
    ZEB::ServicesManager* services = nullptr;
};

}  // namespace

TEST_F(Chests, TheBossChestGivesTheKeyFirstAndThenCashAndTheGate) {
    OpenWithServices("HcGame_LVL1");
    ChestPoi* chest = ZEBGameManager::Instance()->chestPoiForBoss.get();
    ASSERT_NE(chest, nullptr);
    ASSERT_FALSE(chest->object().activeSelf()) << "hidden until the boss dies";
    NPC* boss = nullptr;
    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>())
        for (const engine::Ref<NPC>& npc : area->activeNpcs)
            if (npc && npc->Boss) boss = npc.get();
    ASSERT_NE(boss, nullptr) << "the hideout's boss";
    // The death is picked up while the frames below run, not by the assignment itself.
    boss->health = 0;
    Run(0.1);
    ASSERT_TRUE(chest->object().activeSelf()) << "a dying boss shows the chest";

    const int keys = Pickups("KeyPickup");
    StandOn(*chest);
    // RunUntil gives the time that passed, and asking for at least 1.4 s shows that the key is not
    // given the moment the officer steps on the chest.
    ASSERT_GE(RunUntil([] { return PlayerProfile::Instance()->GetInventoryAttributeDataByKey("boss_Area1_killed"); }, 3), 1.4);
    EXPECT_EQ(PlayerProfile::Instance()->GetInventoryAttributeDataByKey("boss_Area1_killed")->value, "1");
    EXPECT_EQ(Pickups("KeyPickup"), keys + 1) << "one key drops";
    // The two waits put the checks at 1.9 s and 2.1 s after the record appears, on either side of
    // the 2 s that the key view takes.
    Run(1.9);
    EXPECT_FALSE(ShowingView(CanvasManager::kKeyView)) << "not before 2 s";
    EXPECT_FALSE(chest->object().activeSelf()) << "shrunk away";
    Run(0.2);
    EXPECT_TRUE(ShowingView(CanvasManager::kKeyView));
    EXPECT_FALSE(Player()->isControllable) << "the player waits for the key to be claimed";
    Run(0.3);
    EXPECT_FLOAT_EQ(XPCanvas::Instance()->cg->alpha(), 0) << "the bar steps aside";

    GateUnlock* gate = engine::FindObjectOfType<GateUnlock>();
    ASSERT_TRUE(CanvasManager::Instance()->claimKeyButton->Click());
    Run(1.1);
    EXPECT_TRUE(ShowingView(CanvasManager::kGameView));
    EXPECT_TRUE(gate->gateDirector->IsPlaying()) << "the claimed key opens the gate";
    // Control is checked 3.6 s after the claim, when the gate's sequence has had time to end.
    Run(2.5);
    EXPECT_TRUE(Player()->isControllable);

    // The boss killed again shows the chest as it was; now it pays cash and opens the gate at once.
    StepOff();
    // Lets frames pass with the officer off the chest, so that the next StandOn counts as a new
    // arrival.
    Run(0.1);
    // Activating the object has to undo the shrinking by itself: without full scale and a working
    // collider the chest could not be opened again.
    chest->object().SetActive(true);
    EXPECT_EQ(chest->transform().localScale(), engine::Vec3::One());
    EXPECT_TRUE(chest->GetComponent<engine::Collider>()->enabled());
    const int cash = Pickups("CashPickup");
    const int keysLeft = Pickups("KeyPickup");
    // Only journal entries made after this mark are compared, so those from the scene's start and
    // the first opening do not count.
    uint64_t mark = services->journal().Mark();
    StandOn(*chest);
    ASSERT_GT(RunUntil([&] { return Pickups("CashPickup") > cash; }, 3), 0);
    EXPECT_EQ(Pickups("CashPickup"), cash + ChestPoi::kCashPickups);
    EXPECT_EQ(Pickups("KeyPickup"), keysLeft) << "no second key";
    EXPECT_EQ(servicestest::Describe(services->journal().Since(mark)),
              std::vector<std::string>{"analytics resource Source Cash 100 Looting BossChest"});
    // Waits 1.3 s, a little more than the gate's own delay, so the sequence is caught while it
    // plays.
    Run(1.3);
    EXPECT_TRUE(gate->gateDirector->IsPlaying()) << "the gate opens at once, after its own 1 s";
    Run(1);
    EXPECT_FALSE(ShowingView(CanvasManager::kKeyView)) << "no key view";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Chests, ACoinChestOffersTheLevelsRewardAndPaysItOnceForTheVideo) {
    OpenWithServices("HcGame_OpenSea");
    // The same 150 units appear in two forms below: as 1,500 on the offer and in the analytics,
    // and as 150 in the cash owned.
    CoinChestPays(150);
    ChestRVPoi* chest = Poi<ChestRVPoi>("/CoinChest1");
    ASSERT_FALSE(chest->object().activeSelf()) << "coin chests start inactive";
    // The event carries the chest's name and has to work while the chest's object is still
    // inactive.
    GameEvents::Get().chestRespawnDue.Invoke("CoinChest1");
    Run(0.1);
    ASSERT_TRUE(chest->isActive);
    EXPECT_FALSE(chest->canvas->activeSelf()) << "no offer before the ship comes alongside";

    Visit(*chest, true);
    Run(0.4);
    EXPECT_TRUE(chest->canvas->activeSelf());
    EXPECT_EQ(chest->coinsAmountText->text, "+1,500");
    EXPECT_FLOAT_EQ(chest->cg->alpha(), 1);
    Visit(*chest, false);
    Run(0.4);
    EXPECT_FALSE(chest->canvas->activeSelf()) << "leaving hides the offer";
    Visit(*chest, true);
    Run(0.4);
    ASSERT_TRUE(chest->canvas->activeSelf()) << "coming back shows it again";

    const int cash = Cash();
    uint64_t mark = services->journal().Mark();
    // The payment falls within the click: no frame runs between it and the cash check.
    ASSERT_TRUE(chest->b->Click());
    EXPECT_EQ(Cash(), cash + 150);
    EXPECT_EQ(servicestest::Describe(services->journal().Since(mark)),
              std::vector<std::string>{"analytics resource Source Cash 1500 RV CoinChest"});
    EXPECT_FALSE(chest->isActive);
    EXPECT_FALSE(chest->chestObj->activeSelf());
    Run(0.4);
    EXPECT_FALSE(chest->canvas->activeSelf());
    // Called directly, past the hidden button, to show that the reward itself refuses a chest that
    // has already paid.
    chest->GiveReward();  // a second reward for the same chest pays nothing
    EXPECT_EQ(Cash(), cash + 150);

    // The offer comes up on arrival, so the ship leaves and returns after the event; without that,
    // a hidden offer would prove nothing.
    GameEvents::Get().chestRespawnDue.Invoke("CoinChest1");
    Visit(*chest, false);
    Run(0.2);
    Visit(*chest, true);
    Run(0.4);
    EXPECT_FALSE(chest->canvas->activeSelf()) << "a rewarded chest stays gone until the scene is loaded again";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Chests, TheBonusStationOffersFiftyUnitsAfterItsTaskAndTheOfficerWalkingOffHidesIt) {
    OpenWithServices("HcGame_Port");
    RvPoi* station = Poi<RvPoi>("/HomePOI");
    EXPECT_EQ(station->uniquePoiId, "HomePOI");
    EXPECT_FALSE(station->canvasObj->activeSelf());
    StandOn(*station);
    // The checks lie 1.5 s and 2.2 s after the officer arrives, on either side of the task's end.
    Run(1.5);
    EXPECT_FALSE(station->canvasObj->activeSelf()) << "the task takes 2 s";
    Run(0.7);
    ASSERT_TRUE(station->canvasObj->activeSelf());
    StepOff();
    Run(0.1);
    EXPECT_FALSE(station->canvasObj->activeSelf());

    StandOn(*station);
    Run(2.2);
    const int cash = Cash();
    engine::Transform& bar = XPCanvas::Instance()->cg->transform();
    // The flying coins become children of the bar, which may have others already, so the count is
    // taken before the click and compared after it.
    const int coins = bar.childCount();
    ASSERT_TRUE(station->button->Click());
    EXPECT_EQ(Cash(), cash + RvPoi::kReward);
    EXPECT_FALSE(station->canvasObj->activeSelf());
    EXPECT_EQ(bar.childCount(), coins + XPCanvas::kFlyingCoins) << "the coins fly to the counter";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Chests, WithoutAVideoTheChestAndTheStationPayNothingAndSaySo) {
    // Opens the scene without the services object that OpenWithServices adds, so no rewarded video
    // can be shown.
    Open("HcGame_Port");
    RvPoi* station = Poi<RvPoi>("/HomePOI");
    StandOn(*station);
    Run(2.2);
    const int cash = Cash();
    ASSERT_TRUE(station->button->Click());
    EXPECT_EQ(Cash(), cash);
    EXPECT_TRUE(station->canvasObj->activeSelf()) << "the offer stays";
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no rewarded video for RV_HomePOI"));

    world.reset();
    Open("HcGame_OpenSea");
    ChestRVPoi* chest = Poi<ChestRVPoi>("/CoinChest2");
    // Switches the chest on directly, in place of the respawn event.
    chest->object().SetActive(true);
    Run(0.1);
    Visit(*chest, true);
    Run(0.4);
    ASSERT_TRUE(chest->b->Click());
    // The amount was read in the first world; the new one starts with the same cash, and the click
    // must add nothing.
    EXPECT_EQ(Cash(), cash);
    EXPECT_TRUE(chest->isActive) << "still there to be opened";
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no rewarded video for RV_CoinChest"));
}

TEST_F(Chests, TheDoubleCoinsButtonDoublesACriminalsDropWhileItRuns) {
    OpenWithServices("HcGame_LVL1");
    DoubleCoins* coins = DoubleCoins::Instance();
    ASSERT_TRUE(CanvasManager::Instance()->doubleCoinsRv->Click());
    ASSERT_TRUE(coins->isActive);
    // Holds a share of the task, so its address cannot be reused and equal pointers really mean
    // the same task.
    std::shared_ptr<GameTask> running = coins->activeGameTask;
    ASSERT_TRUE(CanvasManager::Instance()->doubleCoinsRv->Click());
    EXPECT_EQ(coins->activeGameTask, running) << "pressed again while it runs: nothing";

    NPC* criminal = nullptr;
    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>())
        for (const engine::Ref<NPC>& npc : area->activeNpcs)
            if (npc && !npc->Boss && !criminal) criminal = npc.get();
    ASSERT_NE(criminal, nullptr);
    // Fixes the level so that the drop is known in advance, whatever level the criminal had in the
    // scene.
    criminal->RefreshWithLevelsData(3);
    ASSERT_EQ(criminal->countOfSpawnOnDeath, 3) << "level 3 drops 3 units";
    criminal->health = 0;
    Run(0.1);
    std::vector<int> drops;
    for (const PickupBase* p : engine::FindObjectsOfType<PickupBase>(true))
        if (p->object().name() == "CashPickup") drops.push_back(p->amountToGive);
    // Three units doubled make 6. Comparing the whole list also demands that they lie in a single
    // pickup, not in two of 3.
    EXPECT_EQ(drops, std::vector<int>{6});
}
