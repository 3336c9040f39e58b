// A test played on an island through the automation interface, as a player would: the session, the fight bot
// and what a player does between fights: walk to a spot or onto a pad, stand there until something happens,
// fight for a while (closing the shop when a fight ends on its pad), and read what the save holds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/log.h"
#include "game/scenarios/fight_bot.h"

namespace gametest {

class IslandPlay : public ::testing::Test {
protected:
    static constexpr float kOnPad = 0.8f;  // m from a pad's centre

    void Step(double seconds) { session.Do(R"({"cmd":"step","seconds":)" + std::to_string(seconds) + "}"); }
    std::pair<float, float> Where(const std::string& path) {
        engine::Value p = session.Position(path);
        return {static_cast<float>(p[0].AsDouble()), static_cast<float>(p[2].AsDouble())};
    }
    int Owned(const std::string& key) { return Inventory(session.SavedProfile(), key); }
    bool ShopOpen() { return session.Do(R"({"cmd":"get_active","path":"/ShopCanvas"})").Get("activeSelf").AsBool(); }
    void CloseShop() { session.Click("/ShopCanvas/Panel/CloseButton"); }

    /// Steers the officer to (x, z) and lifts the finger there.
    void WalkTo(float gx, float gz) {
        for (int i = 0; i < 450; ++i) {
            auto [x, z] = Where("/Officer");
            if (std::hypot(gx - x, gz - z) < kOnPad) break;
            bot.Steer(gx - x, gz - z);
            Step(1.0 / 30);
        }
        bot.Lift();
        Step(1.0 / 30);
    }
    /// The same onto the object at `path`, by way of `via` (spots around the buildings in between).
    void WalkTo(const std::string& path, const std::vector<std::pair<float, float>>& via = {}) {
        for (auto [x, z] : via) WalkTo(x, z);
        auto [x, z] = Where(path);
        WalkTo(x, z);
        auto [at, atZ] = Where("/Officer");
        ASSERT_LT(std::hypot(at - x, atZ - z), kOnPad) << "the officer did not reach " << path;
    }
    /// Waits (standing) until `done`, at most `seconds`.
    template <class Done>
    bool StandUntil(Done done, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (done()) return true;
            Step(0.1);
        }
        return done();
    }
    /// Fights for `seconds`, closing the shop whenever a fight ends on its pad.
    void Fight(double seconds) {
        for (double t = 0; t < seconds; t += kDecisionSeconds) {
            if (ShopOpen()) CloseShop();
            bot.Decide();
            Step(kDecisionSeconds);
        }
    }

    engine::LogCapture quiet;
    Session session;
    FightBot bot{session};
};

}  // namespace gametest
