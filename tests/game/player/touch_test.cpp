// One finger on the controllers: what a finger-down and a finger-up do on land and at sea (attack flag, knob,
// field of view, the tween ids), fingers that land on the HUD, and the travel reported to the quests.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/world/api.h"
#include "engine/tween/tween.h"
#include "game/player/player_support.h"
#include "src/missions/game_quest_data.h"
#include "src/missions/mission_manager.h"

using playertest::Near;

namespace {

/// Stands in for the quests: records what the controllers report.
class QuestRecorder : public MissionManager {
public:
    // Binds the recorder's own AddToQuestProgress under that name, with MissionManager as the
    // base, so that a lookup by name on a recorder finds this method.
    static void Reflect(engine::ClassBuilder<QuestRecorder>& c) {
        c.Base<MissionManager>().Method("AddToQuestProgress", &QuestRecorder::AddToQuestProgress);
    }
    void AddToQuestProgress(QuestType type, int amount) { reports.emplace_back(type, amount); }
    std::vector<std::pair<QuestType, int>> reports;
};
ENGINE_REGISTER(QuestRecorder, "QuestRecorder");

constexpr engine::Vec2 kFinger{540, 700};
constexpr float kStickRadius = 150;  // pixels on the 1080 x 1920 reference screen

class Touch : public playertest::SceneTest {
protected:
    /// Replaces the scene's mission manager with the recorder.
    QuestRecorder& RecordQuests() {
        // The old manager has to be gone before the recorder is created: the step lets the
        // destruction take effect, and the check below confirms that Instance() now gives the
        // recorder.
        engine::Destroy(&MissionManager::Instance()->object());
        gametest::Step(*world);
        auto* recorder = engine::CreateObject("Quests")->AddComponent<QuestRecorder>();
        EXPECT_EQ(MissionManager::Instance(), recorder);
        return *recorder;
    }
    /// A finger down that drags the joystick to `stick` at once.
    void Drag(engine::Vec2 stick) {
        engine::Input::Current().QueueFingerDown(kFinger);
        // Both events are queued before one step, so the same frame delivers them. A stick of {0,
        // 1} moves the finger 150 pixels up, from (540, 700) to (540, 850).
        engine::Input::Current().QueueFingerMove(kFinger + stick * kStickRadius);
        gametest::Step(*world);
    }
};

}  // namespace

TEST_F(Touch, OnLandAFingerDownSteersWithTheKnobShownAndAFingerUpStandsAndAllowsAttacks) {
    Open("HcGame_LVL1");
    EXPECT_FALSE(Officer()->ais) << "no attack before the first touch";
    FingerDown(kFinger);
    EXPECT_FALSE(Officer()->isFingerUp);
    EXPECT_FALSE(Officer()->ais);
    EXPECT_FLOAT_EQ(Knob().alpha(), 1);
    EXPECT_TRUE(Near(Knob().transform().position(), {kFinger.x, kFinger.y, 0}));
    Run(0.2);
    EXPECT_FLOAT_EQ(FieldOfView(), Officer()->cameraFovOnMove);

    FingerUp(kFinger);
    EXPECT_TRUE(Officer()->isFingerUp);
    EXPECT_TRUE(Officer()->ais);
    EXPECT_FLOAT_EQ(Knob().alpha(), 0);
    Run(0.2);
    EXPECT_FLOAT_EQ(FieldOfView(), Officer()->cameraFovOnIdle);

    Officer()->isControllable = false;
    // Cleared by hand because the finger-up above has set it; otherwise the check after the next
    // finger-up would see the old value.
    Officer()->ais = false;
    FingerDown(kFinger);
    EXPECT_FLOAT_EQ(Knob().alpha(), 0) << "no knob without control";
    FingerUp(kFinger);
    EXPECT_FALSE(Officer()->ais) << "nor attacks";
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "the island has no tutorial or quests to tell: no noise";
}

