// Harbours, docks and minigame gates: the harbour of a cleared island opens once per load (the criminals go, the
// area's reward is announced once per save and paid on the claim), standing in it sails to that island's dock,
// a scene that is not in the index is refused and the player stays, the sign's key marker follows the boss
// chest, the port's gates open their views and their play button reaches the minigame (whose "Leave" comes
// back), and a dock bought with the ship's cash lands on its island.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/data/temp_dir.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/world/api.h"
#include "game/poi/poi_support.h"
#include "src/game/game_events.h"
#include "src/npc/npc_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/poi/transition_poi.h"
#include "src/save/area_progress.h"
#include "src/save/data_manager.h"
#include "src/save/persistent_data_manager.h"
#include "src/ui/hud.h"

namespace {

constexpr const char* kClaim = "/HUD/Views/RewardForAreaCompletedView/Panel/ClaimButton";

/// A World over the real data on a save folder of its own, so a second scene load or World is a restart.
class Transitions : public ::testing::Test {
protected:
    void SetUp() override { world = gametest::MakeWorld(saves.Path().string()); }

    /// The area's crime-rate record as the store holds it before the scene loads.
    static void StoreCrimeRate(const std::string& area, float progress, bool completed) {
        // The key is derived from the record itself, so the scene finds it under the same name.
        // Progress and the completed flag are set independently, which lets a test store a record
        // where they disagree. Call this before Load.
        AreaProgress record{area, "crimeRate", progress, 10, 100, completed};
        DataManager::SaveData(record, PersistentDataManager::ProgressKey(record));
    }
    void Load(const std::string& scene, double seconds = 0.5) {
        // The old scene's objects go with it, so pointers and references fetched before a load
        // must be fetched again afterwards.
        world->scenes().LoadScene(scene);
        Run(seconds);
    }
    /// The island's scene with its record complete, its reward claimed.
    void OpenClearedIsland(const std::string& area, const std::string& scene) {
        StoreCrimeRate(area, 100, true);
        // Three seconds cover the harbour's first tick at about 0.3 s and the 2 s wait until the
        // reward view appears. Claiming it brings the game view back before the test proper
        // starts.
        Load(scene, 3);
        ASSERT_TRUE(Click(kClaim));
        Run(0.5);
    }
    void Run(double seconds) { playertest::Run(*world, seconds); }
    // Looked up on each call, so after a load it gives the new scene's harbour.
    static TransitionPoi& Harbour() { return *gametest::At<TransitionPoi>("/Harbour"); }
    static PlayerControllerBase* Player() { return SceneContext::Instance()->pcBase.get(); }
    // Moves whatever the scene's player is, the officer on land or the ship at sea. A POI without
    // a sphere trigger is entered at its own origin.
    static void StandOn(const PoiBase& poi) {
        const auto* trigger = poi.GetComponent<engine::SphereCollider>();
        Player()->transform().SetPosition(poi.transform().TransformPoint(trigger ? trigger->center : engine::Vec3{}));
    }
    static std::string ShownView() {
        // With no HUD or no active view the result is an empty string, so a comparison fails with
        // a readable message instead of a crash.
        const Hud* hud = Hud::Instance();
        return hud && hud->activeCg ? hud->activeCg->object().name() : std::string();
    }
    static bool Click(const std::string& path) { return gametest::At<engine::Button>(path)->Click(); }
    std::string Scene() const { return world->scenes().activeSceneName(); }

