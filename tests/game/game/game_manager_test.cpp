// The game manager's own operations on the real first island, and its small companions (map layers, the
// third-area shortcut, the full reset, the splash loader).
#include <gtest/gtest.h>

#include "engine/data/temp_dir.h"
#include "engine/physics/collider.h"
#include "engine/core/layers.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/full_reset.h"
#include "src/game/go_to_area3_loader.h"
#include "src/game/load_main_scene.h"
#include "src/game/toggle_map_objects.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc.h"
#include "src/player/player_controller_base.h"
#include "src/poi/chest_poi.h"
#include "src/poi/poi_base.h"

using gametest::At;
using gametest::Step;
using gametest::WorldWithScene;

// A difference equal to the threshold still counts as close, and the sign of the difference plays
// no part. The last case has a difference of 2 against 1.5, so it would wrongly pass if just the
// magnitudes of -1 and 1 were compared.
TEST(GameManagerHelpers, FastApproximately) {
    EXPECT_TRUE(ZEBGameManager::FastApproximately(0.04f, 0, 0.05f));
    EXPECT_TRUE(ZEBGameManager::FastApproximately(-0.05f, 0, 0.05f));
    EXPECT_FALSE(ZEBGameManager::FastApproximately(0.06f, 0, 0.05f));
    EXPECT_FALSE(ZEBGameManager::FastApproximately(-1, 1, 1.5f));
}

namespace {

// Runs the game manager inside the loaded first island. The log is declared before the world, so
// it is built first and destroyed last, and lines written while the scene loads or the world is
// torn down still reach it.
class FirstIsland : public ::testing::Test {
protected:
    void SetUp() override {
        // Twenty frames run here, so the scene's start-up work is done before a test body begins.
        // If no manager came up, the fatal assertion in SetUp makes gtest skip the body, and gm is
        // not dereferenced as null.
        world = WorldWithScene("HcGame_LVL1");
        gm = ZEBGameManager::Instance();
        ASSERT_NE(gm, nullptr);
    }
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    // Borrowed from the scene, not owned. A test that switches scenes must not use it after the
    // switch.
    ZEBGameManager* gm = nullptr;
};

}  // namespace

