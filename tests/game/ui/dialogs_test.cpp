// Dialogs over the HUD, through the automation interface on the first island: a shown dialog is drawn above
// the HUD and takes every tap on the screen, so nothing under it (the weapon bar among it) reacts; the map's
// own buttons are not covered by the weapon bar.
#include <gtest/gtest.h>

#include "engine/util/log.h"
#include "game/scenarios/session.h"

namespace {

// The Gun button's middle on the 1080 x 1920 reference screen: 100 right of the bar, which sits 170 up.
constexpr const char* kOverGun = R"("x": 640, "y": 170)";

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load("HcGame_LVL1");
        session.Step(20);
    }
    engine::Value HitTest(const std::string& at) { return session.Do(R"({"cmd":"hit_test",)" + at + "}"); }
    std::string Weapon() { return session.Field("/Officer", "PlayerDamage", "activeWeapon").AsString(); }

    engine::LogCapture log;
    gametest::Session session;
};

}  // namespace

TEST_F(Dialogs, ATapOnADialogOverTheWeaponBarLeavesTheWeaponAsItWas) {
    ASSERT_EQ(HitTest(kOverGun).Get("button").AsString(), "/HUD/Views/GameView/WeaponsLand/Gun");
    const std::string sword = Weapon();
    session.Click("/HUD/Views/GameView/CallAlliesButton");
    session.Step(20);
    engine::Value hit = HitTest(kOverGun);
    EXPECT_TRUE(hit.Get("overUi").AsBool());
    EXPECT_EQ(hit.Get("element").AsString().rfind("/HUD/Views/CallAlliesView/", 0), 0u) << hit.Get("element").AsString();
    EXPECT_TRUE(hit.Get("button").IsNull());
    session.Do(R"({"cmd":"tap",)" + std::string(kOverGun) + "}");
    session.Step(2);
    EXPECT_EQ(Weapon(), sword) << "the gun under the dialog was not chosen";

    session.Click("/HUD/Views/CallAlliesView/Panel/CloseButton");
    session.Step(20);
    session.Do(R"({"cmd":"tap",)" + std::string(kOverGun) + "}");
    session.Step(2);
    EXPECT_NE(Weapon(), sword) << "with the dialog gone the bar works again";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Dialogs, TheMapsButtonsAreNotCoveredByTheWeaponBar) {
    session.Click("/HUD/Views/GameView/MapButton");
    session.Step(20);
    EXPECT_EQ(HitTest(R"("x": 340, "y": 90)").Get("button").AsString(), "/HUD/Views/MapView/ShowAllButton");
    EXPECT_EQ(HitTest(kOverGun).Get("overUi").AsBool(), false) << "the bar is gone with the game view";
}