TEST_F(Touch, AFingerDownOnAHudButtonClearsTheAttackFlagButMovesNoKnobAndKeepsTheView) {
    Open("HcGame_LVL1");
    FingerDown(kFinger);
    FingerUp(kFinger);
    Run(0.3);
    ASSERT_TRUE(Officer()->ais);
    // Set after the idle tween has had 0.3 s to finish, so that a tween started by the press on
    // the button would show as a change from 50.
    engine::Camera::main()->fieldOfView = 50;
    engine::Vec3 knobAt = Knob().transform().position();

    FingerDown(ScreenCentre("/HUD/Views/GameView/WeaponsLand/Gun"));
    ASSERT_TRUE(engine::Input::Current().finger().isOverUi) << "the finger landed on the button";
    EXPECT_FALSE(Officer()->ais);
    EXPECT_FALSE(Officer()->isFingerUp);
    EXPECT_FLOAT_EQ(Knob().alpha(), 0);
    EXPECT_TRUE(Near(Knob().transform().position(), knobAt));
    Run(0.3);
    EXPECT_FLOAT_EQ(FieldOfView(), 50) << "the view stays";
}

TEST_F(Touch, SteeringForTwoPointOneSecondsReportsTenUnitsOfTravelWhateverTheSpeed) {
    Open("HcGame_LVL1");
    QuestRecorder& quests = RecordQuests();
    // The distance walked depends on the multiplier, 12.6 or 18.9 units, while the report stays at
    // 10: travel counts 5 units for each second of steering, whatever the speed.
    for (float multiplier : {1.0f, 1.5f}) {
        SCOPED_TRACE(multiplier);
        quests.reports.clear();
        Officer()->transform().SetPosition({0, 0, -4});
        Officer()->movementMultiplier = multiplier;
        Drag({0, 1});  // the drag is delivered after this frame's physics steps
        gametest::Step(*world, 62);
        FingerUp(kFinger);  // 63 frames of steering: 105 physics steps, 2.1 s
        ASSERT_EQ(quests.reports.size(), 1u);
        EXPECT_EQ(quests.reports[0].first, QuestType::Travel);
        EXPECT_EQ(quests.reports[0].second, 10) << "10.5, truncated";
        EXPECT_FLOAT_EQ(Officer()->distanceTravelled, 0);
        EXPECT_NEAR(Officer()->transform().position().z, -4 + 2.1f * 6 * multiplier, 1e-2);
    }

    Drag({0, 0.04f});  // inside the dead zone: no steering, no travel, and still no attacks
    Run(1);
    EXPECT_FALSE(Officer()->ais);
    FingerUp(kFinger);
    // The release sends a report even when nothing was travelled, so a receiver has to accept an
    // amount of 0.
    ASSERT_EQ(quests.reports.size(), 2u);
    EXPECT_EQ(quests.reports[1].second, 0);
}

