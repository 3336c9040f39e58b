// The controllers played from outside, as the bot plays them: the automation interface's joystick and
// finger commands on the real first island.
#include <gtest/gtest.h>

#include "engine/util/log.h"
#include "game/scenarios/session.h"

using gametest::ExpectNear;

namespace {

class PlayByAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load("HcGame_LVL1");
        session.Step(15);
    }
    engine::Value Officer() { return session.Position("/Officer"); }
    float Field(const char* field) {
        return static_cast<float>(session.Field("/Officer", "PlayerController", field).AsDouble());
    }

    // Declared before the session, so it is constructed first and destroyed last, and messages
    // logged while the scene loads count too.
    engine::LogCapture log;
    gametest::Session session;
};

}  // namespace

TEST_F(PlayByAutomation, AStickOfFiveHundredthsMovesNothingAndSixHundredthsAlongXWalksEast) {
    ExpectNear(Officer(), 0, 0, -4);
    // Both axes at 0.05 make a stick about 0.071 long, longer than the 0.06 that walks below, so
    // the dead zone goes by axis and not by length.
    session.Do(R"({"cmd":"set_joystick","x":0.05,"y":0.05})");
    session.Step(30);
    ExpectNear(Officer(), 0, 0, -4);
    session.Do(R"({"cmd":"set_joystick","x":0.06,"y":0})");
    session.Step(30);  // one second: 0.06 x 6 units
    ExpectNear(Officer(), 0.36f, 0, -4, 2e-3f);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PlayByAutomation, AFingerDraggedUpWalksNorthAndItsReleaseStandsTheOfficerReadyToFight) {
    session.Do(R"({"cmd":"finger_down","x":540,"y":700})");
    session.Do(R"({"cmd":"finger_move","x":540,"y":850})");  // a full drag of the 150-pixel stick
    session.Step(1);
    EXPECT_FALSE(session.Field("/Officer", "PlayerController", "ais").AsBool());
    // The frame that delivers the drag has already run its physics, so the steering covers these
    // 62 frames and the one of the finger-up.
    session.Step(62);
    EXPECT_GT(Field("distanceTravelled"), 10.0f);
    session.Do(R"({"cmd":"finger_up","x":540,"y":850})");
    session.Step(1);  // its physics steps still steer: 63 frames, 2.1 s in all
    EXPECT_TRUE(session.Field("/Officer", "PlayerController", "ais").AsBool());
    EXPECT_FLOAT_EQ(Field("distanceTravelled"), 0) << "reported and cleared";
    // 2.1 s at 6 units per second is 12.6 units, so the officer ends at z = 8.6.
    ExpectNear(Officer(), 0, 0, -4 + 2.1f * 6, 1e-2f);

    // Asks what lies under the pixel first, so a button that has moved fails here and not as a
    // puzzling flag below.
    engine::Value hit = session.Do(R"({"cmd":"hit_test","x":640,"y":170})");
    ASSERT_EQ(hit.Get("button").AsString(), "/HUD/Views/GameView/WeaponsLand/Gun");
    session.Do(R"({"cmd":"finger_down","x":640,"y":170})");
    session.Step(1);
    EXPECT_FALSE(session.Field("/Officer", "PlayerController", "ais").AsBool()) << "a finger on a button clears it";
    EXPECT_NEAR(session.Field("/HUD/Overlay/Joystick/Knob", "CanvasGroup", "alpha").AsDouble(), 0, 1e-6)
        << "but shows no knob";
}
