// The jail and the producers: badges handed in one per tenth for cash with the counting bubble and its
// lifetime, nothing for a visit without badges or for the ship; a producer's grid (its axis pairing), its
// limit, its refill of the first free cell, nothing while locked, one task of its own at a time; the unlock
// effects of the third island's producers.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "game/poi/poi_support.h"
#include "src/game/game_events.h"
#include "src/game/task_manager.h"
#include "src/player/pickup_base.h"
#include "src/poi/exchange_poi.h"
#include "src/poi/looping_poi.h"
#include "src/poi/poi_specifics.h"
#include "src/save/player_profile.h"

namespace {

// Each test gets a freshly opened first level. Jail() looks the jail up by path on every call and
// dereferences the result at once, so a scene without "/JailPoi" breaks the tests here rather than
// failing an expectation.
class PoiJail : public poitest::PoiScene {
protected:
    void SetUp() override { Open("HcGame_LVL1"); }
    ExchangePoi& Jail() { return *Poi<ExchangePoi>("/JailPoi"); }
};

}  // namespace

TEST_F(PoiJail, SevenBadgesBecomeSevenCashUnitsInAboutSevenTenthsWithTheBubbleCountingThem) {
    GiveBadges(7);
    GiveCash(2);
    int announced = 0;
    GameEvents::Get().badgeExchanged.Subscribe(&Jail(), [&] { ++announced; });
    StandOn(Jail());
    const double took = RunUntil([&] { return Badges() == 0; }, 2);
    // Seven badges at a tenth of a second each give 0.7 s. The tolerance of 0.07 covers about two
    // frames at 30 a second. There is no one-second wait in that sum, unlike the deposits that buy
    // a POI.
    EXPECT_NEAR(took, 0.7, 0.07);
    // The two units owned beforehand stay: 2 + 7 = 9, one cash unit per badge.
    EXPECT_EQ(Cash(), 9);
    EXPECT_EQ(announced, 7);
    // This is an assertion because the next lines dereference the bubble; it is also read while
    // the officer still stands inside, before its lifetime can run out.
    ASSERT_NE(Jail().instanceOfBadge, nullptr);
    EXPECT_EQ(Jail().instanceOfBadge->amountText->text, "7");
    EXPECT_EQ(Jail().instanceOfBadge->object().parent(), &CanvasManager::Instance()->View(Hud::kGameView)->object())
        << "on the game view";
    EXPECT_EQ(Jail().exchangesMadeCount, 7);

    StepOff();
    // A tenth of a second is enough for the exit to be noticed, which clears the count and makes
    // the icon transparent. The bubble has its own lifetime, so its removal is checked a full
    // second later.
    Run(0.1);
    EXPECT_EQ(Jail().exchangesMadeCount, 0) << "the visit is over";
    EXPECT_FLOAT_EQ(Jail().iconImage->color.a, 0);
    Run(1);
    EXPECT_EQ(Jail().instanceOfBadge, nullptr) << "the bubble removed itself";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PoiJail, AVisitWithoutBadgesShowsNoBubbleAndTheShipCannotUseTheJail) {
    StandOn(Jail());
    // A second would cover about ten exchanges, so a bubble or cash that depended on the timer
    // alone would show up here.
    Run(1);
    EXPECT_EQ(Jail().instanceOfBadge, nullptr);
    EXPECT_EQ(Cash(), 0);
    StepOff();
    Run(0.2);

    // A ship sailing into the jail's trigger hands nothing in.
    GiveBadges(3);
    engine::SceneObject* ship = engine::CreateObject("Ship");
    // The ship takes the officer's layer and gets a collider, so neither its layer nor a missing
    // body can explain why the jail ignores it.
    ship->SetLayer(Officer()->object().layer());
    ship->AddComponent<engine::SphereCollider>()->radius = 1;
    auto* boat = ship->AddComponent<PlayerControllerBoat>();
    boat->pcType = PlayerControllerType::Boat;
    // The ship shares the officer's carried badges. The three badges are therefore within its
    // reach, and their staying at three comes from the controller being a boat, not from empty
    // hands.
    boat->playerCarryMultiple = Officer()->playerCarryMultiple;
    ship->transform().SetPosition(Jail().transform().position());
    Run(1);
    EXPECT_EQ(Badges(), 3);
    EXPECT_EQ(Jail().instanceOfBadge, nullptr);
}