TEST_F(FirstIsland, StartCollectsThePoisAndTogglesShowAndHideThem) {
    PoiBase* harbour = At<PoiBase>("/Harbour");
    PoiBase* chest = At<PoiBase>("/BossChest");
    ASSERT_EQ(gm->poiBases.size(), 5u) << "harbour, jail, shop, cash machine, boss chest";
    EXPECT_EQ(gm->chestPoiForBoss.get(), chest);

    // Hiding a point of interest means zero scale plus a disabled collider. The object itself
    // stays active, so both halves have to be restored when it is shown again.
    gm->TogglePoi(PoiType::Transition, false);
    EXPECT_EQ(harbour->transform().localScale(), engine::Vec3::Zero());
    EXPECT_FALSE(harbour->GetComponent<engine::Collider>()->enabled());
    EXPECT_EQ(chest->transform().localScale(), engine::Vec3::One()) << "only the first of that kind";
    gm->TogglePoi(PoiType::Lighthouse, false);  // none in the scene: nothing happens
    gm->TogglePois(false);
    EXPECT_EQ(chest->transform().localScale(), engine::Vec3::Zero());
    // This also brings back the harbour, which was hidden first by the single toggle and then
    // again by the group toggle. Hiding twice therefore needs just one show.
    gm->TogglePois(true);
    EXPECT_EQ(harbour->transform().localScale(), engine::Vec3::One());
    EXPECT_TRUE(harbour->GetComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(chest->GetComponent<engine::Collider>()->enabled());
}

TEST_F(FirstIsland, DeathSendsEveryAreasNpcsHome) {
    // The area is assembled by hand with two triggers and one NPC, in the state they would have
    // while the player stands among them.
    engine::SceneObject* areaObject = engine::CreateObject("A1_Street");
    auto* area = areaObject->AddComponent<NpcArea>();
    area->blue = engine::CreateObject("Blue", areaObject)->AddComponent<NpcAreaTrigger>();
    area->green = engine::CreateObject("Green", areaObject)->AddComponent<NpcAreaTrigger>();
    area->blue->isPlayerInTrigger = area->green->isPlayerInTrigger = true;
    engine::SceneObject* thug = engine::CreateObject("Thug", areaObject);
    auto* npc = thug->AddComponent<NPC>();
    npc->infrontOfNpcTrigger = engine::CreateObject("Sensor", thug)->AddComponent<InfrontOfNPCTrigger>();
    // The player's own object goes into the sensor's list, so the emptiness checked below can only
    // come from the death handling. No frame runs in between that could clear it by a physics
    // exit.
    npc->infrontOfNpcTrigger->objectsInsideTrigger.emplace_back(&gm->pc->object());
    area->activeNpcs.emplace_back(npc);

    gm->OnPlayerDied();
    EXPECT_FALSE(area->blue->isPlayerInTrigger);
    EXPECT_FALSE(area->green->isPlayerInTrigger);
    EXPECT_TRUE(npc->infrontOfNpcTrigger->objectsInsideTrigger.empty());
}

TEST_F(FirstIsland, LoadingCleanlyKillsTweensWithoutCompletingThem) {
    bool completed = false;
    // Five seconds is far longer than the single frame run below, so the callback could fire here
    // just by the kill completing the tween.
    engine::TweenHandle slow = engine::tween::DelayedCall(5, [&] { completed = true; });
    gm->LoadSceneCleanly("HcGame_Port");
    // The tween is dead as soon as the call returns, before the frame in which the scene actually
    // switches.
    EXPECT_FALSE(slow.IsActive());
    Step(*world, 1);
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_Port");
    EXPECT_FALSE(completed);
}

TEST_F(FirstIsland, TheMapDrawsItsIconsAndItsButtonsGiveBackWhatTheCameraDrew) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const int mapObjects = engine::Layers::NameToLayer("MapObjects");
    // The mask during play is the reference for the rest of the test: opening the map must add one
    // layer to it, and closing the map must give exactly this value back.
    const engine::CullingMask play = camera->cullingMask;
    EXPECT_FALSE(play.Includes(mapObjects)) << "no map icons over the game";
    for (const char* layer : {"Default", "Player", "Ragdoll", "NPC"})
        EXPECT_TRUE(play.Includes(engine::Layers::NameToLayer(layer))) << layer;

    // Each icon canvas is listed by the name of its parent, the object it marks. The comparison
    // below is on an ordered vector, so the order in which the canvases are found matters as well
    // as the set.
    std::vector<std::string> icons;
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>())
        if (canvas->object().layer() == mapObjects && canvas->object().activeInHierarchy())
            icons.push_back(canvas->object().parent()->name());
    EXPECT_EQ(icons, (std::vector<std::string>{"Harbour", "Jail", "Shop", "CashMachine", "Officer"}))
        << "the boss chest's waits for its boss";

    auto* toggle = At<ToggleMapObjects>("/HUD/Views/MapView");
    // The same call opens and closes the map. Here it adds the icon layer to the play mask, and
    // the second call near the end of the test restores the play mask.
    gm->ZoomOutCameraToShowMap();
    const engine::CullingMask map = camera->cullingMask;
    EXPECT_EQ(map, play | engine::CullingMask::Of({"MapObjects"}));
    toggle->HideLayer();
    EXPECT_EQ(camera->cullingMask, engine::CullingMask::Of({"MapObjects", "Player"}));
    EXPECT_EQ(toggle->cam.get(), camera);
    // A second press must not remember the already reduced mask as the one to return to. If it
    // did, ShowLayer would leave just the icons and the player on screen.
    toggle->HideLayer();
    toggle->ShowLayer();
    EXPECT_EQ(camera->cullingMask, map) << "\"All\" shows every layer drawn before \"Icons\", twice pressed or not";
    toggle->ShowLayer();
    EXPECT_EQ(camera->cullingMask, map);

    // Closing from the reduced view is the hard case, because the mask at that moment is neither
    // the play mask nor the full map mask.
    toggle->HideLayer();
    gm->ZoomOutCameraToShowMap();
    EXPECT_EQ(camera->cullingMask, play) << "closing the map from the icons view shows the world again";
}

TEST_F(FirstIsland, TheThirdAreaShortcutResetsItsFourDeposits) {
    // The fifth key belongs to another area and is the control: it must survive, which shows that
    // the reset names its keys and does not sweep up all deposits.
    for (const char* key : {"DEPOSIT_BountyBoard_Area3", "DEPOSIT_Agent_Area3", "DEPOSIT_CCTV_Area3", "DEPOSIT_Heli_Area3",
                            "DEPOSIT_CashMachine_Area1"})
        engine::Store().SetInt(key, 9);
    engine::CreateObject("Shortcut")->AddComponent<GoToArea3Loader>()->GoToArea3AndResetPOIs();
    for (const char* key : {"DEPOSIT_BountyBoard_Area3", "DEPOSIT_Agent_Area3", "DEPOSIT_CCTV_Area3", "DEPOSIT_Heli_Area3"})
        EXPECT_FALSE(engine::Store().HasKey(key)) << key;
    EXPECT_TRUE(engine::Store().HasKey("DEPOSIT_CashMachine_Area1"));
    // Either outcome passes: a load is waiting, or an error naming the third level was logged. The
    // test thus does not depend on that scene being present in the data.
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "HcGame_LVL3") || world->scenes().HasPendingLoad());
}

