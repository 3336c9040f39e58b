// Every analytics and attribution event on the first island: the operations' names, values and order, the
// level-up milestones through the profile's real level-up, the level start through the game manager, the boss
// chest's first and later openings, and the journal file.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "game/services/services_support.h"
#include "src/game/time_manager.h"
#include "src/save/player_profile.h"

using servicestest::Describe;
using Events = std::vector<std::string>;

namespace {

/// The first island with a services manager, its world time at 123.75 s and 42.9 s spent in the area.
class Analytics : public ::testing::Test {
protected:
    // The order matters: the services must exist before the scene starts, and the two values are
    // set last so that loading cannot overwrite them. Only two frames run, so the level-start
    // event, due after 2 s, has not been sent when a test begins.
    void SetUp() override {
        world = gametest::MakeWorld(saveDir);
        services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        world->scenes().LoadScene("HcGame_LVL1");
        gametest::Step(*world, 2);
        // The fraction tells the two uses of the clock apart: progression events carry 123, cut to
        // a whole number, while design events carry 123.75.
        TimeManager::Instance()->gameWorldTime = 123.75f;
        // Attributes hold text. The 42.9 is reported as 42 when a level ends, so it is cut and not
        // rounded.
        PlayerProfile::Instance()->GetAttributesAttributeDataByKey("stat_Area1_timeSpent")->value = "42.9";
    }

    /// The events `call` sent.
    Events Sent(const std::function<void(ZEB::ServicesManager&)>& call) {
        // Only events after this mark are returned, so those sent at start-up or by earlier calls
        // do not disturb the comparison.
        uint64_t mark = services->journal().Mark();
        call(*services);
        return Describe(services->journal().Since(mark));
    }

    // AnalyticsFile fills this in before the shared SetUp hands it to MakeWorld. Setting it later
    // would have no effect on the world already made.
    std::string saveDir;
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    // Borrowed from the scene object that owns the component, so it must not be used after the
    // world is reset.
    ZEB::ServicesManager* services = nullptr;
};

}  // namespace

