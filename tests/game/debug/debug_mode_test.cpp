// The debug panel through the automation interface on the first island: opened from the HUD (the hidden button's
// target, the window's F1), its grants as the HUD shows them, the haptics switch and the scene buttons.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/util/log.h"
#include "frontend/input_mapper.h"
#include "game/game_start_support.h"
#include "game/scenarios/session.h"

namespace {

// The fixture starts a session on the first island and opens the panel, and the tests then work as
// an outside player would, with clicks and steps sent as commands. Results are read back from
// component fields, the saved profile and the captured log. Views and counters change over time,
// so steps must pass between an action and the reading of its result. The last test goes without
// the session and calls the window's debug hook on a world directly.
constexpr const char* kPanel = "/HUD/Views/DebugView";

class Debug : public ::testing::Test {
protected:
    // One test also calls this by hand to get back to an open panel, so it has to work on a
    // session that has already been used.
    void SetUp() override {
        session.Load("HcGame_LVL1");
        session.Step(20);
        session.Call(kPanel, "DebugMode", "OpenDebugPanel");
        session.Step(15);
    }
    void Press(const std::string& button) {
        session.Click(std::string(kPanel) + "/Panel/" + button);
        // At 30 steps a second the 0.5 s take 15 steps, and 16 leaves one to spare.
        session.Step(16);  // the counters take 0.5 s
    }
    std::string Counter(const std::string& currency) {
        std::string path = "/HUD/Views/GameView/CurrencyUiParent/" + currency + "Counter/Amount";
        return session.Field(path, "Label", "text").AsString();
    }
    // The level comes from the profile itself, so it does not depend on a counter having finished
    // its animation.
    int Level() { return session.Field("/Profile", "PlayerProfile", "player.playerLevel").AsInt(); }
    bool Active(const std::string& path) {
        return session.Do(R"({"cmd":"get_active","path":")" + path + R"("})").Get("activeSelf").AsBool();
    }

    engine::LogCapture log;
    gametest::Session session;
};

}  // namespace

TEST_F(Debug, ThePanelIsAViewOfTheHudAndItsBackButtonReturnsToTheGame) {
    EXPECT_FALSE(Active("/HUD/Views/GameView/DebugButton")) << "hidden at start";
    // Which view is up is told by opacity: the panel at 1 and the game view at 0, once the steps
    // in the set-up have let the change finish.
    EXPECT_NEAR(session.Field(kPanel, "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView", "CanvasGroup", "alpha").AsDouble(), 0, 1e-4);
    EXPECT_TRUE(session.Field("/Officer", "PlayerController", "isControllable").AsBool()) << "control given back";
    // The panel is already open from the set-up, so this is a second request, and it must not
    // reach the point where a warning is logged.
    session.Call(kPanel, "DebugMode", "OpenDebugPanel");
    EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "already shown")) << "F1 on an open panel does nothing";

    session.Click(std::string(kPanel) + "/Panel/BackButton");
    session.Step(15);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView", "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);
    EXPECT_NEAR(session.Field(kPanel, "CanvasGroup", "alpha").AsDouble(), 0, 1e-4);
}

TEST_F(Debug, OnePressOfTheMoneyButtonRaisesTheDisplayedCashBy100AndTheBadgeButtonAddsTen) {
    EXPECT_EQ(Counter("Cash"), "0");
    Press("AddMoney");
    EXPECT_EQ(Counter("Cash"), "100");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "100 money added!"));
    Press("AddMoney");
    EXPECT_EQ(Counter("Cash"), "200");
    Press("AddBadges");
    EXPECT_EQ(Counter("Skulls"), "10");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "10 badges added!"));
    // Two presses of 100 make 200. The ten badges are not part of this total.
    EXPECT_EQ(gametest::AttributeValue(session.SavedProfile(), "stat_totalEarned"), "200");
}

TEST_F(Debug, ExperienceGrantsRaiseOneLevelEach) {
    ASSERT_EQ(Level(), 1);
    Press("Add3000Xp");
    EXPECT_EQ(Level(), 2) << "3000 at once raises one level";
    // At 30 steps a second, 90 steps are the whole 3 s. The next grant has to wait for this to
    // raise a level.
    session.Step(90);  // the 3 s lock after a level-up
    Press("Add3000Xp");
    EXPECT_EQ(Level(), 3) << "the next grant raises the next";
    session.Step(90);
    Press("AddXp");
    // Two grants of 3000 and one of 100 make 6100, so experience is kept in full across level-ups
    // and not reset by them.
    EXPECT_EQ(session.Field("/Profile", "PlayerProfile", "player.playerExp").AsInt(), 6100);
    EXPECT_EQ(Level(), 4);
}

