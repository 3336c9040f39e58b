// Real fights on the first island: the officer against the criminals of its areas, through their own
// attacks and deaths, and the player's death while two groups chase sending everyone home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/combat/combat_support.h"
#include "src/npc/npc_area.h"
#include "src/player/player_health.h"
#include "src/save/player_profile.h"

namespace {

// The fixture opens the first island with the officer set to attack. Each test then stands him in
// an area and lets the world run, reading health, kill counts and chase states back between runs,
// so the results come from the game's own updates. NPCs are looked up afresh for each pass,
// because a fight may remove some of them in between.
class Fight : public combattest::CombatTest {
protected:
    void SetUp() override {
        Open("HcGame_LVL1");
        Player()->ais = true;
    }
    // Gives raw pointers that are good for the moment only: empty references are skipped, and a
    // list taken before a run may point at NPCs that are gone after it.
    static std::vector<NPC*> Members(const NpcArea& area) {
        std::vector<NPC*> out;
        for (const engine::Ref<NPC>& npc : area.activeNpcs)
            if (npc) out.push_back(npc.get());
        return out;
    }
    // A missing attribute reads as an empty string, so an expected count fails its comparison
    // instead of dereferencing null.
    static std::string Stat(const char* key) {
        AttributeData* a = PlayerProfile::Instance()->GetAttributesAttributeDataByKey(key);
        return a ? a->value : "";
    }
    /// The officer just inside the area's blue sphere: its group wakes and comes.
    static void StandIn(const NpcArea& area) {
        Player()->transform().SetPosition(area.center->position() + engine::Vec3{0, 0, 4});
    }
};

}  // namespace

TEST_F(Fight, TheOfficerStandingInAnAreaFightsItsGroupDownHitForHitAndTakesTheirBlows) {
    auto* area = gametest::At<NpcArea>("/A1_Street");
    std::vector<NPC*> group = Members(*area);
    ASSERT_EQ(group.size(), 3u);
    StandIn(*area);
    PlayerHealth& hp = *Player()->playerHealth;
    const float baseDamage = Damage().GetDamagePlayerShouldDeal();
    ASSERT_GT(baseDamage, 0) << "the shop's first damage level counts";

    float lowest = hp.currentHealth;
    // Ends with the third kill or after 60 simulated seconds, so a stalled fight fails the count
    // below instead of hanging.
    for (int second = 0; second < 60 && Stat("stat_totalKills") != "3"; ++second) {
        Run(1);
        lowest = std::min(lowest, hp.currentHealth);
        for (NPC* npc : Members(*area)) {
            // Health lost must be a whole multiple of one hit: with a base of 10, a loss of 20
            // gives 2 and passes, while 25 gives 2.5 and is half a hit off.
            const float dealt = npc->maxHealth - npc->health;
            EXPECT_NEAR(dealt / baseDamage, std::round(dealt / baseDamage), 1e-3f) << "whole hits only";
        }
    }
    EXPECT_EQ(Stat("stat_totalKills"), "3") << "the sword cleared the group";
    EXPECT_LT(lowest, hp.maximumHealth) << "the criminals hit back";
    EXPECT_FALSE(hp.isDead);
    EXPECT_TRUE(Trigger().npcInTrigger.empty()) << "the dead leave the trigger";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Fight, DyingWhileTwoGroupsChaseSendsEveryNpcOfEveryAreaBack) {
    auto* street = gametest::At<NpcArea>("/A1_Street");
    auto* market = gametest::At<NpcArea>("/A1_Market");
    StandIn(*street);
    Run(0.3);
    // The officer stands in the street area, so the market group is set on him by hand.
    for (NPC* npc : Members(*market)) {
        npc->SetChasedObject(&Player()->object());
        npc->StartChasing();
    }
    Player()->ais = false;  // the officer does not fight back
    PlayerHealth& hp = *Player()->playerHealth;
    hp.currentHealth = 1;  // one blow, even after some regeneration

    // Who chases in the last frame before the killing blow.
    std::vector<NpcArea*> chasing;
    // At most 600 frames, 20 s at 30 frames a second. The list is rebuilt before the step, not
    // after it, because the death sends the NPCs home and would leave it empty.
    for (int frame = 0; frame < 20 * 30 && !hp.isDead; ++frame) {
        chasing.clear();
        for (NpcArea* area : {street, market})
            for (NPC* npc : Members(*area))
                if (npc->npcState != NPCState::NonAgressive && std::find(chasing.begin(), chasing.end(), area) == chasing.end())
                    chasing.push_back(area);
        gametest::Step(*world);
    }
    ASSERT_TRUE(hp.isDead) << "the criminals' blows killed the officer";
    EXPECT_EQ(chasing.size(), 2u) << "both groups were after the officer";
    EXPECT_EQ(Stat("stat_totalDied"), "1");
    Run(2);
    EXPECT_EQ(Stat("stat_totalDied"), "1") << "later blows report no second death";
    for (NpcArea* area : engine::FindObjectsOfType<NpcArea>()) {
        EXPECT_FALSE(area->blue->isPlayerInTrigger) << area->object().name();
        for (NPC* npc : Members(*area)) EXPECT_EQ(npc->npcState, NPCState::NonAgressive) << npc->object().Path();
    }
    // The state flips at once, but the way back takes time, so positions are compared only after
    // these further seconds.
    Run(8);
    for (NpcArea* area : {street, market})
        for (NPC* npc : Members(*area))
            EXPECT_LT((npc->transform().position() - area->center->position()).Magnitude(), area->blue->radius)
                << npc->object().Path() << " went back to its area";
    EXPECT_EQ(log.Errors(), 0);
}