TEST_F(Analytics, EveryOperationSendsItsEventsWithTheirNamesValuesAndOrder) {
    using S = ZEB::ServicesManager;
    // One call and the full list of events it must send, in order. The text in `what` names the
    // case when it fails.
    struct Case {
        const char* what;
        std::function<void(S&)> call;
        Events expected;
    };
    // Not every amount is reported alike. Kill and level-up cash is multiplied by ten, so 3
    // becomes 30 and 60 becomes 600, while quests, chests and the shop report the amount they are
    // given: 150 stays 150. Experience is not scaled either. The area differs too: the level start
    // ignores its argument and reports Area1, but the first gun reports the Area2 it was passed.
    const Case cases[] = {
        {"kill: cash (displayed) before experience", [](S& s) { s.LogKillEvent(25, 3, "HumanoidKill"); },
         {"analytics resource Source Cash 30 Looting HumanoidKill", "analytics resource Source Xp 25 Looting HumanoidKill"}},
        {"ship kill", [](S& s) { s.LogKillEvent(40, 2, "ShipKill"); },
         {"analytics resource Source Cash 20 Looting ShipKill", "analytics resource Source Xp 40 Looting ShipKill"}},
        {"level start: the scene's area, whatever the argument", [](S& s) { s.LogLevelStartEvent("Area3"); },
         {"analytics progression Start Area1 LevelProgression 123"}},
        {"level won: the time spent, and the attribution event", [](S& s) { s.LogLevelFinishEvent(true, {}); },
         {"analytics progression Complete Area1 LevelProgression 42", "attribution event Area1 COMPLETED"}},
        {"level failed", [](S& s) { s.LogLevelFinishEvent(false, {}); },
         {"analytics progression Fail Area1 LevelProgression 42"}},
        {"lighthouse: no attribution of its own", [](S& s) { s.LogLighthouseUnlockEvent("Lighthouse_1"); },
         {"analytics progression Complete Lighthouse_1 LevelProgression 123"}},
        {"player level", [](S& s) { s.LogPlayerLevelDesignEvent("Area1", 4); },
         {"analytics design PlayerLevel:Level_4:Area1 123.75"}},
        {"first gun", [](S& s) { s.LogFirstGunWeaponSwitchEvent("Area2"); },
         {"analytics design GunWeaponSwitch:Area2 123.75"}},
        {"rewarded video initiated: nothing", [](S& s) { s.LogRvInitiatedDesignEvent("Shop", "Area1", 3); }, {}},
        {"rewarded video started", [](S& s) { s.LogRvInitiatedDesignEventOnRvStartSuccess("Shop", "Area1", 3); },
         {"analytics design RV_Initiated:Shop:Area1", "analytics design RV_Initiated:Shop:Level_3"}},
        {"level-up reward of 20 coins by video", [](S& s) { s.LogLevelUpEvent(60, "LevelUp", "RV"); },
         {"analytics resource Source Cash 600 RV LevelUp", "attribution event LevelUp COMPLETED"}},
        {"level-up reward without video", [](S& s) { s.LogLevelUpEvent(20, "LevelUp", "Looting"); },
         {"analytics resource Source Cash 200 Looting LevelUp", "attribution event LevelUp COMPLETED"}},
        {"quest claimed", [](S& s) { s.LogQuestCompleteEvent(150, "Mission", "Cash"); },
         {"analytics resource Source Cash 150 Looting Mission"}},
        {"quest claimed by video", [](S& s) { s.LogMissionRvClaim("Xp", 80, "Mission"); },
         {"analytics resource Source Xp 80 RV Mission"}},
        {"coin chest", [](S& s) { s.LogCoinChestOpen(250, "CoinChest"); },
         {"analytics resource Source Cash 250 RV CoinChest"}},
        {"home POI", [](S& s) { s.LogHomePOI(500, "HomePOI"); }, {"analytics resource Source Cash 500 RV HomePOI"}},
        {"shop level by video", [](S& s) { s.LogShopRvUpgrade(300, "Shop"); },
         {"analytics resource Source Cash 300 RV Shop"}},
        {"shop level bought", [](S& s) { s.LogShopSinkUpgrade(300, "ShipUpgrade"); },
         {"analytics resource Sink Cash 300 Shop ShipUpgrade"}},
        {"cash POI button", [](S& s) { s.LogCashPoiUnlock(50, "CashPOI"); },
         {"analytics resource Sink Cash 50 POIUnlock CashPOI"}},
        {"attribution", [](S& s) { s.SendAttributionEvent("Lighthouse_1", "Unlocked"); },
         {"attribution event Lighthouse_1 Unlocked"}},
    };
    // All cases share one services manager and no frame runs between them, so the clock stays at
    // 123.75 throughout. An empty list, as for the initiated video, demands that nothing at all is
    // sent.
    for (const Case& c : cases) EXPECT_EQ(Sent(c.call), c.expected) << c.what;
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Analytics, TheBossChestReportsTheWinAndTheKeyFirstAndOnlyCashLater) {
    // What the chest sends: on the first opening the finish and the key, on later ones the cash.
    Events first = Sent([](ZEB::ServicesManager& s) {
        // The chest itself is not opened here; the calls are made directly in its order. The win
        // has to come before the key, since the lists are compared in sequence.
        s.LogLevelFinishEvent(true, {});
        s.LogBossChestOpen(1, "BossChest", "Key");
    });
    EXPECT_EQ(first, (Events{"analytics progression Complete Area1 LevelProgression 42", "attribution event Area1 COMPLETED",
                             "analytics resource Source Key 10 Looting BossChest"}));
    // The factor of ten applies here as well: 10 cash is reported as 100, just as the single key
    // above is reported as 10.
    Events later = Sent([](ZEB::ServicesManager& s) { s.LogBossChestOpen(10, "BossChest", "Cash"); });
    EXPECT_EQ(later, Events{"analytics resource Source Cash 100 Looting BossChest"});
}