TEST_F(Touch, AtSeaFingersCutTheAimingTurnAndReplaceTheFieldOfViewTweenAndTheShipSteersOnlyWhileHeld) {
    Open("HcGame_OpenSea");
    QuestRecorder& quests = RecordQuests();
    PlayerControllerBoat& ship = *Ship();
    engine::Quat heading = ship.transform().rotation();
    // Starts a turn under the id of the aiming turn, long enough at 0.75 s to be still running
    // when the finger goes down after 0.1 s.
    engine::tween::Rotate(ship.transform(), engine::Quat::Euler(0, 90, 0), 0.75f).SetId(PlayerControllerBoat::kAimTweenId);
    Run(0.1);
    EXPECT_GT(engine::Quat::Angle(ship.transform().rotation(), heading), 1.0f) << "the aiming turn runs";

    engine::Vec3 start = ship.transform().position();
    Drag({0, 1});
    // Kill returns how many tweens it ended, so 0 means that none with this id was left.
    EXPECT_EQ(engine::tween::Kill(PlayerControllerBoat::kAimTweenId), 0) << "the finger-down cut it";
    EXPECT_FLOAT_EQ(Knob().alpha(), 1);
    Run(1);
    EXPECT_FLOAT_EQ(FieldOfView(), ship.cameraFovOnMove);
    EXPECT_NEAR(ship.transform().position().z - start.z, 9 + 9 / 30.0f, 0.31f) << "9 units per second north";
    EXPECT_FLOAT_EQ(ship.Speed(), 0) << "the ship has no run blend";

    FingerUp(kFinger);
    ASSERT_EQ(quests.reports.size(), 1u);
    EXPECT_EQ(quests.reports[0].first, QuestType::ShipTravel);
    // The drag steers for 31 frames, about 1.03 s, and 5 units per second give 5.17, cut to 5.
    EXPECT_EQ(quests.reports[0].second, 5);
    // Press and release follow the first release closely, so three changes of view overlap. Half a
    // second after the last one the view is caught between its two values, with 1 s of the tween
    // still to run.
    FingerDown(kFinger);
    Run(0.1);
    FingerUp(kFinger);
    Run(0.5);
    float fov = FieldOfView();
    EXPECT_GT(fov, ship.cameraFovOnIdle);
    EXPECT_LT(fov, ship.cameraFovOnMove) << "widening back over 1.5 s";
    EXPECT_EQ(engine::tween::Kill(PlayerControllerBoat::kFovTweenId), 1) << "one field-of-view tween, not a stack";

    engine::Vec3 standing = ship.transform().position();
    // Gives the stick a value with no finger down, which is enough to walk the officer but not to
    // sail the ship.
    Stick().SetDirectValue({1, 0});
    Run(0.5);
    EXPECT_TRUE(Near(ship.transform().position(), standing)) << "no finger, no sailing";

    // At sea the flag follows the finger even without control, unlike on land, where the finger-up
    // leaves it false. The press itself is not taken up, so isFingerUp stays true.
    ship.isControllable = false;
    ship.ais = true;
    FingerDown(kFinger);
    EXPECT_FALSE(ship.ais) << "cleared before the control test";
    EXPECT_TRUE(ship.isFingerUp);
    FingerUp(kFinger);
    EXPECT_TRUE(ship.ais) << "set before the control test";
    EXPECT_EQ(quests.reports.size(), 2u) << "but no travel report without control";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Touch, TheShipSailsTheOpenSeaButNotOntoAnIsland) {
    Open("HcGame_OpenSea");
    PlayerControllerBoat& ship = *Ship();
    EXPECT_TRUE(Near(ship.transform().position(), {0, 0, -100}));
    ship.transform().SetPosition({20, 0, -100});  // east of the Village's dock, which would take the ship ashore
    Drag({0, -1});  // south, toward the Village island whose shore is at z = -125
    // Unhindered, 4 s at 9 units per second would carry the ship 36 units, to z = -136, so a stop
    // north of -125 is the island's doing.
    Run(4);
    FingerUp(kFinger);
    engine::Vec3 at = ship.transform().position();
    EXPECT_GT(at.z, -125.0f) << "stopped at the island";
    EXPECT_LT(at.z, -120.0f) << "close to its shore";
    EXPECT_NEAR(at.x, 20, 0.05f);
    EXPECT_NEAR(at.y, 0, 0.05f) << "on the water";

    // This stick has length 1 and so sails at full speed: 16.2 units in x and 21.6 in z over 3 s.
    // It also shows that a ship stopped at a shore can leave it.
    Drag({0.6f, 0.8f});
    Run(3);
    FingerUp(kFinger);
    engine::Vec3 sailed = ship.transform().position() - at;
    EXPECT_NEAR(sailed.x, 0.6f * 9 * 3, 0.5f);
    EXPECT_NEAR(sailed.z, 0.8f * 9 * 3, 0.5f);
}

TEST_F(Touch, AControllerReadiesTheWeaponButtonsThreeTenthsOfASecondAfterItStarts) {
    Open("HcGame_LVL1");
    ZEBGameManager::Instance()->OnPlayerDied();
    engine::Button& sword = *gametest::At<engine::Button>("/HUD/Views/GameView/WeaponsLand/Sword");
    engine::Button& gun = *gametest::At<engine::Button>("/HUD/Views/GameView/WeaponsLand/Gun");
    ASSERT_FALSE(sword.interactable);
    ZEBGameManager::Instance()->ResurrectPlayer();
    gametest::Step(*world);  // the new officer starts
    // 0.25 s rounds up to 8 frames, about 0.27 s, and the 0.1 s below adds 3 more for about 0.37
    // s, so the two checks lie on either side of 0.3 s.
    Run(0.25);
    EXPECT_FALSE(sword.interactable) << "not before 0.3 s";
    Run(0.1);
    EXPECT_TRUE(sword.interactable);
    EXPECT_TRUE(gun.interactable);
}
