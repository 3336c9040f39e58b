// The game start end to end, through the automation interface on the real scenes: first and later starts,
// death and resurrection on land and at sea, the map, the stored start scene, the once-per-area start event
// and the world clock across restarts.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/util/log.h"
#include "game/scenarios/session.h"
#include "src/save/data_manager.h"
#include "src/save/player_records.h"
#include "src/services/services_manager.h"

using gametest::AttributeValue;
using gametest::ExpectNear;

namespace {

// The log capture is declared before the session, so it is already listening while the session is
// built and outlives it. Step counts frames of 1/30 s, so Step(30) moves the world clock by one
// second.
class GameStart : public ::testing::Test {
protected:
    engine::LogCapture log;
    gametest::Session session;
};

}  // namespace

TEST_F(GameStart, AFreshStartSavesTheDefaultProfileAndPlacesTheOfficerAtTheHarboursFirstLoadSpot) {
    // The store starts without a profile, so the record read after two frames must have been
    // written by the game start itself.
    EXPECT_FALSE(session.Stored("playerProfile").Get("exists").AsBool());
    session.Load("HcGame_LVL1");
    session.Step(2);
    engine::Value saved = session.SavedProfile();
    EXPECT_EQ(saved.Get("playerLevel").AsInt(), 1);
    EXPECT_EQ(AttributeValue(saved, "stat_totalDied"), "0");
    EXPECT_EQ(saved.Get("lastVisitedArea").AsInt(), 0);
    EXPECT_EQ(session.Field("/GameManager", "ZEBGameManager", "pc").AsString(), "/Officer");
    EXPECT_EQ(session.Field("/GameManager", "ZEBGameManager", "transitionPoi").AsString(), "/Harbour");
    ExpectNear(session.Position("/Officer"), 0, 0, -4);  // Harbour (0, 0, -30) + FirstLoad (0, 0, 26)
    EXPECT_FALSE(session.Do(R"({"cmd":"get_active","path":"/BossChest"})").Get("activeSelf").AsBool())
        << "the boss chest waits for its boss";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(GameStart, ALaterStartLoadsTheSavedProfileAndTheProfileSurvivesSceneLoads) {
    session.Load("HcGame_LVL1");
    session.Step(2);
    // set_field changes only the live component. Without the SavePlayerProfile call below, the 42
    // would not be put in the save at this point.
    session.Do(R"({"cmd":"set_field","path":"/Profile","field":"player.playerExp","value":42})");
    session.Call("/Profile", "PlayerProfile", "SavePlayerProfile");
    engine::Value kept = session.Do(R"({"cmd":"find_objects","type":"PlayerProfile"})").Get("objects");
    ASSERT_EQ(kept.Size(), 1u);

    session.Load("HcGame_Port");
    session.Step(2);
    engine::Value profiles = session.Do(R"({"cmd":"find_objects","type":"PlayerProfile"})").Get("objects");
    ASSERT_EQ(profiles.Size(), 1u) << "the port's own profile was a duplicate";
    // The handle is compared rather than the path, because the port scene's own profile could have
    // the same path. Equal handles prove that the first object survived and the newcomer was
    // removed.
    EXPECT_EQ(profiles[0].Get("handle"), kept[0].Get("handle"));
    EXPECT_EQ(session.SavedProfile().Get("lastVisitedArea").AsInt(), 4) << "the port is recorded";

    // After a restart the experience has to come from the stored record, not from the object kept
    // across scene loads.
    session.Restart();
    session.Load("HcGame_LVL1");
    session.Step(1);
    EXPECT_EQ(session.Field("/Profile", "PlayerProfile", "player.playerExp").AsInt(), 42);
}

TEST_F(GameStart, DyingOnLandShowsTheDeathViewAndResurrectionStandsANewOfficerWhereTheOldOneFell) {
    session.Load("HcGame_LVL1");
    session.Step(20);
    // Moves the officer away from the load spot at (0, 0, -4), so that standing up at (5, 0, 3)
    // later cannot be mistaken for an ordinary start.
    session.Do(R"({"cmd":"set_transform","path":"/Officer","position":[5, 0, 3]})");
    session.Call("/GameManager", "ZEBGameManager", "OnPlayerDied");
    // Twenty frames, about 0.67 s, give the views time to finish fading before their alpha is
    // compared with 1 and 0.
    session.Step(20);
    EXPECT_TRUE(session.Field("/Officer", "PlayerHealth", "isDead").AsBool());
    EXPECT_FALSE(session.Field("/Officer", "PlayerController", "isControllable").AsBool());
    EXPECT_FALSE(session.Do(R"({"cmd":"get_enabled","path":"/Officer","component":"PlayerController"})")
                     .Get("enabled").AsBool());
    EXPECT_FALSE(session.Do(R"({"cmd":"get_enabled","path":"/Officer","component":"CapsuleCollider"})")
                     .Get("enabled").AsBool());
    EXPECT_FALSE(session.Do(R"({"cmd":"get_active","path":"/Officer/Canvas"})").Get("activeSelf").AsBool());
    EXPECT_FALSE(session.Do(R"({"cmd":"get_active","path":"/SwordRing"})").Get("activeSelf").AsBool());
    EXPECT_NEAR(session.Field("/HUD/Views/DeathView", "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView", "CanvasGroup", "alpha").AsDouble(), 0, 1e-4);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView/CurrencyUiParent", "CanvasGroup", "alpha").AsDouble(), 0, 1e-4);
    EXPECT_FALSE(session.Field("/HUD/Views/GameView/WeaponsLand/Sword", "Button", "interactable").AsBool());
    EXPECT_EQ(AttributeValue(session.SavedProfile(), "stat_totalDied"), "1");

    // Remembers the fallen officer's handle. The new officer has the same path, "/Officer", so
    // only the handle can show that it is another object.
    engine::Value dead = session.Do(R"({"cmd":"find_objects","type":"PlayerController"})").Get("objects");
    session.Call("/GameManager", "ZEBGameManager", "ResurrectPlayer");
    session.Step(20);
    engine::Value alive = session.Do(R"({"cmd":"find_objects","type":"PlayerController"})").Get("objects");
    ASSERT_EQ(alive.Size(), 1u) << "the fallen officer is gone";
    EXPECT_NE(alive[0].Get("handle"), dead[0].Get("handle"));
    ExpectNear(session.Position("/Officer"), 5, 0, 3);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView", "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView/CurrencyUiParent", "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);
}