TEST(FullResetScene, ClearsEveryObjectAndKeyThenStartsAgain) {
    engine::LogCapture log;
    // Declared before the world so that the save folder outlives it.
    TempDir saves;
    auto world = WorldWithScene("HcGame_LVL1", 20, saves.Path().string());
    // The reference turns false once the object is destroyed, so it can be tested after the reset
    // where a raw pointer would dangle.
    engine::Ref<PlayerProfile> kept(PlayerProfile::Instance());
    engine::Store().SetInt("DEPOSIT_CashMachine_Area1", 12);
    world->scenes().LoadScene("HcGame_Reset");
    Step(*world, 2);  // the switch, then the reset's first frame
    ASSERT_TRUE(kept) << "the kept profile came along";
    // The checks sit between the stages of the reset. At 30 frames a second, 11 frames give 0.37
    // s, 26 give 0.87 s and 41 give 1.37 s. By those times the objects, then the stored keys, then
    // the reset scene itself are gone. Changing a stage's delay means moving these counts.
    Step(*world, 11);  // 0.37 s into the reset
    EXPECT_FALSE(kept) << "the kept objects go too";
    EXPECT_TRUE(engine::Store().HasKey("DEPOSIT_CashMachine_Area1"));
    Step(*world, 15);  // 0.87 s
    EXPECT_TRUE(engine::Store().Keys().empty());
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_Reset");
    Step(*world, 15);  // 1.37 s
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_Splash") << "the game starts again from the splash";
    // Waits at most 600 frames, or 20 s, for the splash to hand over to the first level, so a
    // stuck load fails the next assertion and does not hang.
    for (int i = 0; i < 600 && world->scenes().activeSceneName() != "HcGame_LVL1"; ++i) Step(*world, 1);
    ASSERT_EQ(world->scenes().activeSceneName(), "HcGame_LVL1");
    Step(*world, 1);
    EXPECT_EQ(PlayerProfile::Instance()->player.playerLevel, 1);
    EXPECT_TRUE(engine::Store().HasKey("playerProfile")) << "a fresh profile";
    EXPECT_FALSE(engine::Store().HasKey("DEPOSIT_CashMachine_Area1"));
}

TEST(SplashLoader, LoadsTheStoredSceneOnceWithTheBarFollowingTheLoad) {
    engine::LogCapture log;
    auto world = gametest::MakeWorld();
    EXPECT_EQ(LoadMainScene::StoredSceneName(engine::Store()), "HcGame_LVL1") << "a fresh install";
    engine::Store().SetString("SCENE_TO_LOAD_AFTER_SPLASH_SCREEN", "HcGame_Port");

    engine::SceneObject* splash = engine::CreateObject("Splash");
    auto* loader = splash->AddComponent<LoadMainScene>();
    loader->imageFillProgress = splash->AddComponent<engine::Image>();
    loader->imageFillProgress->SetFillAmount(0);
    loader->progressLabel = splash->AddComponent<engine::Label>();
    // A report that is not final moves the bar and the label and records where the bar stood,
    // without starting the load.
    loader->OnUpdateFromSDK(0.125f, false);
    EXPECT_FLOAT_EQ(loader->imageFillProgress->fillAmount(), 0.125f);
    EXPECT_EQ(loader->progressLabel->text, "12.50 %");
    EXPECT_FLOAT_EQ(loader->startAmount, 0.125f);

    loader->OnUpdateFromSDK(0, true);
    EXPECT_TRUE(loader->loadedOnce);
    EXPECT_EQ(loader->sceneToLoad, "HcGame_Port");
    // The altered name acts as a marker: a second LoadNext that did its work again would read the
    // stored name and overwrite it. The real name is put back before any frame runs.
    loader->sceneToLoad = "changed";
    loader->LoadNext();
    EXPECT_EQ(loader->sceneToLoad, "changed") << "only the first call counts";
    loader->sceneToLoad = "HcGame_Port";
    // The label goes away with the scene switch, so it is followed through a reference that can be
    // tested. The frame of the switch adds no entry, which is why three texts are expected.
    engine::Ref<engine::Label> label(loader->progressLabel.get());
    std::vector<std::string> shown;
    for (int i = 0; i < 8 && world->scenes().activeSceneName().empty(); ++i) {
        Step(*world, 1);
        if (label) shown.push_back(label->text);
    }
    EXPECT_EQ(world->scenes().activeSceneName(), "HcGame_Port");
    EXPECT_EQ(shown, (std::vector<std::string>{"12.50 %", "33.33 %", "66.67 %"}))
        << "the bar stands still for a frame, then follows the load; it is full in the frame of the switch";
}
