// The officer's weapons on the first island against stand-in criminals: the damage of a hit and its floating
// number, the sword hitting everyone in its trigger with one sound and one pulse, the gun only the nearest.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/world/world.h"
#include "game/combat/combat_support.h"
#include "src/player/activate_weapon_button.h"
#include "src/services/haptics_manager.h"
#include "src/ui/canvas_manager.h"

using combattest::HitRecorder;

namespace {

// Each test opens a scene, removes its criminals, puts recorders at chosen spots in the
// controller's frame and lets time run. The officer attacks without any input from the test, and
// the outcome is read from the recorders, the labels and the sound and haptics records. The set-up
// fixes the shop bonus at 1, so a test that doesn't set its own starts from a known value. Tests
// that replace the world must repeat these steps, because the new scene brings its own controller
// and criminals.
class Weapons : public combattest::CombatTest {
protected:
    void SetUp() override {
        Open("HcGame_LVL1");
        ClearCriminals();
        Damage().damageBonusFromShop = 1;
        Player()->ais = true;
    }
    // A swing may play any of the three clips, so only their sum tells how many swings sounded.
    static int SwordSounds() {
        const engine::AudioLog& audio = engine::World::Current().audio().log();
        return audio.Count("sfx_swing_1") + audio.Count("sfx_swing_2") + audio.Count("sfx_swing_3");
    }
    static int Pulses() {
        int n = 0;
        for (HapticPreset p : HapticsManager::Recorder().played) n += p == HapticPreset::RigidImpact;
        return n;
    }
};

}  // namespace

TEST_F(Weapons, OneHitIsBaseDamageTimesShopBonusTimesPowerModeAndShowsItWithOneDecimal) {
    struct Case {
        float bonus;
        float powerMode;  // 0: the scene has no power mode
        float damage;
        const char* text;
    };
    // The first level's sword deals 10 before bonuses.
    const Case cases[] = {{2, 1.3f, 26, "-26.0"}, {0, 1.3f, 0, "-0.0"}, {2, 0, 20, "-20.0"}, {1500, 1, 15000, "-15,000.0"}};
    // With the base of 10: 10 x 2 x 1.3 = 26, a bonus of 0 still shows a label, 10 x 2 without a
    // power mode is 20, and 10 x 1500 x 1 = 15000 brings in the thousands separator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Dropping the world before opening the next keeps labels and a destroyed power mode from
        // reaching the next case.
        world.reset();
        Open("HcGame_LVL1");
        ClearCriminals();
        Player()->ais = true;
        Damage().damageBonusFromShop = c.bonus;
        // Zero is a marker here, not a multiplier: it removes the power mode object, and the
        // damage must then come out as if the factor were 1.
        if (c.powerMode > 0)
            SetPowerMode(c.powerMode);
        else
            engine::Destroy(&PowerMode::Instance()->object());
        HitRecorder& npc = Criminal({0, 0, 1.8f});
        Run(0.3);
        // This check is fatal because the next lines read the first element. It also shows that
        // 0.3 s is too short for a second hit.
        ASSERT_EQ(npc.hits.size(), 1u);
        EXPECT_FLOAT_EQ(npc.hits[0], c.damage);
        EXPECT_EQ(npc.attackers[0].get(), &Player()->object()) << "the controller is the attacker";
        EXPECT_FLOAT_EQ(Damage().damageDoneOnInteract, c.damage);
        EXPECT_EQ(Labels(c.text), 1);
        EXPECT_TRUE(log.Has(engine::LogLevel::Info, "PlayerDamage: ")) << "each computation is logged";
        EXPECT_EQ(log.Errors(), 0);
    }
}

