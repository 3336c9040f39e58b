// A minute of play on the first island through the automation interface: the officer walks to every cash pickup
// placed there and to the treasure, then gathers what the treasure sprayed; by the end nothing is left lying
// and the HUD shows all of it. The officer is walked by setting its position each frame at running speed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/util/log.h"
#include "game/scenarios/session.h"

namespace {

constexpr int kMinute = 60 * 30;           // frames of 1/30 s
constexpr float kRunPerFrame = 6.0f / 30;  // the officer's running speed

struct Spot {
    float x, z;
};

class IslandPlay : public ::testing::Test {
protected:
    Spot Where(const std::string& address) {
        engine::Value p = session.Do(R"({"cmd":"get_transform",)" + address + "}").Get("position");
        return {static_cast<float>(p[0].AsDouble()), static_cast<float>(p[2].AsDouble())};
    }
    /// Runs the officer in a straight line to `goal`, one step per frame.
    void RunTo(Spot goal) {
        Spot at = Where(R"("path":"/Officer")");
        while (frames < kMinute) {
            float dx = goal.x - at.x, dz = goal.z - at.z;
            float d = std::hypot(dx, dz);
            if (d < 0.3f) return;
            float step = std::min(kRunPerFrame, d);
            at = {at.x + dx / d * step, at.z + dz / d * step};
            session.Do(R"({"cmd":"set_transform","path":"/Officer","position":[)" + std::to_string(at.x) + ",0," +
                       std::to_string(at.z) + "]}");
            session.Step(1);
            ++frames;
        }
    }
    /// Handles of the cash pickups still lying on the ground.
    std::vector<std::string> LyingCash() {
        std::vector<std::string> lying;
        engine::Value found =
            session.Do(R"({"cmd":"find_objects","type":"CashPickup","includeInactive":false})").Get("objects");
        for (const engine::Value& o : found.Items()) {
            std::string handle = R"("handle":)" + std::to_string(o.Get("handle").AsInt());
            if (!session.Do(R"({"cmd":"get_field",)" + handle + R"(,"component":"CashPickup","field":"isPickedUp"})")
                     .Get("value")
                     .AsBool())
                lying.push_back(handle);
        }
        return lying;
    }

    engine::LogCapture log;
    gametest::Session session;
    int frames = 0;
};

}  // namespace

TEST_F(IslandPlay, AMinuteOnTheFirstIslandCollectsEveryPlacedPickup) {
    session.Load("HcGame_LVL1");
    session.Step(20);
    session.Call("/Officer", "PlayerCarryMultiple", "InitUi");
    ASSERT_EQ(LyingCash().size(), 6u);

    for (int i = 1; i <= 6; ++i) RunTo(Where(R"("path":"/Loot/Cash)" + std::to_string(i) + "\""));
    RunTo(Where(R"("path":"/Loot/Treasure")"));
    session.Step(150);  // the treasure sprays for 4.5 s
    frames += 150;
    for (std::vector<std::string> lying = LyingCash(); !lying.empty() && frames < kMinute; lying = LyingCash())
        RunTo(Where(lying.front()));
    ASSERT_LT(frames, kMinute - 60) << "all gathered with time to spare";
    session.Step(kMinute - frames);

    EXPECT_EQ(session.Do(R"({"cmd":"find_objects","type":"CashPickup"})").Get("objects").Size(), 0u)
        << "every pickup arrived and went";
    engine::Value profile = session.SavedProfile();
    EXPECT_EQ(profile.Get("inventory").Get("items")[0].Get("value").AsString(), "16") << "6 placed + 10 sprayed";
    EXPECT_EQ(session.Field("/HUD/Views/GameView/CurrencyUiParent/CashCounter/Amount", "Label", "text").AsString(),
              "160");
    EXPECT_EQ(gametest::AttributeValue(profile, "stat_totalEarned"), "160");
    EXPECT_EQ(log.Errors(), 0);
}
