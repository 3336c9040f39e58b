// The player's health in real scenes: values from the level per controller, regeneration after the quiet
// spell, the cap on healing, and the one death hand-over with its analytics report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/time.h"
#include "engine/ui/slider.h"
#include "game/combat/combat_support.h"
#include "game/services/services_support.h"
#include "src/player/player_canvas.h"
#include "src/player/player_health.h"
#include "src/save/player_profile.h"

using combattest::HitRecorder;

namespace {

// The tests open real scenes and drive the player's health directly through ModifyHealth, then
// step the world to see what time does to it. The helpers look the player and the profile up on
// each call, which matters because several tests throw the world away and build a new one for each
// case. A reference taken from them is good only until the next reset.
class Health : public combattest::CombatTest {
protected:
    static PlayerHealth& Hp() { return *Player()->playerHealth; }
    static const PlayerLevel& Level() { return *PlayerProfile::Instance()->currentLevel; }
    static std::string Deaths() { return PlayerProfile::Instance()->GetAttributesAttributeDataByKey("stat_totalDied")->value; }
};

}  // namespace

TEST_F(Health, EachControllerTakesItsHealthFromTheLevelAndTheShipRegeneratesTwiceAsFast) {
    struct Case {
        const char* scene;
        bool ship;
        bool barShown;
    };
    for (const Case& c : {Case{"HcGame_LVL1", false, true}, Case{"HcGame_OpenSea", true, true}, Case{"HcGame_Port", false, false}}) {
        SCOPED_TRACE(c.scene);
        // The old world is torn down before the next one opens, so no case inherits health or
        // combat state from the one before.
        world.reset();
        Open(c.scene);
        PlayerHealth& hp = Hp();
        hp.regenMultiplier = 1.5f;
        // Start-up has already set the values once; they are computed again here so that the new
        // multiplier reaches regenAmount.
        hp.SetValues();
        // The inner cast drops any fraction, so a level value of 120.7 would be expected as 120.
        const float expected = static_cast<float>(static_cast<int>(c.ship ? Level().playerBaseHpAtThisLevelShip : Level().playerBaseHpAtThisLevel));
        EXPECT_FLOAT_EQ(hp.currentHealth, expected);
        EXPECT_FLOAT_EQ(hp.maximumHealth, expected);
        // With the multiplier of 1.5, the ship regenerates at 3 times the level's rate and the
        // other controllers at 1.5 times.
        EXPECT_FLOAT_EQ(hp.regenAmount, Level().hpRegenRate * 1.5f * (c.ship ? 2 : 1));
        ASSERT_NE(hp.healthSlider, nullptr);
        EXPECT_FLOAT_EQ(hp.healthSlider->maxValue(), expected);
        // The port has a slider too, with its maximum set, but its object is inactive.
        EXPECT_EQ(hp.healthSlider->object().activeInHierarchy(), c.barShown);
        EXPECT_EQ(Player()->playerCanvas->object().activeInHierarchy(), c.barShown);
    }
}

TEST_F(Health, RegenerationStartsTwoToFourSecondsAfterTheLastHitAndStopsAtTheMaximum) {
    struct Case {
        std::vector<double> hits;  // s after the first
        double regenAfterLast;     // s
    };
    // Counted from the first hit, the first three cases all resume at 4 s, since 1.5 + 2.5 and 1.9
    // + 2.1 both make 4. The hit at 2.5 s in the last case moves that to 6.5 s.
    const Case cases[] = {{{0}, 4}, {{0, 1.5}, 2.5}, {{0, 1, 1.9}, 2.1}, {{0, 2.5}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regenAfterLast);
        world.reset();
        Open("HcGame_LVL1");
        PlayerHealth& hp = Hp();
        const double start = engine::Time::Now();
        double regenAt = -1;
        size_t next = 0;
        // If health never rises within 10 s, regenAt stays -1 and the checks below fail.
        while (regenAt < 0 && engine::Time::Now() - start < 10) {
            // The small allowance keeps a hit from slipping a frame when the summed frame times
            // fall just short of its moment.
            if (next < c.hits.size() && engine::Time::Now() - start >= c.hits[next] - 1e-6) {
                hp.ModifyHealth(-10, false, nullptr);
                ++next;
            }
            // Taken after the hit and before the step, so a rise can only come from the step
            // itself.
            float before = hp.currentHealth;
            gametest::Step(*world);
            if (hp.currentHealth > before) regenAt = engine::Time::Now() - start;
        }
        // The tolerance is two frames at 30 frames a second, as the rise is noticed only at frame
        // ends.
        EXPECT_NEAR(regenAt - c.hits.back(), c.regenAfterLast, 2 / 30.0 + 1e-4);
        EXPECT_GE(regenAt - c.hits.back(), 2 - 1e-4);
        EXPECT_LE(regenAt - c.hits.back(), 4 + 2 / 30.0);
        Run(20);
        EXPECT_FLOAT_EQ(hp.currentHealth, hp.maximumHealth) << "regeneration stops at the maximum";
        EXPECT_FLOAT_EQ(hp.healthSlider->value(), hp.maximumHealth);
    }
}

TEST_F(Health, HealingBeyondTheMaximumStopsThere) {
    Open("HcGame_LVL1");
    PlayerHealth& hp = Hp();
    hp.ModifyHealth(-10, false, nullptr);
    // From a full bar this would end 15 above the maximum if healing were not capped.
    hp.ModifyHealth(25, false, nullptr);
    EXPECT_FLOAT_EQ(hp.currentHealth, hp.maximumHealth);
    EXPECT_TRUE(hp.isInCombat) << "healing is no hit and ends no combat";
}

TEST_F(Health, AKillingBlowHandsOverToTheDeathOnceAndReportsALostLevelOnlyWhenACriminalDealtIt) {
    for (bool byCriminal : {true, false}) {
        SCOPED_TRACE(byCriminal ? "by a criminal" : "without attacker");
        world.reset();
        world = gametest::MakeWorld();
        // The services exist before the scene loads, which is why this test builds its world by
        // hand instead of calling Open.
        auto* services = engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        world->scenes().LoadScene("HcGame_LVL1");
        gametest::Step(*world, 15);
        // Only journal entries after this mark are examined, so reports from the start-up do not
        // count.
        const uint64_t mark = services->journal().Mark();
        HitRecorder& npc = Criminal({0, 0, 30});
        engine::Ref<NPCBase> attacker = byCriminal ? engine::Ref<NPCBase>(&npc) : engine::Ref<NPCBase>();

        PlayerHealth& hp = Hp();
        hp.currentHealth = 5;
        hp.ModifyHealth(-7, false, attacker);
        EXPECT_TRUE(hp.isDead);
        EXPECT_EQ(Deaths(), "1");
        EXPECT_FALSE(Player()->enabled()) << "the game manager took the controller";
        // The dead player still loses health: 5 - 7 gives -2 and this blow gives -9, the value
        // checked at the end. Health is not held at zero, and only the death report is guarded
        // against repeating.
        hp.ModifyHealth(-7, false, attacker);
        EXPECT_TRUE(hp.isDead);
        EXPECT_EQ(Deaths(), "1") << "a second blow reports no second death";

        std::vector<std::string> fails;
        for (const std::string& e : servicestest::Describe(services->journal().Since(mark)))
            if (e.find("progression Fail") != std::string::npos) fails.push_back(e);
        EXPECT_EQ(fails.size(), byCriminal ? 1u : 0u);
        Run(1);
        EXPECT_FLOAT_EQ(hp.currentHealth, -9) << "no regeneration once dead";
    }
}