namespace {

class PoiProducer : public poitest::PoiScene {
protected:
    void SetUp() override { Open("HcGame_LVL1"); }
    /// A producer made in code at (40, 0, 40), with `setup` run before it starts.
    template <class Setup>
    LoopingPoi& MakeProducer(Setup&& setup) {
        // The callback runs on the component before it starts, so the grid and the task template
        // are complete when the producer first reads them. The completion callback names the
        // producer's own object, which lets each finished loop report back to it.
        auto* poi = gametest::AddBefore<LoopingPoi>("Producer", [&](LoopingPoi& p) {
            p.transform().SetPosition({40, 0, 40});
            p.templateGameTaskForPoi.taskId = "loop";
            p.templateGameTaskForPoi.type = GameTaskType::Looping;
            p.templateGameTaskForPoi.autoComplete = true;
            p.templateGameTaskForPoi.callbackObjectOnCompletion = &p.object();
            p.templateGameTaskForPoi.callbackMethodOnCompletion = "OnCompleteTask";
            // The caller's setup comes last, so it can override any of the defaults above.
            setup(p);
        });
        // One frame lets the producer start; the tests read gridTransforms straight after this
        // returns.
        gametest::Step(*world);
        return *poi;
    }
    static int Filled(const LoopingPoi& p) {
        int filled = 0;
        // A cell counts when it has exactly one child. A cell given two pickups drops out of the
        // total, so the counts below also catch double filling.
        for (const engine::Ref<engine::Transform>& cell : p.gridTransforms) filled += cell->childCount() == 1;
        return filled;
    }
    static int LoopTasks() {
        int n = 0;
        for (const auto& task : TaskManager::Instance()->gameTasks->active) n += task->taskId == "loop";
        return n;
    }
};

}  // namespace

