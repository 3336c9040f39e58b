// The front trigger's attack cadence on the first island and at sea: who is collected, how the charge grows
// with and without living criminals inside, the power mode's faster rate, the finger on the screen holding
// fire, and the ship's aiming turn that a finger-down cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "game/combat/combat_support.h"

using combattest::HitRecorder;

namespace {

// Each test opens a scene, puts recorders in front of the controller and lets time run. The
// trigger's elapsed and eachX show the charge, and the recorders' hit lists show what was fired.
class Cadence : public combattest::CombatTest {
protected:
    // Has to come first in a test, because Player(), Trigger() and Criminal() work on the live
    // controller of the open scene.
    void OpenIsland() {
        Open("HcGame_LVL1");
        ClearCriminals();
        Damage().damageBonusFromShop = 1;
        Player()->ais = true;
    }
    /// Scaled times of the hits `npc` takes while `seconds` run, one frame at a time.
    std::vector<double> HitTimes(HitRecorder& npc, double seconds) {
        std::vector<double> times;
        // Rounding keeps the frame count exact where the product falls just below a whole number;
        // 6 s give 180 frames.
        for (int frame = 0; frame < std::lround(seconds * 30); ++frame) {
            size_t before = npc.hits.size();
            gametest::Step(*world);
            // Several hits within one frame are recorded as a single time.
            if (npc.hits.size() > before) times.push_back(engine::Time::Now());
        }
        return times;
    }
};

}  // namespace

TEST_F(Cadence, ACriminalThatEnteredBeforeItCouldBeInteractedWithIsLeftAloneUntilItComesBack) {
    OpenIsland();
    HitRecorder& npc = Criminal({0, 0, 1.8f}, false);
    Run(0.1);
    // Whether a criminal is collected is decided when it enters. Changing the flag while it stands
    // inside does not add it, and npcInTrigger stays empty.
    npc.canBeInteractedWith = true;
    Run(2);
    EXPECT_TRUE(npc.hits.empty());
    EXPECT_TRUE(Trigger().npcInTrigger.empty());

    Place(npc, {0, 0, 8});
    // These frames let the trigger notice the exit; moving out and back without a step between
    // would not count as a new entry.
    Run(0.1);
    Place(npc, {0, 0, 1.8f});
    Run(0.3);
    EXPECT_EQ(npc.hits.size(), 1u) << "collected on its way back in";
}

TEST_F(Cadence, WithNobodyAliveInsideTheChargeGrowsTwiceAsFastAndWaitsFullForTheFirstComer) {
    OpenIsland();
    Trigger().eachX = 1;
    Trigger().elapsed = 0;
    Run(0.2);
    // Twice the time passed: 0.2 s of waiting gives 0.4 of charge.
    EXPECT_NEAR(Trigger().elapsed, 0.4f, 1e-4f);
    HitRecorder& dead = Criminal({0, 0, 1.8f});
    dead.isAlive = false;
    // Unchecked, the charge would reach 0.4 + 2 x 1 = 2.4; it must stop at the interval of 1
    // instead.
    Run(1);
    EXPECT_FLOAT_EQ(Trigger().elapsed, 1) << "held at the interval while only the dead are inside";
    EXPECT_TRUE(dead.hits.empty());

    HitRecorder& npc = Criminal({0.5f, 0, 1.8f});
    Run(0.2);
    EXPECT_EQ(npc.hits.size(), 1u) << "attacked at once";
}

TEST_F(Cadence, AttacksComeEveryIntervalDividedByThePowerModeMultiplier) {
    struct Case {
        float multiplier;
        double interval;
    };
    for (const Case& c : {Case{1, 1.0}, Case{1.3f, 1 / 1.3}}) {
        SCOPED_TRACE(c.multiplier);
        // The old world is destroyed before the next one opens, so no charge or criminal carries
        // over between cases.
        world.reset();
        OpenIsland();
        SetPowerMode(c.multiplier);
        Trigger().eachX = 1;
        HitRecorder& npc = Criminal({0, 0, 1.8f});
        std::vector<double> times = HitTimes(npc, 6);
        ASSERT_GE(times.size(), 5u);
        for (size_t i = 1; i < times.size(); ++i) {
            double gap = times[i] - times[i - 1];
            // A hit can only be seen on a frame, so a gap may run up to 1/30 s long but must not
            // come out short. At 1.3 the interval is about 0.77 s.
            EXPECT_GE(gap, c.interval - 1e-4);
            EXPECT_LE(gap, c.interval + 1 / 30.0 + 1e-4) << "within a frame of the interval";
        }
    }
}

TEST_F(Cadence, AFingerOnTheScreenHoldsFireHoweverFullTheChargeAndLiftingItFiresOnTheNextFrame) {
    OpenIsland();
    FingerDown();
    HitRecorder& npc = Criminal({0, 0, 1.8f});
    Run(3);
    EXPECT_TRUE(npc.hits.empty());
    // With a living criminal inside, the charge is not held at the interval, unlike the case where
    // only the dead are there.
    EXPECT_GT(Trigger().elapsed, Trigger().eachX) << "the charge keeps growing";

    FingerUp();
    // Checked before any further Run: the charge has already started over, while the hit itself
    // lands within the next 0.2 s.
    EXPECT_LT(Trigger().elapsed, 0.1f) << "the attack started in the frame of the finger-up";
    Run(0.2);
    EXPECT_EQ(npc.hits.size(), 1u);
}

TEST_F(Cadence, NoAttackWhileTheControllerMayNotInteractWithNpcs) {
    OpenIsland();
    Player()->canInteractWithNPCs = false;
    HitRecorder& npc = Criminal({0, 0, 1.8f});
    Run(2);
    EXPECT_TRUE(npc.hits.empty());
    // The criminal was collected on entry, so it is attacked as soon as the controller allows it,
    // without having to leave and return.
    Player()->canInteractWithNPCs = true;
    Run(0.2);
    EXPECT_EQ(npc.hits.size(), 1u);
}

TEST_F(Cadence, TheShipTurnsItsTargetAbeamAndAFingerDownCutsTheTurn) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "whole turn");
        world.reset();
        Open("HcGame_OpenSea");
        ClearCriminals();
        PlayerControllerBoat& ship = *Ship();
        ship.playerDamage->damageBonusFromShop = 1;
        ship.ais = true;
        // Must come before Criminal(), which places its recorder in the ship's frame at that
        // moment.
        ship.transform().SetRotation(engine::Quat::Euler(0, 90, 0));  // heading east
        HitRecorder& npc = Criminal({0, 0, 10});  // dead ahead: to the east
        gametest::Step(*world, 2);
        ASSERT_EQ(ship.npcFight.size(), 1u) << "the attack started";
        if (cut) {
            Run(0.2);
            FingerDown();
        }
        // Taken after the finger-down in the cut case, so the following second must leave it
        // unchanged.
        float yaw = ship.transform().rotation().EulerAngles().y;
        Run(1);
        float after = ship.transform().rotation().EulerAngles().y;
        if (cut) {
            EXPECT_NEAR(after, yaw, 1e-3f) << "the turn stopped at the finger-down";
            EXPECT_GT(std::fabs(yaw - 90), 5) << "it had begun";
        } else {
            // Maps the yaw into -180 to 180 before comparing with north: 359.95 becomes -0.05, not
            // an error of almost a full turn.
            EXPECT_NEAR(std::fmod(after + 180, 360) - 180, 0, 0.1f) << "heading north, the target to starboard";
        }
        EXPECT_EQ(npc.hits.size(), 1u) << "the cannon hits whether or not the turn finishes";
    }
}
