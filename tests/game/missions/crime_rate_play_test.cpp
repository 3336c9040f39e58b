// The first island cleared by playing it through the automation interface, from a fresh save: fight until the
// island's criminals are caught and the pockets hold its badges and enough for its upgrades, hand the badges in
// at the jail, buy the upgrades. The crime-rate slider then reads 100, "High" safety, and the area's record is
// complete: the harbour's gate is open, and stays open after a restart.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "game/scenarios/island_play.h"

namespace {

using engine::Value;

constexpr double kFightLimit = 900;  // s
// The shop's rows in order and what their first levels cost in units (100, 150 and 100 shown).
constexpr std::pair<const char*, int> kUpgrades[] = {{"movementSpeedIncrease", 10}, {"damage", 15}, {"playerHealthRegen", 10}};
constexpr std::pair<float, float> kSquare{0, 2};  // the crossing, clear of the buildings

class CrimeRatePlay : public gametest::IslandPlay {
protected:
    /// The island's mission `id`: its progress, or with `max` its maximum.
    int Mission(const std::string& id, bool max = false) {
        const Value areas = session.Field("/MissionManager", "MissionManager", "gameMissions");
        for (const Value& area : areas.Items())
            if (area.Get("areaId").AsString() == "Area1")
                for (const Value& m : area.Get("missionData").Items())
                    if (m.Get("missionId").AsString() == id)
                        return static_cast<int>(m.Get(max ? "maxProgress" : "currentProgress").AsInt());
        ADD_FAILURE() << "no mission " << id;
        return 0;
    }
    Value Record() { return session.Field("/MissionManager", "MissionManager", "areaProgress"); }
    bool GateOpen() {
        return session.Do(R"({"cmd":"call","path":"/MissionManager","component":"MissionManager","method":"IsCROKayForTransition"})")
            .Get("result")
            .AsBool();
    }
    std::string Safety() { return session.Field("/HUD/Views/GameView/MissionBar/CrimeRate/Level/Word", "Label", "text").AsString(); }
};

}  // namespace

TEST_F(CrimeRatePlay, CatchingCriminalsHandingInBadgesAndBuyingClearTheVillage) {
    session.Load("HcGame_LVL1");
    session.Step(15);
    const int64_t mark = session.Do(R"({"cmd":"log_mark"})").Get("mark").AsInt();
    EXPECT_FLOAT_EQ(Record().Get("currentProgress").AsDouble(), 10);
    EXPECT_EQ(Safety(), "Low");
    EXPECT_FALSE(GateOpen());

    const int criminals = Mission("catch_criminals", true), badges = Mission("jail_badges", true);
    const int upgrades = Mission("buy_upgrades", true), total = criminals + badges + upgrades;
    ASSERT_LE(upgrades, static_cast<int>(std::size(kUpgrades)));
    int upgradeUnits = 0;
    for (int i = 0; i < upgrades; ++i) upgradeUnits += kUpgrades[i].second;
    double fought = 0;
    auto ready = [&] {
        return Mission("catch_criminals") >= criminals && Owned("skulls") + Mission("jail_badges") >= badges &&
               Owned("cash") + Owned("skulls") >= upgradeUnits;
    };
    for (; fought < kFightLimit && !ready(); fought += 5) Fight(5);
    ASSERT_LT(fought, kFightLimit) << "not enough criminals caught or loot collected";
    // A fight that ends on the jail's pad hands badges in on the way.
    const int done = Mission("catch_criminals") + Mission("jail_badges") + Mission("buy_upgrades");
    EXPECT_NEAR(Record().Get("currentProgress").AsDouble(), 10 + 90.0 * done / total, 1e-3);
    EXPECT_FALSE(GateOpen());

    WalkTo("/JailPoi", {kSquare});
    ASSERT_TRUE(StandUntil([&] { return Owned("skulls") == 0; }, 20)) << "every badge handed in";
    EXPECT_EQ(Mission("jail_badges"), badges);
    WalkTo("/ShopPoi", {kSquare});
    ASSERT_TRUE(StandUntil([&] { return ShopOpen(); }, 4));
    Step(0.3);
    for (int i = 0; i < upgrades; ++i) {
        session.Click(std::string("/ShopCanvas/Panel/Rows/") + kUpgrades[i].first + "/BuyButton");
        Step(0.1);
    }
    CloseShop();
    Step(1);

    Value record = Record();
    EXPECT_FLOAT_EQ(record.Get("currentProgress").AsDouble(), 100);
    EXPECT_TRUE(record.Get("isCompleted").AsBool());
    EXPECT_TRUE(GateOpen());
    EXPECT_EQ(Safety(), "High");
    EXPECT_FLOAT_EQ(session.Field("/HUD/Views/GameView/MissionBar/CrimeRate/Slider", "Slider", "value").AsDouble(), 100);
    Value errors = session.Do(R"({"cmd":"log_since","level":"error","mark":)" + std::to_string(mark) + "}").Get("lines");
    EXPECT_EQ(errors.Size(), 0u) << engine::ToJson(errors);

    session.Restart();
    session.Load("HcGame_LVL1");
    session.Step(15);
    EXPECT_TRUE(Record().Get("isCompleted").AsBool());
    EXPECT_TRUE(GateOpen()) << "the cleared island stays cleared";
    EXPECT_EQ(Safety(), "High");
    RecordProperty("fought_seconds", static_cast<int>(fought));
}