TEST_F(Analytics, LevelUpsSendTheirLevelAndEveryThirdLevelUpToFifteenIsAMilestone) {
    PlayerProfile* profile = PlayerProfile::Instance();
    // The profile starts at level 1, so the first round reaches 2 and the milestones met on the
    // way are 3, 6, 9, 12 and 15.
    for (int level = 2; level <= 16; ++level) {
        // Levelling is enabled again before every call, so that each round can raise the level by
        // exactly one.
        profile->ReEnableLevelUp();
        // The services argument is left unused on purpose: the events must come from the profile's
        // own level-up, not from a direct call.
        Events sent = Sent([profile](ZEB::ServicesManager&) { profile->LevelUp(); });
        ASSERT_EQ(profile->player.playerLevel, level);
        // The design event comes first and the milestone second. Level 3 expects both, ending with
        // "Level_3_reached 3", while level 4 expects only the design event.
        Events expected{"analytics design PlayerLevel:Level_" + std::to_string(level) + ":Area1 123.75"};
        if (level % 3 == 0 && level <= 15)
            expected.push_back("attribution event Level_" + std::to_string(level) + "_reached " + std::to_string(level));
        EXPECT_EQ(sent, expected) << "level " << level;
    }
}

TEST_F(Analytics, AnAreaStartIsReportedOncePerSaveTwoSecondsIn) {
    // Counts the progression events in the whole journal, not just those since a mark, so a
    // repeated start would show as 2. Each comparison adds 0 or 1.
    auto starts = [this] {
        int n = 0;
        for (const engine::Value& e : services->journal().Events()) n += e.Get("event").AsString() == "progression";
        return n;
    };
    // These come on top of the two frames from SetUp: 52 in all are still too early, and the next
    // 20 pass the 2 s mark.
    gametest::Step(*world, 50);
    EXPECT_EQ(starts(), 0) << "not before 2 s";
    gametest::Step(*world, 20);
    EXPECT_EQ(starts(), 1);
    // The same world and save are kept, so the marker written by the first start is still there.
    // The 80 frames go well past the time when a second event would be due.
    world->scenes().LoadScene("HcGame_LVL1");
    gametest::Step(*world, 80);
    EXPECT_EQ(starts(), 1) << "the second start finds its marker";
}

namespace {

// Runs the same set-up on a real folder, so that the journal file can be read back. The path has
// to be set before the shared SetUp, which creates the world with it.
class AnalyticsFile : public Analytics {
protected:
    void SetUp() override {
        saveDir = saves.Path().string();
        Analytics::SetUp();
    }
    // A derived class's members are destroyed before those of its base, so without this the folder
    // would be removed while the world was still alive.
    void TearDown() override { world.reset(); }  // before the folder goes
    TempDir saves;
};

}  // namespace

TEST_F(AnalyticsFile, EveryEventIsOneJsonLineAppendedAcrossLaunchesAndNoKeyIsWritten) {
    services->LogKillEvent(25, 3, "HumanoidKill");
    services->SendAttributionEvent("Level_3_reached", "3");
    // Ends the first launch completely before the second begins on the same folder. From here on
    // the fixture's services pointer is invalid, so the next call uses the newly created manager.
    world.reset();
    world = gametest::MakeWorld(saveDir);
    // No scene is loaded in this launch, so only the activation sent by the new manager and this
    // one reward are added to the file.
    engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>()->LogHomePOI(500, "HomePOI");

    // The second world is still running, so each event must already be in the file and not wait
    // for the shutdown.
    std::istringstream lines(saves.Read(ZEB::EventJournal::kFile));
    Events events;
    for (std::string line; std::getline(lines, line);) {
        engine::Value event;
        ASSERT_TRUE(engine::ParseJson(line, event)) << line;
        EXPECT_TRUE(event.Get("utc").IsString()) << line;
        engine::Value::Object members = event.Members();
        // Removes the stamp by position, so this relies on `utc` being the last member. It differs
        // on every run and could not be compared with fixed text.
        members.pop_back();  // the stamp
        events.push_back(Describe(engine::Value(members)));
    }
    EXPECT_EQ(events, (Events{"social activateApp", "analytics resource Source Cash 30 Looting HumanoidKill",
                              "analytics resource Source Xp 25 Looting HumanoidKill",
                              "attribution event Level_3_reached 3", "social activateApp",
                              "analytics resource Source Cash 500 RV HomePOI"}));
    std::string text = saves.Read(ZEB::EventJournal::kFile);
    ZEB::ServicesConfig config = ZEB::ServicesConfig::Load();
    // Searches the raw text and not the parsed events, so a key would be found in whichever member
    // it appeared.
    EXPECT_EQ(text.find(config.adSdkKey), std::string::npos);
    EXPECT_EQ(text.find(config.attributionKey), std::string::npos);
}
