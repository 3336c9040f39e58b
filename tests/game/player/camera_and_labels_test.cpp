// The follow camera, the keyboard camera mover, the labels above the player, and the plates' one size on the
// screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/api.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "game/game_start_support.h"
#include "game/player/player_support.h"
#include "src/player/camera_controller.h"
#include "src/player/camera_follow.h"
#include "src/player/player_canvas.h"
#include "src/player/player_health.h"
#include "src/save/player_profile.h"
#include "src/scenery/screen_sized_plate.h"

using playertest::Near;

TEST(CameraFollow, EachPhysicsStepClosesItsShareOfTheGapAndLooksAtTheTargetsPoint) {
    auto world = gametest::MakeWorld();
    auto* follow = engine::CreateObject("Camera")->AddComponent<CameraFollow>();
    follow->offset = {0, 10, -10};
    follow->offsetOfTarget = {0, 1, 0};
    world->Frame(0.02);
    EXPECT_TRUE(Near(follow->transform().position(), {0, 0, 0})) << "no target, no officer: it waits";

    engine::SceneObject* target = engine::CreateObject("Target");
    target->transform().SetPosition({4, 0, 0});
    follow->target = &target->transform();
    follow->smoothSpeed = 0.25f;
    // One frame of 0.02 s holds exactly one physics step, so the share is applied once.
    world->Frame(0.02);
    EXPECT_TRUE(Near(follow->transform().position(), {1, 2.5f, -2.5f}));  // a quarter of (4, 10, -10)
    // The direction runs from the camera's new position to the target plus offsetOfTarget: (4, 1,
    // 0) minus (1, 2.5, -2.5) gives (3, -1.5, 2.5) before it is normalized.
    engine::Vec3 look = (engine::Vec3{4, 1, 0} - follow->transform().position()).Normalized();
    EXPECT_TRUE(Near(follow->transform().forward(), look));

    follow->smoothSpeed = 3;  // clamped to 1: there at once
    world->Frame(0.02);
    EXPECT_TRUE(Near(follow->transform().position(), {4, 10, -10}));
    world->Frame(0.0);
    EXPECT_TRUE(Near(follow->transform().position(), {4, 10, -10})) << "no physics step in an empty frame";
}

