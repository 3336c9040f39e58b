// The HUD's keys through the automation interface on the first island: the back key closes the view on top
// or opens the pause view, the pause view's buttons, and the gamepad's buttons (Start, east, shoulders) as
// the front end queues them.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "frontend/input_mapper.h"
#include "game/scenarios/session.h"

namespace {

class HudKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load("HcGame_LVL1");
        session.Step(20);
    }
    /// A press and release of `key`, then time for the views to cross-fade.
    void Press(const std::string& key) {
        session.Do(R"({"cmd":"key_down","key":")" + key + R"("})");
        session.Step(1);
        session.Do(R"({"cmd":"key_up","key":")" + key + R"("})");
        session.Step(20);
    }
    /// The view the HUD shows.
    std::string Shown() { return session.Field("/HUD", "CanvasManager", "activeCg").AsString(); }
    std::string Weapon() { return session.Field("/Officer", "PlayerDamage", "activeWeapon").AsString(); }

    engine::LogCapture log;
    gametest::Session session;
};

}  // namespace

TEST_F(HudKeysTest, EscapeOverTheGameOpensThePauseViewAndClosesWhateverIsOnTop) {
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/PauseView");
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the game waits";
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/GameView") << "back from the pause is resume";
    EXPECT_EQ(engine::Time::TimeScale(), 1);

    // Each view's way out, as its own button would.
    session.Click("/HUD/Views/GameView/CallAlliesButton");
    session.Step(20);
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/GameView");
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    session.Click("/HUD/Views/GameView/MapButton");
    session.Step(20);
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/GameView");
    EXPECT_FALSE(session.Field("/GameManager", "ZEBGameManager", "isShowingMap").AsBool());

    // The pause's settings: back from them resumes the game.
    Press("Escape");
    session.Click("/HUD/Views/PauseView/Panel/SettingsButton");
    session.Step(20);
    EXPECT_EQ(Shown(), "/HUD/Views/SettingsView");
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/GameView");
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(HudKeysTest, AViewWithoutAWayOutStaysAndQuitAsksTheProgramToEnd) {
    session.Call("/GameManager", "ZEBGameManager", "OnPlayerDied");
    session.Step(20);
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/DeathView") << "the player chooses: port or revive";
    session.Call("/GameManager", "ZEBGameManager", "ResurrectPlayer");
    session.Step(20);

    Press("Escape");
    EXPECT_FALSE(session.runner().world().quitRequested());
    session.Click("/HUD/Views/PauseView/Panel/QuitButton");
    EXPECT_TRUE(session.runner().world().quitRequested());
}

TEST_F(HudKeysTest, TheDebugPanelOpenedOverThePauseGivesTheGameItsTimeBack) {
    Press("Escape");
    ASSERT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(frontend::InputMapper::CallDebugHook(session.runner().world()), 1) << "F1";
    session.Step(20);
    EXPECT_EQ(Shown(), "/HUD/Views/DebugView");
    Press("Escape");
    EXPECT_EQ(Shown(), "/HUD/Views/GameView");
    EXPECT_EQ(engine::Time::TimeScale(), 1) << "not left waiting";
}

TEST_F(HudKeysTest, TheGamepadsButtonsPauseGoBackAndChooseTheWeapon) {
    const std::string sword = Weapon();
    Press(engine::Keys::kGamepadRightShoulder);
    const std::string gun = Weapon();
    EXPECT_NE(gun, sword);
    Press(engine::Keys::kGamepadLeftShoulder);
    EXPECT_EQ(Weapon(), sword);

    Press(engine::Keys::kGamepadStart);
    EXPECT_EQ(Shown(), "/HUD/Views/PauseView");
    Press(engine::Keys::kGamepadRightShoulder);
    EXPECT_EQ(Weapon(), sword) << "no weapon choice under the pause";
    Press(engine::Keys::kGamepadStart);
    EXPECT_EQ(Shown(), "/HUD/Views/GameView") << "Start again resumes";
    Press(engine::Keys::kGamepadStart);
    Press(engine::Keys::kGamepadEast);
    EXPECT_EQ(Shown(), "/HUD/Views/GameView") << "east is back";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}
