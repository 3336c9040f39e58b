// The officer's physics-step steering on the first island: the dead zone, speed and facing, the run blend,
// the navigation mesh as the limit of where the officer can go, keyboard play, and the ragdoll.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_support.h"
#include "src/player/player_health.h"

using playertest::Near;

namespace {

// Steers by writing the joystick's value directly, without a finger. That is enough for the
// officer, whose physics step reads the stick whether or not a finger is down.
class OfficerSteering : public playertest::SceneTest {
protected:
    void SetUp() override { Open("HcGame_LVL1"); }

    /// Puts the officer at `at` (on the ground) and steers with `stick` for `seconds`; returns where it ends.
    engine::Vec3 SteerFrom(engine::Vec3 at, engine::Vec2 stick, double seconds) {
        Officer()->transform().SetPosition(at);
        Stick().SetDirectValue(stick);
        Run(seconds);
        // Centres the stick so that the next call starts from rest. No frame runs after this, so
        // the position and the run blend are still those of the last steered step.
        Stick().SetDirectValue({});
        return Officer()->transform().position();
    }
};

}  // namespace

TEST_F(OfficerSteering, TheStickMovesAlongTheWorldAxesAtItsDeflectionTimesTheSpeedBeyondTheDeadZone) {
    struct Case {
        engine::Vec2 stick;
        float multiplier;
        engine::Vec3 perSecond;
    };
    // Each row gives the displacement after one second: deflection x 6 units x multiplier. An axis
    // must exceed 0.05 to count as steering, but one such axis is enough to let both through, so
    // (0.05, 0.5) moves 0.3 along x and 3 along z.
    const Case cases[] = {
        {{0.05f, 0.05f}, 1, {0, 0, 0}},        // inside the dead zone on both axes
        {{-0.05f, 0}, 1, {0, 0, 0}},
        {{0.06f, 0}, 1, {0.36f, 0, 0}},        // 0.06 x 6 units/s along x
        {{0, -0.06f}, 1, {0, 0, -0.36f}},      // stick down is -z
        {{0.05f, 0.5f}, 1, {0.3f, 0, 3}},      // past the zone on one axis, both axes move
        {{1, 0}, 1.5f, {9, 0, 0}},             // full deflection with the speed upgrade's 1.5
    };
    const engine::Vec3 start{0, 0, -4};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
        Officer()->movementMultiplier = c.multiplier;
        // The travel adds up from case to case because no finger-up clears it here, so only the
        // difference is compared.
        float before = Officer()->distanceTravelled;
        EXPECT_TRUE(Near(SteerFrom(start, c.stick, 1), start + c.perSecond, 2e-3f));
        bool steered = c.perSecond != engine::Vec3::Zero();
        if (steered) {
            EXPECT_FLOAT_EQ(Officer()->currentMovementSpeed, 6 * c.multiplier);
        }
        // Travel measures time spent steering, not distance: a deflection of 0.06 and a full one
        // at 1.5 times the speed both add 5 in one second, and the dead zone adds nothing.
        EXPECT_NEAR(Officer()->distanceTravelled - before, steered ? 5 : 0, 1e-3) << "5 per second of steering";
        // The blend is the sum of both deflections without their signs, for example 0.05 + 0.5 =
        // 0.55.
        EXPECT_NEAR(Officer()->Speed(), std::fabs(c.stick.x) + std::fabs(c.stick.y), 1e-6)
            << "the run blend follows the deflection even inside the dead zone";
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(OfficerSteering, TheOfficerTurnsTowardItsTravelAndTheBlendFallsToIdleAfterTheFingerUp) {
    Officer()->transform().SetRotation(engine::Quat::Identity());
    Stick().SetDirectValue({1, 0});
    world->Frame(0.02);  // one physics step turns 6 x 8 x 0.02 = 96 % of the way
    // 96 % of the quarter turn from north to east is 86.4 degrees.
    EXPECT_NEAR(Officer()->transform().eulerAngles().y, 0.96f * 90, 0.05f);
    Stick().SetDirectValue({});

    engine::Animator* mixer = Officer()->animationMixer.get();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->CurrentController(Officer()->BaseLayer), Officer()->_Controller.get()) << "locomotion plays";
    EXPECT_EQ(mixer->LayerMask(Officer()->ActionLayer), "UpperBody");

    // From here the keyboard steers in place of the stick, and W points north, the opposite of
    // nothing but a quarter turn from the current heading.
    engine::Input::Current().QueueKeyDown("W");
    Run(1);
    EXPECT_NEAR(Officer()->transform().eulerAngles().y, 0, 0.05f) << "facing north again";
    EXPECT_NEAR(Officer()->oldLookDir.Normalized().z, 1, 1e-4);
    EXPECT_FLOAT_EQ(Officer()->Speed(), 1);
    EXPECT_FLOAT_EQ(mixer->BlendParameter(Officer()->BaseLayer), 1) << "Speed is the blend parameter";

    engine::Input::Current().QueueKeyUp("W");
    gametest::Step(*world);  // the finger-up
    engine::Vec3 stood = Officer()->transform().position();
    // Read after the finger-up frame, whose own physics steps may already have changed the blend.
    // The fall is therefore measured from this value and not from 1.
    float speed = Officer()->Speed();
    // Each step takes off 5 x 0.02 = 0.1, so five steps take off 0.5.
    Run(0.1);  // 5 physics steps at 5 per second
    EXPECT_NEAR(Officer()->Speed(), speed - 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(mixer->BlendParameter(Officer()->BaseLayer), Officer()->Speed());
    // Far longer than the blend needs to reach 0, which shows that it stops there instead of going
    // negative.
    Run(1);
    EXPECT_FLOAT_EQ(Officer()->Speed(), 0);
    EXPECT_TRUE(Near(Officer()->transform().position(), stood, 1e-5f));
    EXPECT_TRUE(Officer()->rb->IsSleeping()) << "a standing officer's body sleeps";
}

TEST_F(OfficerSteering, TheOfficerCannotWalkThroughABuildingOrIntoTheSea) {
    // The jail's walls span z 8.5 to 15.5 around x = -16; the island's grass ends at x = -38.
    engine::Vec3 atTheWall = SteerFrom({-16, 0, 3}, {0, 1}, 2);
    EXPECT_LT(atTheWall.z, 8.5f) << "stopped in front of the jail";
    EXPECT_GT(atTheWall.z, 7.5f) << "right at its wall";
    EXPECT_NEAR(atTheWall.x, -16, 1e-2);

    // Unhindered, this walk would end at x = -42, four units beyond the grass.
    engine::Vec3 atTheShore = SteerFrom({-30, 0, 10}, {-1, 0}, 2);
    EXPECT_GT(atTheShore.x, -38.0f) << "stopped on the grass";
    EXPECT_LT(atTheShore.x, -36.5f) << "at the shore";
    EXPECT_NEAR(atTheShore.y, 0, 0.05);

    // Three seconds would lead to z = -48, past the end of the pier, so both limits below are put
    // to the test.
    engine::Vec3 onThePier = SteerFrom({0, 0, -30}, {0, -1}, 3);
    EXPECT_LT(onThePier.z, -40.0f) << "the pier leads out over the water";
    EXPECT_GT(onThePier.z, -45.5f) << "and ends";
}

TEST_F(OfficerSteering, HoldingAKeyIsAFingerDownThatSteersAndReleasingItLetsAttacksHappen) {
    engine::Vec3 start = Officer()->transform().position();
    engine::Input::Current().QueueKeyDown("D");
    Run(1);
    EXPECT_FALSE(Officer()->ais) << "steering, no attacks";
    EXPECT_FALSE(Officer()->isFingerUp);
    // The tolerance allows for one physics step of travel, 6 x 0.02 = 0.12 units, because the key
    // arrives after the first frame's physics steps.
    EXPECT_TRUE(Near(Officer()->transform().position(), start + engine::Vec3{6, 0, 0}, 0.13f));  // up to a frame late
    engine::Input::Current().QueueKeyUp("D");
    gametest::Step(*world);
    EXPECT_TRUE(Officer()->ais);
    EXPECT_TRUE(Officer()->isFingerUp);
    EXPECT_FLOAT_EQ(Officer()->distanceTravelled, 0) << "reported and cleared";
}

// Two separate gates are tested. Without control the step skips the steering but still resets the
// mesh to its constant local position; with the officer dead it ends before that reset.
TEST_F(OfficerSteering, WhileNotControllableTheOfficerStandsButStillPinsItsMesh) {
    Officer()->isControllable = false;
    Officer()->meshParent->transform().SetLocalPosition({0, 3, 0});
    Officer()->localConstantPositionForMeshParent = {0, 0.8f, 0};
    engine::Vec3 start = Officer()->transform().position();
    Stick().SetDirectValue({1, 1});
    Run(0.5);
    EXPECT_TRUE(Near(Officer()->transform().position(), start));
    EXPECT_TRUE(Near(Officer()->meshParent->transform().localPosition(), {0, 0.8f, 0}));
    // Both flags are set to the opposite of what a finger-down would write, so finding them
    // unchanged proves that the event was ignored.
    Officer()->ais = true;
    Officer()->isFingerUp = true;
    FingerDown();
    EXPECT_TRUE(Officer()->ais) << "finger events change nothing";
    EXPECT_TRUE(Officer()->isFingerUp);
    EXPECT_FLOAT_EQ(Knob().alpha(), 0);
    Officer()->isFingerUp = false;

    Officer()->playerHealth->isDead = true;
    // Lifts the mesh off its pinned position again. It would drop back to 0.8 if a step still ran
    // the reset.
    Officer()->meshParent->transform().SetLocalPosition({0, 3, 0});
    Run(0.2);
    EXPECT_TRUE(Near(Officer()->meshParent->transform().localPosition(), {0, 3, 0})) << "a dead officer's step does nothing";
}

TEST_F(OfficerSteering, TheRagdollBonesWaitSwitchedOffAndFallAsHeavyBodiesOnDeath) {
    ASSERT_EQ(Officer()->ragdollRigidbodies.size(), 6u);
    const int ragdoll = engine::Layers::NameToLayer("Ragdoll");
    const int ragdolled = engine::Layers::NameToLayer("Ragdolled");
    for (const engine::Ref<engine::Rigidbody>& bone : Officer()->ragdollRigidbodies) {
        // A bone waits as an ordinary falling body, with gravity on and not kinematic, and only
        // its disabled state holds it. Dying therefore has to enable it, and does not need to
        // change those two settings.
        ASSERT_TRUE(bone);
        EXPECT_FALSE(bone->isKinematic);
        EXPECT_TRUE(bone->useGravity);
        EXPECT_FALSE(bone->enabled()) << bone->object().Path() << " waits while the mixer runs";
        EXPECT_EQ(bone->object().layer(), ragdoll);
    }
    // The test takes the second entry of the list as the head, so it depends on the order of the
    // bones there.
    engine::Transform& head = Officer()->ragdollRigidbodies[1]->transform();
    float headHeight = head.position().y;
    Run(0.5);
    EXPECT_FLOAT_EQ(head.position().y, headHeight) << "alive, the bones stay put";

    // The switch to the ragdoll is complete when this call returns, as the checks below run before
    // another frame. The mixer goes off in the same call that enables the bones.
    ZEBGameManager::Instance()->OnPlayerDied();
    EXPECT_FALSE(Officer()->animationMixer->enabled());
    for (const engine::Ref<engine::Rigidbody>& bone : Officer()->ragdollRigidbodies) {
        EXPECT_TRUE(bone->enabled());
        EXPECT_FLOAT_EQ(bone->mass, PlayerController::kRagdollMass);
        EXPECT_EQ(bone->object().layer(), ragdolled);
    }
    Run(1.5);
    // The two limits together tell a real fall from a head that stayed up or dropped through the
    // ground.
    EXPECT_LT(head.position().y, headHeight - 0.8f) << "the head fell";
    EXPECT_GT(head.position().y, 0.0f) << "onto the ground";
    EXPECT_EQ(log.Errors(), 0);
}