TEST_F(Weapons, ASwordSwingHitsEveryCriminalInItsTriggerWithOneSoundAndOnePulse) {
    HitRecorder* npcs[] = {&Criminal({-1, 0, 1.8f}), &Criminal({0, 0, 1.8f}), &Criminal({1, 0, 1.8f})};
    HitRecorder& outside = Criminal({0, 0, 6});
    const int sounds = SwordSounds();
    const int pulses = Pulses();
    // This short run is enough for the trigger to notice the three criminals but ends before the
    // blow. The next run brings the total to 0.3 s, past the moment of the hit.
    Run(0.05);
    EXPECT_EQ(Trigger().npcInTrigger.size(), 3u);
    for (HitRecorder* npc : npcs) EXPECT_TRUE(npc->hits.empty()) << "the hit lands 35 % into the swing";
    Run(0.25);
    for (HitRecorder* npc : npcs) EXPECT_EQ(npc->hits.size(), 1u) << npc->object().name();
    EXPECT_TRUE(outside.hits.empty());
    EXPECT_EQ(SwordSounds() - sounds, 1);
    EXPECT_EQ(Pulses() - pulses, 1);
    // The last entry is the swing only as long as no other sound plays after it.
    const engine::AudioLogEntry& sound = engine::World::Current().audio().log().Entries().back();
    EXPECT_FLOAT_EQ(sound.volume, 0.4f);
    EXPECT_GE(sound.pitch, 0.5f);
    EXPECT_LE(sound.pitch, 1.5f);
}

TEST_F(Weapons, AGunShotHitsOnlyTheNearestCriminal) {
    CanvasManager::Instance()->weaponButtons[1]->ActivateWeapon();
    ASSERT_EQ(Damage().activeWeapon->weaponType, WeaponType::Gun);
    // The criminals are created out of order, at about 8, 3.04 and 5.52 ahead on the ground, so
    // creation order cannot pass for sorting by distance.
    HitRecorder& far = Criminal({0, 0, 8});
    HitRecorder& nearest = Criminal({0.5f, 0, 3});
    HitRecorder& middle = Criminal({-0.5f, 0, 5.5f});
    Run(0.4);
    EXPECT_EQ(nearest.hits.size(), 1u);
    EXPECT_TRUE(middle.hits.empty());
    EXPECT_TRUE(far.hits.empty());
    // All three are targets although only the first is hit: the list holds who is in reach, not
    // who was struck.
    ASSERT_EQ(Player()->npcFight.size(), 3u);
    EXPECT_EQ(Player()->npcFight[0].get(), &nearest) << "targets nearest first";
    EXPECT_EQ(Player()->npcFight[2].get(), &far);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Weapons, TheCannonHitsItsTargetAfterItsFlightAndNotATargetThatIsGoneByThen) {
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "target gone" : "target there");
        world.reset();
        Open("HcGame_OpenSea");
        ClearCriminals();
        Player()->playerDamage->damageBonusFromShop = 1;
        Player()->ais = true;
        HitRecorder& npc = Criminal({6, 0, 0});
        // The spot is kept now because the criminal may be destroyed before the effect is compared
        // with it.
        const engine::Vec3 at = npc.transform().position();
        gametest::Step(*world, 2);
        ASSERT_EQ(Player()->npcFight.size(), 1u) << "the shot went off";
        EXPECT_NE(engine::FindObject("CannonBall"), nullptr);
        Run(0.2);
        EXPECT_TRUE(npc.hits.empty()) << "still in flight";
        // The target goes after the launch and before the impact, which falls between 0.2 and 0.4
        // s of flight. From here on npc must not be read in this case.
        if (gone) engine::Destroy(&npc.object());
        Run(0.2);
        engine::SceneObject* effect = engine::FindObject("ShipHit");
        if (gone) {
            EXPECT_EQ(effect, nullptr);
        } else {
            EXPECT_EQ(npc.hits.size(), 1u);
            ASSERT_NE(effect, nullptr);
            EXPECT_TRUE(playertest::Near(effect->transform().position(), at + engine::Vec3{0, 2, 0}));
            EXPECT_FLOAT_EQ(effect->transform().localScale().x, 8);
        }
        EXPECT_EQ(log.Errors(), 0);
    }
}
