// A minute of play on the first island through the automation interface, with one finger on the floating
// joystick: the officer runs to every cash pickup placed there and to the treasure, then gathers what the
// treasure sprayed; by the end nothing is left lying and the HUD shows all of it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/util/log.h"
#include "game/scenarios/session.h"

namespace {

constexpr int kMinute = 60 * 30;  // frames of 1/30 s
constexpr float kStickRadius = 100;  // pixels of finger travel for a full deflection
const float kFingerX = 540, kFingerY = 700;  // where the finger goes down: open ground, no HUD

struct Spot {
    float x, z;
};

class IslandPlay : public ::testing::Test {
protected:
    Spot Where(const std::string& address) {
        engine::Value p = session.Do(R"({"cmd":"get_transform",)" + address + "}").Get("position");
        return {static_cast<float>(p[0].AsDouble()), static_cast<float>(p[2].AsDouble())};
    }
    /// Runs the officer to `goal`: the finger goes down and, every frame, leans the stick toward it.
    void RunTo(Spot goal) {
        session.Do(R"({"cmd":"finger_down","x":)" + std::to_string(kFingerX) + R"(,"y":)" + std::to_string(kFingerY) + "}");
        while (frames < kMinute) {
            Spot at = Where(R"("path":"/Officer")");
            float dx = goal.x - at.x, dz = goal.z - at.z;
            float d = std::hypot(dx, dz);
            if (d < 0.4f) break;
            session.Do(R"({"cmd":"finger_move","x":)" + std::to_string(kFingerX + dx / d * kStickRadius) + R"(,"y":)" +
                       std::to_string(kFingerY + dz / d * kStickRadius) + "}");
            session.Step(1);
            ++frames;
        }
        session.Do(R"({"cmd":"finger_up","x":)" + std::to_string(kFingerX) + R"(,"y":)" + std::to_string(kFingerY) + "}");
        session.Step(1);
        ++frames;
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