TEST_F(PoiProducer, AGridOfTwoThreeFourWithLimitTwentyHoldsTwentyFourCellsAndFillsTwentyOnePerInterval) {
    LoopingPoi& producer = MakeProducer([](LoopingPoi& p) {
        p.gridSizeX = 2, p.gridSizeY = 3, p.gridSizeZ = 4;
        p.offsetX = 1, p.offsetY = 2, p.offsetZ = 3;
        // The limit is below the 2 * 3 * 4 = 24 cells on purpose: the last four must stay empty.
        p.maxSpawnCount = 20;
        p.eachXGive = 0.5f;
    });
    ASSERT_EQ(producer.gridTransforms.size(), 24u);
    // The outer count climbs along offsetY, the middle one along offsetX, the inner one along offsetZ.
    EXPECT_TRUE(playertest::Near(producer.gridTransforms[1]->position(), {40, 0, 43}));
    EXPECT_TRUE(playertest::Near(producer.gridTransforms[4]->position(), {41, 0, 40}));
    EXPECT_TRUE(playertest::Near(producer.gridTransforms[12]->position(), {40, 2, 40}));
    // Index 23 is 1 * 12 + 2 * 4 + 3, so the cell lies one offsetY up, two offsetX along and three
    // offsetZ deep: (40 + 2, 0 + 2, 40 + 9). gridSizeX thus counts the layers in height and
    // gridSizeY the steps along x.
    EXPECT_TRUE(playertest::Near(producer.gridTransforms[23]->position(), {42, 2, 49}));

    // Pickups are due at 0.5, 1, 1.5 and 2 s; the extra tenth absorbs frame rounding without
    // reaching a fifth.
    Run(2.1);
    EXPECT_EQ(Filled(producer), 4) << "one each half second";
    EXPECT_EQ(producer.gridTransforms[3]->childCount(), 1) << "in list order";
    EXPECT_EQ(producer.gridTransforms[4]->childCount(), 0);
    auto* pickup = producer.gridTransforms[0]->GetChild(0)->object().GetComponent<PickupBase>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_FALSE(pickup->fxInstance->activeSelf()) << "no glow in the grid";
    EXPECT_NE(producer.instanceOfTask, nullptr);
    EXPECT_FLOAT_EQ(producer.instanceOfTask->timeToComplete, 0.5f);

    // By now 12.1 s have passed, time for 24 intervals and so for every cell. Stopping at 20 is
    // therefore the work of maxSpawnCount, not of a lack of time.
    Run(10);
    EXPECT_EQ(Filled(producer), 20);
    EXPECT_EQ(producer.pickupsSpawned.size(), 20u);
    EXPECT_LE(LoopTasks(), 1) << "one progress task at a time";

    // A collected pickup leaves its cell (it flies off detached): the next interval fills that cell, the first
    // free one, and only it.
    pickup->transform().SetParent(nullptr);
    EXPECT_EQ(Filled(producer), 19);
    // The wait allows one interval of 0.5 s plus a little slack. Cell 20, checked below, is also
    // free, so its staying empty shows that the search begins again at the front of the list.
    ASSERT_GT(RunUntil([&] { return producer.gridTransforms[0]->childCount() == 1; }, 0.6), 0);
    EXPECT_EQ(Filled(producer), 20);
    EXPECT_EQ(producer.gridTransforms[20]->childCount(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PoiProducer, ALockedProducerMakesNothingAndStartsOnTheIntervalAfterItsUnlock) {
    LoopingPoi& producer = MakeProducer([](LoopingPoi& p) {
        p.gridSizeY = 2;
        p.eachXGive = 1;
        p.isLocked = true;
    });
    // Three whole intervals pass while locked, and none of them may be made up for after the
    // unlock: 1.1 s later there is one pickup, not four.
    Run(3);
    EXPECT_EQ(Filled(producer), 0);
    producer.UnlockPoi(false);
    Run(1.1);
    EXPECT_EQ(Filled(producer), 1);
    Run(3);
    EXPECT_EQ(Filled(producer), 2) << "a grid smaller than the limit fills and stops";
}

TEST_F(PoiProducer, UnlockEffectsFollowEveryUnlockAndTheSaveControlNeedsTwoEntries) {
    engine::SceneObject* camera = engine::CreateObject("CctvCamera");
    engine::SceneObject* heli = engine::CreateObject("Heli");
    heli->transform().SetPosition({50, 0, 50});
    CCTVPoiSpecifics* cctv = nullptr;
    LoopingPoi& producer = MakeProducer([&](LoopingPoi& p) {
        p.isLocked = true;
        // The effect is attached during setup so that it is in place when the locked producer
        // starts, which is what hides the camera.
        cctv = p.object().AddComponent<CCTVPoiSpecifics>();
        cctv->cameras.emplace_back(camera);
        p.poiSpecifics = cctv;
    });
    EXPECT_FALSE(camera->activeSelf()) << "hidden until bought";
    producer.UnlockPoi(false);
    EXPECT_TRUE(camera->activeSelf());

    auto* lift = heli->AddComponent<POIHeliSpecifics>();
    lift->helicopter = heli;
    lift->path = {{0, 20, 0}, {30, 20, 0}};
    lift->pathDuration = 2;
    // The producer is already unlocked here. Swapping the effect and unlocking again shows that
    // the effect runs on each UnlockPoi call, not just on a change of state.
    producer.poiSpecifics = lift;
    producer.UnlockPoi(false);
    Run(2.2);
    // The path is relative to where the helicopter stood: (50, 0, 50) plus the last point (30, 20,
    // 0) gives (80, 20, 50). The 2.2 s run outlasts the two-second path.
    EXPECT_TRUE(playertest::Near(heli->transform().position(), {80, 20, 50})) << "took off along its path";

    producer.SaveCurrentADtoPlayerProfile();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "needs two entries"), 1);
    // Both entries carry the same key with different values, so the stored "2" can be told apart
    // from the first entry's "1".
    producer.upgradeAdAttributeDatas = {{"movementSpeedIncrease", "1", std::nullopt}, {"movementSpeedIncrease", "2", std::nullopt}};
    producer.SaveCurrentADtoPlayerProfile();
    EXPECT_EQ(PlayerProfile::Instance()->GetAttributesAttributeDataByKey("movementSpeedIncrease")->value, "2");
}