TEST(CameraController, TheArrowKeysMoveTheCameraOverTheGround) {
    auto world = gametest::MakeWorld();
    auto* mover = engine::CreateObject("Camera")->AddComponent<CameraController>();
    struct Case {
        std::vector<const char*> keys;
        engine::Vec3 perSecond;
    };
    // Each axis moves at 5 units per second on its own, so two keys together give (5, 0, 5), about
    // 7.07 units long, and not a diagonal cut back to 5.
    const Case cases[] = {
        {{"Right", "Up"}, {5, 0, 5}},
        {{"Left", "Right"}, {-5, 0, 0}},  // left wins
        {{"Down", "Up"}, {0, 0, -5}},     // down wins
        {{}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        mover->transform().SetPosition({});
        for (const char* key : c.keys) engine::Input::Current().QueueKeyDown(key);
        playertest::Run(*world, 1);  // keys arrive at step 3, before the per-frame hooks
        // Releases the keys and runs one more frame, so that none is still held when the next case
        // starts. That frame adds no movement, since the releases arrive before the per-frame
        // hooks, and the position still shows exactly one second of travel.
        for (const char* key : c.keys) engine::Input::Current().QueueKeyUp(key);
        gametest::Step(*world);
        EXPECT_TRUE(Near(mover->transform().position(), c.perSecond, 1e-3f));
    }
}

namespace {

class Labels : public playertest::SceneTest {
protected:
    void SetUp() override { Open("HcGame_LVL1"); }
    PlayerCanvas& Canvas() { return *Officer()->playerCanvas; }
};

}  // namespace

TEST_F(Labels, TheLabelsShowTheLiveHealthInWholeNumbersAndTheLevel) {
    // 57.6 tells rounding from truncation, which would show 57.
    Officer()->playerHealth->currentHealth = 57.6f;
    PlayerProfile::Instance()->currentLevel->level = 7;
    gametest::Step(*world);
    EXPECT_EQ(Canvas().playerHealthText->text, "58");
    EXPECT_EQ(Canvas().levelTextOnPlayer->text, "7");
    engine::Vec3 corners[4];
    // Corners 0 and 3 are the two ends of the bottom edge, so their distance is the plate's width.
    Canvas().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(engine::Vec3::Distance(corners[0], corners[3]), 2.6f, 0.05f) << "a plate about 2.6 units wide";
    EXPECT_GT(corners[0].y, 2.0f) << "above the head";
}

namespace {

/// How wide a world-space plate is on the screen, in pixels of the 1920-pixel-tall reference screen.
float PlateWidthOnScreen(const engine::SceneObject& plate) {
    engine::Vec3 corners[4];
    plate.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    engine::Camera* camera = engine::Camera::main();
    engine::Vec3 a = camera->WorldToScreenPoint(corners[0]), b = camera->WorldToScreenPoint(corners[3]);
    // Taking both differences measures the edge even when it is tilted on the screen. The scaling
    // makes the result independent of the real screen: 100 pixels on a screen 960 pixels tall
    // count as 200.
    return std::hypot(b.x - a.x, b.y - a.y) * ScreenSizedPlate::kReferenceHeight / engine::Screen::height();
}

}  // namespace

TEST(Plates, EveryPlateIsOneSizeOnTheScreenOnLandAndAtSeaWhateverItsHeightOrParent) {
    // This is 249.6 pixels, and the 3 percent tolerance below allows about 7.5 either way.
    const float expected = 260 * 0.96f;  // the plates' 260 canvas units at the plates' scale
    for (const char* scene : {"HcGame_LVL1", "HcGame_OpenSea"}) {
        auto world = gametest::WorldWithScene(scene, 30);
        std::vector<engine::SceneObject*> plates;
        for (ScreenSizedPlate* plate : engine::FindObjectsOfType<ScreenSizedPlate>())
            plates.push_back(&plate->object());
        // Stops at an empty or short list, over which the loop below would pass with little or
        // nothing checked.
        ASSERT_GE(plates.size(), 3u) << scene << ": the player's and the criminals' or ships'";
        for (engine::SceneObject* plate : plates)
            EXPECT_NEAR(PlateWidthOnScreen(*plate), expected, expected * 0.03f) << scene << " " << plate->Path();
    }
}

TEST_F(Labels, TheLevelUpBadgeRisesFromWhereItStartedAndFadesOverItsLastHalfSecond) {
    engine::CanvasGroup& badge = *Canvas().levelUpCg;
    engine::Vec3 start = badge.transform().localPosition();
    EXPECT_TRUE(Near(Canvas().startPosLEvelUpAnim, start));
    EXPECT_FLOAT_EQ(badge.alpha(), 0);

    // The waits of a pass add up: 0.9 s is inside the full second, 1.3 s is in the fade, and 1.6 s
    // is past its end at 1.5 s. The second pass begins with the badge raised and transparent, so
    // AnimateUp has to reset both its position and its alpha.
    for (int pass = 0; pass < 2; ++pass) {  // a second level-up starts over from the start position
        Canvas().AnimateUp();
        EXPECT_FLOAT_EQ(badge.alpha(), 1);
        EXPECT_TRUE(Near(badge.transform().localPosition(), start));
        Run(0.9);
        EXPECT_FLOAT_EQ(badge.alpha(), 1) << "fully shown for a second";
        Run(0.4);
        EXPECT_GT(badge.alpha(), 0.0f);
        EXPECT_LT(badge.alpha(), 1.0f);
        Run(0.3);
        EXPECT_FLOAT_EQ(badge.alpha(), 0);
        EXPECT_TRUE(Near(badge.transform().localPosition(), start + engine::Vec3{0, PlayerCanvas::kBadgeRise, 0}));
    }
}

TEST_F(Labels, WithoutATargetTheFollowCameraTakesTheOfficerAndStaysBehindItAsItWalks) {
    CameraFollow& follow = *ZEBGameManager::Instance()->cameraFollow;
    // Drives the stick without a finger. Two seconds of walking take the officer away from where
    // it stood, and the two standing seconds let the smoothed camera close the gap to within 0.01.
    Stick().SetDirectValue({1, 0});
    Run(2);
    Stick().SetDirectValue({});
    Run(2);
    EXPECT_EQ(follow.target.get(), &Officer()->transform());
    EXPECT_TRUE(Near(follow.transform().position(), Officer()->transform().position() + follow.offset, 1e-2f));
}
