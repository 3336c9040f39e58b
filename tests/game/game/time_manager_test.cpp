/*
 * Checks the TimeManager: its conversions between real and game time, its 0.05 s ticks on scaled
 * time, and what it stores and restores across a restart. The fixture pins the wall clock to a
 * fixed date, so stamps and offline time can be compared exactly, while Step() moves game time
 * alone. A restart is played by destroying one world and building another over the same save
 * folder. The conversion tests need neither world nor fixture.
 */
#include <gtest/gtest.h>

#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"

using gametest::MakeWorld;
using gametest::Step;

namespace {

class WorldClock : public ::testing::Test {
protected:
    void SetUp() override { engine::SetWallClock(engine::DateTime::FromCivil(2026, 3, 1, 12, 0, 0)); }
    // Puts the system clock back, because the pinned one is global and would carry over into later
    // tests.
    void TearDown() override { engine::UseSystemWallClock(); }

    // These tests build no profile, which would otherwise start the clock, so TimeStart() is
    // called directly.
    TimeManager* StartClock() {
        TimeManager* clock = gametest::AddClock();
        clock->TimeStart();
        return clock;
    }

    // Outlives the worlds inside a test, which lets a second world find what the first one saved.
    TempDir saves;
    engine::LogCapture log;
};

}  // namespace

TEST(WorldClockHelpers, ReadableTaskTimeDropsTheHours) {
    TimeManager clock;
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 s is 1 h 2 min 5 s and reads "2:05", the same as 125 s. Minutes are not padded, seconds
    // are, and negative input gives "0:00".
    for (Case c : {Case{125, "2:05"}, Case{59, "0:59"}, Case{0, "0:00"}, Case{600, "10:00"}, Case{3599, "59:59"},
                   Case{3725, "2:05"}, Case{-5, "0:00"}})
        EXPECT_EQ(clock.GetTaskTimeToReadable(c.seconds), c.text) << c.seconds;
}

TEST(WorldClockHelpers, GameDaysAndWeeks) {
    TimeManager clock;
    EXPECT_EQ(clock.GameDaysToRealSeconds(1), 180);
    EXPECT_EQ(clock.GameDaysToRealSeconds(3), 540);
    EXPECT_EQ(clock.GameWeeksToRealSeconds(1), 1260);
    EXPECT_EQ(clock.RealSecondsToGameDays(179), 0);
    EXPECT_EQ(clock.RealSecondsToGameDays(360), 2);
    // Plain integer division would give 0 for -1 / 180.
    EXPECT_EQ(clock.RealSecondsToGameDays(-1), -1) << "rounded down";
    EXPECT_EQ(clock.RealSecondsToGameWeeks(1259), 0);
    EXPECT_EQ(clock.RealSecondsToGameWeeks(2520), 2);

    clock.tickFactor = 7;  // 86400 / 7 does not divide: days and weeks round differently
    // Days multiply before dividing: 7 x 86400 / 7 is exactly 86400. Weeks start from a day
    // already cut to 12342 s, which gives 86394, 6 s less.
    EXPECT_EQ(clock.GameDaysToRealSeconds(7), 86400);
    EXPECT_EQ(clock.GameWeeksToRealSeconds(1), 12342 * 7);

    // A factor of 0 cannot be divided by at all, and 86400 / 100000 truncates to a day of 0 s;
    // both have to yield 0.
    for (int factor : {0, 100000}) {  // no whole real second per game day: no division by zero
        clock.tickFactor = factor;
        EXPECT_EQ(clock.RealSecondsToGameDays(500), 0) << factor;
        EXPECT_EQ(clock.RealSecondsToGameWeeks(500), 0) << factor;
    }
    clock.tickFactor = 0;
    EXPECT_EQ(clock.GameDaysToRealSeconds(2), 0);
    EXPECT_EQ(clock.GameWeeksToRealSeconds(2), 0);
}

TEST_F(WorldClock, TicksEveryTwentiethOfAScaledSecondAndNotAtTimeScaleZero) {
    auto world = MakeWorld();
    TimeManager* clock = StartClock();
    Step(*world, 30);  // 1 s: 20 ticks
    EXPECT_NEAR(clock->gameWorldTime, 1.0f, 1e-4);
    EXPECT_NEAR(clock->runtimeUptime, 1.0f, 1e-4);
    // The current time is the wall clock plus the uptime; with the wall clock pinned, the uptime
    // is the whole difference.
    EXPECT_EQ(clock->currentTime, engine::UtcNow().AddSeconds(clock->runtimeUptime));
    EXPECT_EQ(clock->currentDateDebug, "3/1/2026");

    engine::Time::SetTimeScale(0);
    Step(*world, 300);
    EXPECT_NEAR(clock->gameWorldTime, 1.0f, 1e-4) << "no tick at time scale 0";
    EXPECT_FALSE(engine::Store().HasKey("totalGameWorldTime")) << "and no save";
    engine::Time::SetTimeScale(1);
    // Two more seconds bring the total to 3 s, the first point at which the world time is saved.
    Step(*world, 60);
    EXPECT_NEAR(clock->gameWorldTime, 3.0f, 1e-4);
    EXPECT_TRUE(engine::Store().HasKey("totalGameWorldTime"));
}