TEST_F(GameStart, TheReviveButtonPlaysTheRewardedVideoAndTheHomeButtonGoesToThePort) {
    // Created before the scene is loaded, and it has to be a kept object or the Load below would
    // destroy it.
    ZEB::ServicesManager* services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
    ASSERT_TRUE(services->object().IsKept());
    session.Load("HcGame_LVL1");
    session.Step(20);
    session.Call("/GameManager", "ZEBGameManager", "OnPlayerDied");
    session.Step(20);
    session.Click("/HUD/Views/DeathView/Panel/ReviveButton");
    // The log line is checked right after the click, while the officer is checked only after 20
    // more frames, since the revival need not be immediate.
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "RV_ResurrectPlayer"));
    session.Step(20);
    EXPECT_FALSE(session.Field("/Officer", "PlayerHealth", "isDead").AsBool());

    // Dies a second time because the revival closed the first death, and the home button is on the
    // same death view.
    session.Call("/GameManager", "ZEBGameManager", "OnPlayerDied");
    session.Step(20);
    session.Click("/HUD/Views/DeathView/Panel/HomePortButton");
    session.Step(1);
    EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), "HcGame_Port");
}

TEST_F(GameStart, AtSeaTheShipComesToTheLastVisitedDockAndSinksWhenItDies) {
    session.Load("HcGame_OpenSea");
    // Three frames are 0.1 s, before the ship is due at 0.15 s. The three after the check bring it
    // to 0.2 s, when the ship must be there.
    session.Step(3);
    EXPECT_EQ(session.Do(R"({"cmd":"find_objects","type":"PlayerControllerBoat"})").Get("objects").Size(), 0u)
        << "not before 0.15 s";
    session.Step(3);
    EXPECT_EQ(session.Field("/GameManager", "ZEBGameManager", "pcBase").AsString(), "/Ship");
    ExpectNear(session.Position("/Ship"), 0, 0, -100);  // the Area1 dock (0, 0, -115) + arrival (0, 0, 15)
    EXPECT_EQ(session.Field("/MainCamera", "CameraFollow", "target").AsString(), "/Ship");
    EXPECT_EQ(session.SavedProfile().Get("lastVisitedArea").AsInt(), 0) << "the open sea is never recorded";

    session.Do(R"({"cmd":"set_transform","path":"/Ship","position":[20, 0, 10]})");
    session.Call("/GameManager", "ZEBGameManager", "OnPlayerDied");
    // 65 frames are about 2.17 s, just past the 2 s of sinking, so the depth is read when it has
    // settled at 20 below the surface.
    session.Step(65);
    ExpectNear(session.Position("/Ship"), 20, -20, 10);  // sunk by 20 over 2 s
    session.Call("/GameManager", "ZEBGameManager", "ResurrectPlayer");
    session.Step(6);
    // The ship returns at the x and z where it sank but at height 0. The count below shows that
    // the sunken one was removed.
    ExpectNear(session.Position("/Ship"), 20, 0, 10);
    EXPECT_EQ(session.Do(R"({"cmd":"find_objects","type":"PlayerControllerBoat"})").Get("objects").Size(), 1u);

    // Visiting the port records it as the last visited area, so the next sea start uses another
    // dock than the first one did.
    session.Load("HcGame_Port");
    session.Step(2);
    session.Load("HcGame_OpenSea");
    session.Step(6);
    ExpectNear(session.Position("/Ship"), 100, 0, 0);  // after the port: the port's dock
}