    // Members are destroyed in reverse order: the world goes first, while the log capture and its
    // save folder still exist.
    TempDir saves;
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(Transitions, TheHarbourOpensOnlyForACompleteRecordAtAProgressOf100) {
    struct Case {
        float progress;
        bool completed;
        bool opens;
    };
    // Each of the first two cases misses just one condition, 99.9 with the flag set and 100
    // without it; only the third meets both. Every pass overwrites the same record and loads the
    // scene again to have it read.
    for (const Case c : {Case{99.9f, true, false}, Case{100, false, false}, Case{100, true, true}}) {
        StoreCrimeRate("Area2", c.progress, c.completed);
        Load("HcGame_LVL2", 1.5);
        EXPECT_EQ(Harbour().isLocked, !c.opens) << c.progress << (c.completed ? " completed" : " not completed");
        EXPECT_EQ(Harbour().gotUnlockedNow, c.opens);
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Transitions, AClearedIslandsHarbourOpensOncePerLoadRemovesTheCriminalsAndAnnouncesItsRewardOncePerSave) {
    int opened = 0;
    // The handler writes to a local counter, so it has to be unsubscribed before that counter
    // goes. The destructor does this even when an ASSERT leaves the test early.
    struct Listening {
        uint64_t id;
        ~Listening() { GameEvents::Get().areaCleared.Unsubscribe(id); }
    } listening{GameEvents::Get().areaCleared.Subscribe(nullptr, [&](Area area) {
        EXPECT_EQ(area, Area::Area2);
        ++opened;
    })};
    StoreCrimeRate("Area2", 100, true);
    Load("HcGame_LVL2", 0.5);
    EXPECT_FALSE(Harbour().isLocked) << "open from the first tick, 0.3 s in";
    EXPECT_EQ(opened, 1);
    NPCManager* npcs = NPCManager::Instance();
    // With the limit at 0 no new criminals take the place of those removed.
    EXPECT_EQ(npcs->maxNonAggressiveNPCActive, 0);
    Run(0.2);
    EXPECT_TRUE(npcs->activeNPCs.empty()) << "the harbour guards are gone";
    EXPECT_EQ(world->graph().FindByPath("/HarbourGuard_1", nullptr), nullptr);

    // 0.5 + 0.2 + 1.9 = 2.6 s after the load, which is about 2.3 s after the opening at 0.3 s.
    Run(1.9);  // 2 s after the opening: the reward
    EXPECT_EQ(ShownView(), "RewardForAreaCompletedView");
    const Hud* hud = Hud::Instance();
    EXPECT_EQ(hud->areaClearedText->text, "Town is safe!");
    EXPECT_EQ(hud->rewardDescriptionText->text, "The seas are calling. Take 600 and find the Fort!");
    Run(2);
    EXPECT_EQ(opened, 1) << "the next seconds' checks do nothing";

    const int cash = OwnedAmount(CarryableType::Cash);
    ASSERT_TRUE(Click(kClaim));
    Run(0.5);
    EXPECT_EQ(ShownView(), "GameView");
    EXPECT_EQ(OwnedAmount(CarryableType::Cash), cash + 60) << "600 shown, 60 units";
    EXPECT_EQ(engine::Store().GetInt("AREA_REWARD_Area2"), 1);
    // The click's result is ignored, as the view is already closed; only the unchanged cash
    // matters.
    Click(kClaim);
    EXPECT_EQ(OwnedAmount(CarryableType::Cash), cash + 60) << "a second claim pays nothing";

    // Three seconds is longer than the reward view needed on the first load, so seeing the game
    // view now means it is not coming, not that it is still due. The subscription outlives the
    // scene, so the count carries on from 1 to 2.
    Load("HcGame_LVL2", 3);
    EXPECT_FALSE(Harbour().isLocked) << "the next load opens it again";
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(ShownView(), "GameView") << "the claimed reward is not announced again";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Transitions, StandingInTheOpenHarbourSailsToThisIslandsDockAndStoresTheSceneLeft) {
    OpenClearedIsland("Area2", "HcGame_LVL2");
    StandOn(Harbour());
    // 2.8 s and then 3.3 s bracket the 3 s task: still on the island at the first check, at sea by
    // the second.
    Run(2.8);
    EXPECT_EQ(Scene(), "HcGame_LVL2") << "the task takes 3 s";
    Run(0.5);
    EXPECT_EQ(Scene(), "HcGame_OpenSea");
    EXPECT_EQ(engine::Store().GetString(TransitionPoi::kSceneNameKey), "HcGame_LVL2");
    Run(0.5);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(playertest::Near(Player()->transform().position(), {-100, 0, -120}, 0.5f)) << "off the Town's dock";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Transitions, ATransitionToASceneNotInTheIndexIsRefusedWithALogLineAndThePlayerStays) {
    OpenClearedIsland("Area1", "HcGame_LVL1");
    TransitionPoi& harbour = Harbour();
    harbour.sceneToLoadForNextRegion = "HcGame_Atlantis";
    bool laterCall = false;
    // Due at 4 s, between the end of the first wait (3.5 s) and the end of the second (4.5 s). It
    // can fire only if neither refused transition killed the scene's tweens.
    engine::tween::DelayedCall(4, [&] { laterCall = true; });
    StandOn(harbour);
    Run(3.5);
    // Exactly one line: the refused transition is not tried again while the officer goes on
    // standing there.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no scene \"HcGame_Atlantis\" in the scene index"), 1);
    EXPECT_EQ(Scene(), "HcGame_LVL1");
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(playertest::Near(Player()->transform().position(), harbour.transform().position(), 0.5f));
    EXPECT_FALSE(engine::Store().HasKey(TransitionPoi::kSceneNameKey)) << "nothing was left";

    // The second way into a transition, called directly without the standing task. It must be
    // refused in the same manner, which brings the count to 2.
    harbour.OnMinigameButtonClicked();
    Run(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "HcGame_Atlantis"), 2);
    EXPECT_FLOAT_EQ(Hud::Instance()->wholeCanvasCG->alpha(), 1) << "the interface stays";
    EXPECT_TRUE(laterCall) << "the scene's tweens were not killed";
    EXPECT_EQ(Scene(), "HcGame_LVL1");
}

TEST_F(Transitions, TheSignsKeyMarkerIsHiddenOnceThisIslandsBossChestWasOpened) {
    struct Case {
        const char* item;
        bool shown;
    };
    // A first load gives the inventory a running scene before the loop adds items to it.
    Load("HcGame_LVL2");
    // Items pile up from case to case, since the inventory carries over the loads. The case that
    // hides the marker therefore has to come last; the other island's chest before it must change
    // nothing.
    for (const Case c : {Case{nullptr, true}, Case{"boss_Area1_killed", true}, Case{"boss_Area2_killed", false}}) {
        if (c.item) AddToInventory(c.item, 1);
        Load("HcGame_LVL2");
        EXPECT_EQ(Harbour().islandCanvas->keyEnabled->activeSelf(), c.shown) << (c.item ? c.item : "no boss beaten");
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Transitions, APortGateOpensItsViewItsPlayButtonReachesTheMinigameAndItsLeaveButtonComesBack) {
    Load("HcGame_Port", 1);
    auto& gate = *gametest::At<TransitionPoi>("/CarChaseGate");
    StandOn(gate);
    Run(2.5);
    EXPECT_EQ(Scene(), "HcGame_Port") << "the gate opens a view, it does not travel";
    EXPECT_EQ(ShownView(), "Spare7");
    EXPECT_FALSE(Player()->isControllable);
    ASSERT_TRUE(Click("/HUD/Views/Spare7/Gate/Panel/CloseButton"));
    Run(0.5);
    EXPECT_EQ(ShownView(), "GameView");
    EXPECT_TRUE(Player()->isControllable);

    auto& speedway = *gametest::At<TransitionPoi>("/SpeedwayGate");
    StandOn(speedway);
    Run(2.5);
    EXPECT_EQ(ShownView(), "Spare8");
    ASSERT_TRUE(Click("/HUD/Views/Spare8/Gate/Panel/PlayButton"));
    // The play button travels almost at once, without the 3 s of standing that a harbour asks for.
    Run(0.1);
    EXPECT_EQ(Scene(), "HcGame_Speedway");
    // The scene left is stored on the way out, and the Leave button below ends up in that same
    // scene.
    EXPECT_EQ(engine::Store().GetString(TransitionPoi::kSceneNameKey), "HcGame_Port");
    Run(0.5);
    ASSERT_TRUE(Click("/MinigameManager/Canvas/LeaveButton"));
    Run(0.5);
    EXPECT_EQ(Scene(), "HcGame_Port");
    ASSERT_NE(Player(), nullptr) << "the officer is back in the port";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Transitions, ADockBoughtWithTheShipsCashLandsOnItsIsland) {
    Load("HcGame_OpenSea", 1);
    auto& dock = *gametest::At<TransitionPoi>("/Dock_Area2");
    EXPECT_TRUE(dock.isLocked);
    Player()->playerCarryMultiple->AddCash(40);
    StandOn(dock);
    // One second before paying starts, 30 units at 0.1 s each, and 0.3 s to spare: 4.3 s. Of the
    // 40 units the dock takes 30, so 10 stay with the player.
    Run(1 + 30 * 0.1 + 0.3);
    EXPECT_FALSE(dock.isLocked);
    EXPECT_EQ(engine::Store().GetInt("DEPOSIT_Dock_Area2_OpenSeaWater"), 30);
    EXPECT_EQ(OwnedAmount(CarryableType::Cash), 10);
    // The unlocked dock now runs its 3 s task with the ship still on it. The load that follows
    // ends the life of the dock reference, so its lock is checked before this.
    Run(3.2);
    EXPECT_EQ(Scene(), "HcGame_LVL2") << "the ship stood on the dock until its task completed";
    Run(0.5);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->pcType, PlayerControllerType::Human);
    // Harbour() now finds the harbour of the island just reached, and the player must stand at its
    // arrival point, on foot and no longer as the ship.
    EXPECT_TRUE(playertest::Near(Player()->transform().position(), Harbour().placePlayerAtTransitionDoneTransform->position(), 0.1f));
    EXPECT_EQ(log.Errors(), 0);
}