TEST_F(WorldClock, WorldTimeAndTheFirstStartSurviveARestartAndTheOfflineTimeIsMeasuredOnly) {
    float sixSeconds = 0;
    for (int i = 0; i < 120; ++i) sixSeconds += 0.05f;  // the clock adds single-precision ticks
    std::string firstStart;
    {
        auto world = MakeWorld(saves.Path().string());
        StartClock();
        firstStart = engine::Store().GetString("worldStartCacheTimestamp");
        EXPECT_EQ(firstStart, engine::UtcNow().ToIso8601());
        // The last half second falls after the save at 6 s, so it is lost in the restart.
        Step(*world, 195);  // 6.5 s: saved at 3 s and 6 s
        EXPECT_EQ(engine::Store().GetFloat("totalGameWorldTime"), sixSeconds);
    }
    // Happens between the two worlds, so the hour counts as time offline.
    engine::AdvanceWallClock(3600);
    auto world = MakeWorld(saves.Path().string());
    TimeManager* clock = StartClock();
    EXPECT_EQ(clock->gameWorldTime, sixSeconds) << "the last saved world time, not the hour offline";
    EXPECT_EQ(engine::Store().GetString("worldStartCacheTimestamp"), firstStart) << "never overwritten";
    EXPECT_EQ(clock->worldStartTime.ToIso8601(), firstStart);
    EXPECT_EQ(clock->timeSinceLastAppRun, 3600) << "the wall clock stood still while the game ran";
    EXPECT_TRUE(clock->compensateOfflineTime);
    // One unit per 600 s offline: 3600 / 600 = 6. It is calculated but not added to gameWorldTime,
    // as the check above shows.
    EXPECT_NEAR(clock->calculatedCompensationTime, clock->timeSinceLastAppRun / 600, 0.01f);
    // A float holds present-day Unix seconds in steps of 128 s, so the expected value gets the
    // same cast. The tolerance of four steps, 512 s, still tells the first start from one an hour
    // later.
    EXPECT_FLOAT_EQ(clock->worldStartTimeEpoch,
                    static_cast<float>(engine::DateTime::FromCivil(2026, 3, 1, 12, 0, 0).ToUnixSeconds()));
}

TEST_F(WorldClock, AnUnreadableStampFallsBackToNow) {
    auto world = MakeWorld();
    // Both stamps must be in the store before the clock starts, since that is when they are read.
    // This one is a date but not in ISO 8601 form.
    engine::Store().SetString("worldStartCacheTimestamp", "3/1/2026 12:00:00 PM");
    engine::Store().SetString("cacheTimestampEpoch", "yesterday");
    TimeManager* clock = StartClock();
    EXPECT_EQ(clock->worldStartTime, engine::UtcNow());
    EXPECT_EQ(clock->timeSinceLastAppRun, 0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "worldStartCacheTimestamp"));
}

TEST_F(WorldClock, TimeSpentGrowsInLandAreasOnly) {
    struct Case {
        Area area;
        const char* key;
        const char* after6s;
    };
    for (Case c : {Case{Area::Area2, "stat_Area2_timeSpent", "6"}, Case{Area::Port, "stat_Port_timeSpent", "0"},
                   Case{Area::OpenSeaWater, "stat_OpenSeaWater_timeSpent", "0"}}) {
        auto world = MakeWorld();
        gametest::AddBefore<ZEBGameManager>("GameManager", [&](ZEBGameManager& gm) { gm.activeArea = c.area; });
        gametest::AddClock();
        gametest::AddTasks();
        // Created last because the profile starts the clock and the tasks; no TimeStart() call is
        // needed here.
        PlayerProfile* profile = gametest::AddProfile();
        // 185 frames are about 6.17 s, a little past the sixth second so that rounding cannot hide
        // it, and well short of the seventh.
        Step(*world, 185);
        EXPECT_EQ(profile->GetAttributesAttributeDataByKey(c.key)->value, c.after6s) << c.key;
    }
}