TEST_F(Debug, TheHapticsButtonFlipsTheSwitchForEveryScene) {
    Press("Haptics");
    // One press must leave the switch off, which also shows that it starts on.
    EXPECT_FALSE(session.Field("/Haptics", "HapticsManager", "isHapticOn").AsBool());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Haptics on: false"));
    session.Load("HcGame_Port");
    session.Step(2);
    // The port brings a haptics object of its own. Exactly one may remain, and it must be the one
    // that still holds the player's choice.
    engine::Value kept = session.Do(R"({"cmd":"find_objects","type":"HapticsManager"})").Get("objects");
    ASSERT_EQ(kept.Size(), 1u) << "the port's own is a duplicate";
    EXPECT_FALSE(session.Field("/Haptics", "HapticsManager", "isHapticOn").AsBool());
}

TEST_F(Debug, SceneButtonsLoadTheirScenesAndTheUnusedOnesAreHidden) {
    // Buttons of scenes the game does not have (yet) stay hidden, their names empty.
    for (int i : {6, 7, 8}) {
        std::string n = std::to_string(i);
        EXPECT_FALSE(Active(std::string(kPanel) + "/Panel/Scene" + n)) << n;
        EXPECT_EQ(session.Field(kPanel, "DebugMode", "scene" + n).AsString(), "") << n;
    }
    struct Case {
        const char* button;
        const char* scene;
    };
    // The buttons are paired with the scene names they must lead to, so a renamed scene has to be
    // changed here as well.
    for (Case c : {Case{"Port", "HcGame_Port"}, Case{"OpenSea", "HcGame_OpenSea"}, Case{"Scene4", "HcGame_CarChase"},
                   Case{"Scene5", "HcGame_Speedway"}, Case{"Scene1", "HcGame_LVL1"}, Case{"Scene2", "HcGame_LVL2"},
                   Case{"Scene3", "HcGame_LVL3"}}) {
        // The click in the pass before left the scene and its panel behind, so every pass loads
        // the island and opens the panel again.
        SetUp();  // the panel open on the first island
        session.Click(std::string(kPanel) + "/Panel/" + c.button);
        session.Step(1);
        EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), c.scene) << c.button;
    }
}

TEST_F(Debug, ClearingTheSavesGoesThroughTheResetScene) {
    // Cash is added first so that the run has some progress to lose.
    Press("AddMoney");
    session.Click(std::string(kPanel) + "/Panel/ClearSaves");
    // A single step is taken so the reset scene is seen while it is still active; after the longer
    // wait below the splash has taken its place.
    session.Step(1);
    EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), "HcGame_Reset");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Saves cleared"));
    session.Step(45);  // the reset deletes the store, then the game starts again from the splash
    EXPECT_EQ(session.Do(R"({"cmd":"get_scene"})").Get("scene").AsString(), "HcGame_Splash");
    // This is read after the restart, so it also shows that nothing has written the profile back
    // by then.
    EXPECT_FALSE(session.Stored("playerProfile").Get("exists").AsBool());
}

TEST(DebugKey, F1InTheWindowOpensThePanelOfEveryGameScene) {
    for (const char* scene : {"HcGame_LVL1", "HcGame_LVL2", "HcGame_LVL3", "HcGame_OpenSea", "HcGame_Port"}) {
        engine::LogCapture log;
        auto world = gametest::WorldWithScene(scene);
        // The result is the number of panels that answered: 0 would mean a scene without one, and
        // 2 a scene with a duplicate.
        EXPECT_EQ(frontend::InputMapper::CallDebugHook(*world), 1) << scene << ": one panel answers F1";
        // The steps give the panel time to fade in, and the opacity is then expected to be exactly
        // 1.
        gametest::Step(*world, 15);
        EXPECT_FLOAT_EQ(gametest::At<engine::CanvasGroup>(kPanel)->alpha(), 1) << scene;
        EXPECT_EQ(log.Errors(), 0) << scene;
    }
}