TEST_F(GameStart, OpeningAndClosingTheMapTwiceRestoresOffsetStacksAndBars) {
    // Checks the whole state for either side of the toggle: camera offset and target, the visible
    // view, the officer's stacks and outline, and the world bars. The stacks shrink to scale 0
    // under the map, while the bars and the outline appear only with it.
    auto expectMap = [&](bool shown) {
        if (shown)
            ExpectNear(session.Field("/MainCamera", "CameraFollow", "offset"), 0, 250, -80);
        else
            ExpectNear(session.Field("/MainCamera", "CameraFollow", "offset"), 0, 18, -12);
        EXPECT_EQ(session.Field("/MainCamera", "CameraFollow", "target").AsString(), shown ? "/MapCameraTarget" : "/Officer");
        EXPECT_NEAR(session.Field(shown ? "/HUD/Views/MapView" : "/HUD/Views/GameView", "CanvasGroup", "alpha").AsDouble(),
                    1, 1e-4);
        float stacks = shown ? 0.0f : 1.0f;
        ExpectNear(session.Field("/Officer/Stacks", "Transform", "localScale"), stacks, stacks, stacks);
        EXPECT_EQ(session.Do(R"({"cmd":"get_active","path":"/WorldCrimeBars"})").Get("activeSelf").AsBool(), shown);
        EXPECT_EQ(session.Do(R"({"cmd":"get_enabled","path":"/Officer","component":"Outline"})").Get("enabled").AsBool(),
                  shown);
    };
    session.Load("HcGame_LVL1");
    session.Step(20);
    // The second round catches anything the first closing failed to restore, such as a camera
    // offset remembered while the map was already open.
    for (int round = 0; round < 2; ++round) {
        session.Click("/HUD/Views/GameView/MapButton");
        session.Step(20);
        expectMap(true);
        session.Click("/HUD/Views/MapView/BackButton");
        session.Step(20);
        expectMap(false);
    }
}

TEST_F(GameStart, PausingInThePortMakesTheNextStartLoadThePort) {
    EXPECT_FALSE(session.Stored("SCENE_TO_LOAD_AFTER_SPLASH_SCREEN").Get("exists").AsBool()) << "fresh install";
    session.Load("HcGame_Port");
    session.Step(2);
    // Pausing is what writes the scene name; the key did not exist before the port was loaded.
    session.Do(R"({"cmd":"pause"})");
    EXPECT_EQ(session.Stored("SCENE_TO_LOAD_AFTER_SPLASH_SCREEN").Get("value").AsString(), "HcGame_Port");
    session.Do(R"({"cmd":"resume"})");
    session.Restart();
    // Read directly from the store with no scene loaded, so it shows that the value itself
    // outlived the restart.
    EXPECT_EQ(session.Stored("SCENE_TO_LOAD_AFTER_SPLASH_SCREEN").Get("value").AsString(), "HcGame_Port");
}

