// From the first island to the second, played through the automation interface as a player would: the Village
// is safe, so its harbour is open; the officer claims the area's reward, walks onto the harbour and sails; the
// ship buys the first lighthouse with badges, which opens the reef to the west, sails through to the Town's
// dock, pays for it with the reward and lands on the Town.
//
// The save is prepared through the store and the automation: the Village's crime-rate record is written
// complete (what the missions' crime-rate feeding fills in play), and the officer carries the ten badges a
// player brings from the island's fights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/util/log.h"
#include "game/scenarios/fight_bot.h"

namespace {

using engine::Value;

class Voyage : public ::testing::Test {
protected:
    void Step(double seconds) { session.Do(R"({"cmd":"step","seconds":)" + std::to_string(seconds) + "}"); }
    std::string Scene() { return session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(); }
    std::pair<float, float> Where(const std::string& path) {
        Value p = session.Position(path);
        return {static_cast<float>(p[0].AsDouble()), static_cast<float>(p[2].AsDouble())};
    }
    int Owned(const std::string& key) { return gametest::Inventory(session.SavedProfile(), key); }
    std::string ShownView() { return session.Field("/HUD", "CanvasManager", "activeCg").AsString(); }

    /// Steers `who` to (x, z) and lifts the finger within `near` of it; false when it did not get there.
    bool SteerTo(const std::string& who, float gx, float gz, float near, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            auto [x, z] = Where(who);
            if (std::hypot(gx - x, gz - z) < near) {
                bot.Lift();
                Step(1.0 / 30);
                return true;
            }
            bot.Steer(gx - x, gz - z);
            Step(1.0 / 30);
        }
        bot.Lift();
        return false;
    }
    /// Waits until `done`, at most `seconds`.
    template <class Done>
    bool WaitUntil(Done done, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (done()) return true;
            Step(0.1);
        }
        return done();
    }

    engine::LogCapture quiet;
    gametest::Session session;
    gametest::FightBot bot{session};
};

}  // namespace

TEST_F(Voyage, FromTheClearedVillageTheShipBuysTheLighthouseAndTheTownsDockAndLandsOnTheTown) {
    session.Do(R"({"cmd":"store_set","key":"progressData_Area1_crimeRate","value":)"
               R"("{\"areaId\":\"Area1\",\"taskId\":\"crimeRate\",\"currentProgress\":100,\"startingProgress\":10,\"maxProgress\":100,\"isCompleted\":true}"})");
    session.Load("HcGame_LVL1");
    session.Step(15);
    const int64_t mark = session.Do(R"({"cmd":"log_mark"})").Get("mark").AsInt();
    for (int i = 0; i < 10; ++i) session.Call("/Officer", "PlayerCarryMultiple", "AddBadge");

    // The Village is safe: the reward comes up, the claim pays 300 (30 units).
    ASSERT_TRUE(WaitUntil([&] { return ShownView() == "/HUD/Views/RewardForAreaCompletedView"; }, 4));
    EXPECT_EQ(session.Field("/HUD/Views/RewardForAreaCompletedView/Panel/AreaClearedText", "Label", "text").AsString(),
              "Village is safe!");
    Step(0.5);
    session.Click("/HUD/Views/RewardForAreaCompletedView/Panel/ClaimButton");
    Step(0.5);
    EXPECT_EQ(Owned("cash"), 30);
    EXPECT_FALSE(session.Field("/Harbour", "TransitionPoi", "isLocked").AsBool());

    // Down the main street onto the harbour; 3 s there and the ship is at sea.
    auto [hx, hz] = Where("/Harbour");
    ASSERT_TRUE(SteerTo("/Officer", hx, hz, 0.8f, 15)) << "the officer reaches the harbour";
    ASSERT_TRUE(WaitUntil([&] { return Scene() == "HcGame_OpenSea"; }, 5)) << "sailed";
    Step(0.5);
    auto [sx, sz] = Where("/Ship");
    EXPECT_NEAR(sx, 0, 0.5);
    EXPECT_NEAR(sz, -100, 0.5) << "off the Village's dock";

    // The first lighthouse takes the ten badges and reveals the west.
    auto [lx, lz] = Where("/Lighthouse1");
    ASSERT_TRUE(SteerTo("/Ship", lx, lz, 2, 30)) << "the ship reaches the lighthouse";
    ASSERT_TRUE(WaitUntil([&] { return session.Field("/Lighthouse1", "LighthousePoi", "unlockedPoi").AsBool(); }, 6));
    ASSERT_TRUE(WaitUntil([&] { return session.Stored("Lighthouse_Lighthouse1").Get("exists").AsBool(); }, 3))
        << "revealed";
    EXPECT_EQ(Owned("skulls"), 0);
    EXPECT_FALSE(session.Do(R"({"cmd":"get_enabled","path":"/ReefBarrier_West","component":"NavObstacle"})")
                     .Get("enabled")
                     .AsBool());

    // Through the opened reef to the Town's dock, clear of the western pirates, and pay for it.
    ASSERT_TRUE(SteerTo("/Ship", -40, -80, 3, 30));
    ASSERT_TRUE(SteerTo("/Ship", -100, -120, 3, 30)) << "past the reef";
    auto [dx, dz] = Where("/Dock_Area2");
    ASSERT_TRUE(SteerTo("/Ship", dx, dz, 2, 10)) << "the ship reaches the Town's dock";
    ASSERT_TRUE(WaitUntil([&] { return !session.Field("/Dock_Area2", "TransitionPoi", "isLocked").AsBool(); }, 6));
    EXPECT_EQ(session.Stored("DEPOSIT_Dock_Area2_OpenSeaWater").Get("value").AsInt(), 30);
    ASSERT_TRUE(WaitUntil([&] { return Scene() == "HcGame_LVL2"; }, 5)) << "landed";
    Step(0.5);

    auto [ox, oz] = Where("/Officer");
    auto [ax, az] = Where("/Harbour/Arrival");
    EXPECT_NEAR(ox, ax, 0.1);
    EXPECT_NEAR(oz, az, 0.1);
    EXPECT_EQ(session.SavedProfile().Get("lastVisitedArea").AsInt(), 1) << "the Town";
    Value errors = session.Do(R"({"cmd":"log_since","level":"error","mark":)" + std::to_string(mark) + "}").Get("lines");
    EXPECT_EQ(errors.Size(), 0u) << engine::ToJson(errors);
}
