// The spend loop on the first island, played through the automation interface as a player would: fight and
// collect until the pockets allow it, buy the cash machine by standing on its pad, hand the badges in at the
// jail, open the shop and buy a speed and a power level. Afterwards the officer covers more ground per second of
// steering and his sword hits harder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenarios/island_play.h"
#include "src/game/game_events.h"
#include "src/npc/npc.h"

namespace {

using engine::Value;

constexpr double kFightLimit = 360;  // s
constexpr int kMachineUnits = 30;
constexpr int kUpgradeUnits = 10 + 15;  // a speed level (100 shown) and a power level (150 shown)

class PoiSpendLoop : public gametest::IslandPlay {
protected:
    /// Metres covered by one second of full stick toward +x, on the open square.
    float MetresPerSecond() {
        WalkTo("/Harbour/FirstLoad");
        const float start = Where("/Officer").first;
        for (int i = 0; i < 30; ++i) {
            bot.Steer(1, 0);
            Step(1.0 / 30);
        }
        bot.Lift();
        return Where("/Officer").first - start;
    }
};

}  // namespace

TEST_F(PoiSpendLoop, FightBuyTheMachineHandInTheBadgesAndBuyTwoUpgradesThenTheOfficerIsFasterAndStronger) {
    session.Load("HcGame_LVL1");
    session.Step(15);
    const int64_t mark = session.Do(R"({"cmd":"log_mark"})").Get("mark").AsInt();
    std::vector<float> hits;
    const uint64_t listening = GameEvents::Get().npcHit.Subscribe(nullptr, [&](NPC&, float damage) { hits.push_back(damage); });
    struct Unsubscribe {
        uint64_t id;
        ~Unsubscribe() { GameEvents::Get().npcHit.Unsubscribe(id); }
    } unsubscribe{listening};

    // Fight and collect until cash and badges pay for the machine and two upgrades.
    double fought = 0;
    for (; fought < kFightLimit && Owned("cash") + Owned("skulls") < kMachineUnits + kUpgradeUnits + 5; fought += 5)
        Fight(5);
    ASSERT_LT(fought, kFightLimit) << "not enough loot";
    const std::vector<float> hitsBefore = hits;
    const float speedBefore = MetresPerSecond();

    WalkTo("/JailPoi");
    ASSERT_TRUE(StandUntil([&] { return Owned("skulls") == 0; }, 15)) << "every badge handed in";
    ASSERT_GE(Owned("cash"), kMachineUnits + kUpgradeUnits);

    WalkTo("/CashMachinePoi/Pad", {{-21, 2}, {-21, -14.5f}});  // round the machine's west side
    ASSERT_TRUE(StandUntil([&] { return !session.Field("/CashMachinePoi", "LoopingPoi", "isLocked").AsBool(); }, 8));
    EXPECT_EQ(session.Stored("DEPOSIT_CashMachine_Area1").Get("value").AsInt(), kMachineUnits);
    Step(7);
    EXPECT_GT(session.Do(R"({"cmd":"find_objects","type":"CashPickup"})").Get("objects").Size(), 0u)
        << "the machine makes cash";

    WalkTo("/ShopPoi");
    ASSERT_TRUE(StandUntil([&] { return ShopOpen(); }, 4));
    Step(0.3);
    session.Click("/ShopCanvas/Panel/Rows/movementSpeedIncrease/BuyButton");
    Step(0.1);
    session.Click("/ShopCanvas/Panel/Rows/damage/BuyButton");
    Step(0.1);
    Value profile = session.SavedProfile();
    EXPECT_EQ(gametest::AttributeValue(profile, "movementSpeedIncrease"), "1");
    EXPECT_EQ(gametest::AttributeValue(profile, "damage"), "1");
    EXPECT_EQ(session.Field("/ShopCanvas/Panel/Rows/damage/Level", "Label", "text").AsString(), "1");
    CloseShop();
    Step(0.5);

    const float speedAfter = MetresPerSecond();
    EXPECT_NEAR(speedAfter / speedBefore, 1.1, 0.03) << "the first speed level: 10% faster";
    hits.clear();
    Fight(40);
    ASSERT_FALSE(hits.empty());
    ASSERT_FALSE(hitsBefore.empty());
    const float firstHit = hitsBefore.front(), lastHit = hits.back();
    EXPECT_GE(lastHit, 2 * firstHit) << "the first power level doubles the sword's damage";

    Value errors = session.Do(R"({"cmd":"log_since","level":"error","mark":)" + std::to_string(mark) + "}").Get("lines");
    EXPECT_EQ(errors.Size(), 0u) << engine::ToJson(errors);
    session.Restart();  // what was bought is kept
    profile = session.SavedProfile();
    EXPECT_EQ(gametest::AttributeValue(profile, "movementSpeedIncrease"), "1");
    EXPECT_EQ(gametest::AttributeValue(profile, "damage"), "1");
    EXPECT_EQ(session.Stored("DEPOSIT_CashMachine_Area1").Get("value").AsInt(), kMachineUnits);

    RecordProperty("fought_seconds", static_cast<int>(fought));
}