TEST_F(GameStart, TheLevelStartKeyIsWrittenOncePerAreaWhenTheServicesRun) {
    session.Load("HcGame_LVL1");
    // 70 frames are about 2.33 s, past the 2 s delay, so the missing key is due to the missing
    // services and not to checking too early.
    session.Step(70);
    EXPECT_FALSE(session.Stored("GA_EVENT_STARTTIME_Area1").Get("exists").AsBool())
        << "a scene started without the services sends nothing";

    engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
    session.Load("HcGame_LVL1");
    // 55 frames are about 1.83 s, and the next 10 bring it to about 2.17 s, so the two checks lie
    // on either side of the 2 s mark.
    session.Step(55);
    EXPECT_FALSE(session.Stored("GA_EVENT_STARTTIME_Area1").Get("exists").AsBool()) << "not before 2 s";
    session.Step(10);
    engine::Value first = session.Stored("GA_EVENT_STARTTIME_Area1");
    EXPECT_EQ(first.Get("type").AsString(), "int");
    float worldTime = static_cast<float>(session.Field("/TimeManager", "TimeManager", "gameWorldTime").AsDouble());
    // The clock is read a few frames after the key was written and may have passed a whole second.
    // For example, a key written at 3.9 holds 3 while the clock at 4.05 truncates to 4, hence the
    // allowance of 1.
    EXPECT_GE(first.Get("value").AsInt(), static_cast<int>(worldTime) - 1) << "the world time, truncated";

    // Replaces the value with one that the few seconds of world time in this test could not
    // produce, so a second write would be noticed.
    session.Do(R"({"cmd":"store_set","key":"GA_EVENT_STARTTIME_Area1","value":12345})");
    session.Load("HcGame_LVL1");
    session.Step(70);
    EXPECT_EQ(session.Stored("GA_EVENT_STARTTIME_Area1").Get("value").AsInt(), 12345) << "written once per save";
    // The open sea has a key of its own, so the one already written for Area1 does not hold it
    // back.
    session.Load("HcGame_OpenSea");
    session.Step(70);
    EXPECT_TRUE(session.Stored("GA_EVENT_STARTTIME_OpenSeaWater").Get("exists").AsBool());
}

TEST_F(GameStart, TheWorldTimeSurvivesARestartAndStandsStillAtTimeScaleZero) {
    session.Load("HcGame_LVL1");
    session.Step(100);  // saved at 3 s
    // 100 frames are about 3.33 s, but the store still holds the 3 s save: time since the last
    // save is not in it.
    double saved = session.Stored("totalGameWorldTime").Get("value").AsDouble();
    EXPECT_NEAR(saved, 3.0, 1e-3);
    session.Restart();
    session.Load("HcGame_LVL1");
    // Checked before any step, so the clock must start from the stored 3.0 and not from zero or
    // from the unsaved 3.33.
    EXPECT_NEAR(session.Field("/TimeManager", "TimeManager", "gameWorldTime").AsDouble(), saved, 1e-6);
    session.Do(R"({"cmd":"set_time_scale","scale":0})");
    // Frames still run at scale 0, 200 of them here, but world time does not advance. Back at
    // scale 1, 30 frames add exactly one second, so the standstill is not made up for afterwards.
    session.Step(200);
    EXPECT_NEAR(session.Field("/TimeManager", "TimeManager", "gameWorldTime").AsDouble(), saved, 1e-6);
    session.Do(R"({"cmd":"set_time_scale","scale":1})");
    session.Step(30);
    EXPECT_NEAR(session.Field("/TimeManager", "TimeManager", "gameWorldTime").AsDouble(), saved + 1, 1e-3);
}

TEST_F(GameStart, ACorruptSavedProfileDoesNotStopTheGame) {
    // Planted before the scene loads, so the game's own first read of the profile meets text that
    // is not JSON.
    session.Do(R"({"cmd":"store_set","key":"playerProfile","value":"<<not a profile>>"})");
    session.Load("HcGame_LVL1");
    session.Step(5);
    EXPECT_EQ(session.SavedProfile().Get("playerLevel").AsInt(), 1) << "the default profile is in use and saved";
    EXPECT_EQ(session.Field("/GameManager", "ZEBGameManager", "pc").AsString(), "/Officer") << "the game started";
    bool kept = false;
    engine::Value keys = session.Do(R"({"cmd":"store_keys"})");
    // Looks for the kept copy by the beginning of its key, as the rest is not fixed. The copy must
    // equal the planted text character for character.
    for (const engine::Value& key : keys.Get("keys").Items())
        if (key.AsString().rfind("playerProfile.corrupt-", 0) == 0)
            kept = session.Stored(key.AsString()).Get("value").AsString() == "<<not a profile>>";
    EXPECT_TRUE(kept);
    // The exact count also shows that the bad text is met once: a further failed load of it would
    // add more error lines naming the key.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "playerProfile"), 2) << "one line for the text, one for keeping it";
}
