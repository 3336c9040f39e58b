/*
 * Runs each timed boost through its whole life by pressing its HUD button in a booted game and
 * stepping frames. Multiplier and Boost turn the button name in a Row into the matching live
 * singleton, so one test body serves both boosts. The scene must be booted before either helper is
 * called, since both read Instance().
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "src/player/power_mode.h"
#include "src/poi/double_coins.h"
#include "src/ui/canvas_manager.h"
#include "tests/game/scenarios/session.h"
#include "tests/game/services/services_support.h"

namespace {

struct Row {
    const char* button;
    float activeMultiplier;
    float duration;  // the shared template's timeToComplete, seconds
};

float Multiplier(const char* button) {
    // Every name other than "PowerModeButton" falls through to DoubleCoins, so a new row needs its
    // own branch here and in Boost.
    return std::string(button) == "PowerModeButton" ? PowerMode::Instance()->multiplier
                                                    : DoubleCoins::Instance()->coinsMultiplier;
}

TimedBoost* Boost(const char* button) {
    // The cast gives both branches a common type; PowerMode* and DoubleCoins* alone would not
    // compile in one conditional.
    return std::string(button) == "PowerModeButton" ? static_cast<TimedBoost*>(PowerMode::Instance())
                                                    : DoubleCoins::Instance();
}

}  // namespace

TEST(TimedBoosts, ARewardedVideoTurnsTheBoostOnForItsTaskThenOff) {
    const Row rows[] = {{"PowerModeButton", 1.3f, 30}, {"DoubleCoinsButton", 2.0f, 60}};
    for (const Row& row : rows) {
        gametest::Session session;
        ASSERT_EQ(servicestest::BootToGame(session).scene, "HcGame_LVL1");
        session.Step(30);  // the game view has faded in
        TimedBoost* boost = Boost(row.button);
        ASSERT_NE(boost, nullptr);
        std::string path = std::string("/HUD/Views/GameView/") + row.button;
        session.Click(path);
        EXPECT_TRUE(boost->isActive) << row.button << ": granted in the same frame";
        EXPECT_FLOAT_EQ(Multiplier(row.button), row.activeMultiplier);
        session.Step(1);
        EXPECT_TRUE(session.runner().world().graph().FindByPath(path + "/Active", nullptr)->activeSelf());
        EXPECT_FALSE(session.runner().world().graph().FindByPath(path + "/Inactive", nullptr)->activeSelf());

        // Holding the shared_ptr keeps the first task alive, so a replacement could not reuse its
        // address and pass the comparison.
        std::shared_ptr<GameTask> task = boost->activeGameTask;
        session.Click(path);
        EXPECT_EQ(boost->activeGameTask, task) << "a second press while active does nothing";

        // At 30 frames a second the 30 s row steps 900 - 30 = 870 frames, still short of the end;
        // the 60 frames after that carry it past 900.
        session.Step(static_cast<int>(row.duration * 30) - 30);
        EXPECT_TRUE(boost->isActive);
        session.Step(60);
        EXPECT_FALSE(boost->isActive) << row.button << ": off when its task completes";
        EXPECT_FLOAT_EQ(Multiplier(row.button), 1.0f);
        EXPECT_FALSE(session.runner().world().graph().FindByPath(path + "/Active", nullptr)->activeSelf());
    }
}
