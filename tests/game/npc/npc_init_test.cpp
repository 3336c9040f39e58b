// Initialisation from spawn data and the level table: which look is shown, what the level gives, and NPCs that
// cannot be initialised.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/util/log.h"
#include "game/npc/npc_support.h"
#include "src/npc/npc_canvas.h"

namespace {

using npctest::NpcWorld;

// Spawns the fixture's criminal with different spawn data and compares what Init made of it with
// the expected values in a LookCase row. Data fills in the input half of a row; the rest is what
// the NPC, its meshes and its canvas must show afterwards. Further tests cover spawn data that
// matches no look, the health bar's reaction to a hit, and the random points NPCs can be sent to.
struct LookCase {
    const char* name;
    SpawnDataNPC data;
    // The charId of the look that must end up visible, which can differ from the one in data:
    // "npcLevel" with level 1 gives "npcLevel1", while a boss id is used unchanged.
    const char* look;
    float health;  // and maxHealth
    float damage;
    int cash;
    int xp;
};

SpawnDataNPC Data(const char* charId, int level, bool boss, NPCType type) {
    SpawnDataNPC d;
    d.charId = charId;
    d.npcLevel = level;
    d.isBoss = boss;
    d.npcType = type;
    return d;
}

class LookChoice : public NpcWorld, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookChoice, ShowsOneLookAndTakesTheFirstRowOfItsLevel) {
    const LookCase& c = GetParam();
    NPC* npc = npctest::NpcWorld::Spawn(c.data, {5, 0, 5});
    ASSERT_TRUE(npc->canBeInteractedWith);
    EXPECT_EQ(npc->activeNPCMesh.charId, c.look);
    // Goes through the whole template, so a second look left visible, or a hidden look whose
    // attack trigger stayed on, fails as well.
    for (const NPCMesh& look : npc->npcMeshes) {
        bool shown = look.charId == c.look;
        EXPECT_EQ(look.meshParent->activeSelf(), shown) << look.charId;
        EXPECT_EQ(look.infrontOfNPCTrigger->object().activeSelf(), shown) << look.charId;
    }
    EXPECT_EQ(npc->infrontOfNpcTrigger, npc->activeNPCMesh.infrontOfNPCTrigger);
    EXPECT_FLOAT_EQ(npc->health, c.health);
    EXPECT_FLOAT_EQ(npc->maxHealth, c.health);
    EXPECT_FLOAT_EQ(npc->damageToDeal, c.damage);
    EXPECT_EQ(npc->countOfSpawnOnDeath, c.cash);
    EXPECT_EQ(npc->xpToGiveOnKilled, c.xp);
    EXPECT_EQ(npc->npcCanvas->levelText->text, std::to_string(c.data.npcLevel));
    EXPECT_EQ(npc->npcCanvas->bossImage->activeSelf(), c.data.isBoss);
    EXPECT_EQ(npc->npcType, c.data.npcType);
}

// Level2 and BossById expect the same numbers, 50, 6, 5 and 12: being a boss changes the look and
// the boss image, while the stats still come from the level row.
INSTANTIATE_TEST_SUITE_P(
    Npc, LookChoice,
    ::testing::Values(LookCase{"Level1", Data("npcLevel", 1, false, NPCType::Humanoid), "npcLevel1", 30, 5, 4, 7},
                      // level 2 has a second row further down: the first one counts
                      LookCase{"Level2", Data("npcLevel", 2, false, NPCType::Humanoid), "npcLevel2", 50, 6, 5, 12},
                      LookCase{"BossById", Data("bossThug", 2, true, NPCType::Humanoid), "bossThug", 50, 6, 5, 12},
                      // a ship: twice the health and damage, the plain cash; its look id is always "npcShip"
                      LookCase{"Ship", Data("npcLevel", 1, false, NPCType::Ship), "npcShip", 60, 10, 4, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NpcWorld, AnNpcWithoutItsLookOrLevelRowStaysUninitialised) {
    // The fixture has nothing for level 7, while "ghost" asks for level 1, which does have a row,
    // and so fails on the missing look alone.
    for (const SpawnDataNPC& data : {Data("npcLevel", 7, false, NPCType::Humanoid), Data("ghost", 1, true, NPCType::Humanoid)}) {
        // Made anew in each pass and before the spawn, so that it catches Init's error and the
        // count of 1 does not add up over the two cases.
        engine::LogCapture log;
        NPC* npc = Spawn(data, {5, 0, 5});
        EXPECT_FALSE(npc->canBeInteractedWith) << data.charId << data.npcLevel;
        EXPECT_EQ(log.Errors(), 1) << data.charId << data.npcLevel;
        for (const NPCMesh& look : npc->npcMeshes) EXPECT_FALSE(look.meshParent->activeSelf());
        Run(1);  // no chase step was started
        EXPECT_EQ(npc->npcState, NPCState::NonAgressive);
    }
}

TEST_F(NpcWorld, TheHealthBarShowsFullyFromTheFirstHit) {
    NPC* npc = Spawn(npctest::Criminal(1), {5, 0, 5});
    engine::CanvasGroup& bar = *npc->npcCanvas->canvasGroup;
    EXPECT_FLOAT_EQ(bar.alpha(), 0.6f);  // the template's
    npc->OnGetHitByEnemy(6, engine::Ref<engine::SceneObject>(Player()->object()));
    // No frame has run since the hit, so the bar has to become opaque within the hit call itself
    // and not through a later fade.
    EXPECT_FLOAT_EQ(bar.alpha(), 1);
    // The slider holds a fraction of the maximum, not health points: (30 - 6) / 30 = 0.8.
    EXPECT_FLOAT_EQ(npc->npcCanvas->healthSlider->value(), 24.0f / 30);
}

TEST_F(NpcWorld, RandomNavSpherePointsLieOnTheMeshWithinTheDistance) {
    engine::Vec3 origin{3, 0, 3};
    // The points are random, so one sample would prove little; twenty are drawn and each must
    // pass.
    for (int i = 0; i < 20; ++i) {
        engine::Vec3 p = NPCBase::RandomNavSphere(origin, 4, -1);
        // Accepts points up to 8 from the origin, twice the distance of 4 passed in, plus 0.01 for
        // rounding; callers cannot count on staying within 4.
        EXPECT_LE(engine::Vec3::Distance(p, origin), 8.01f);
        EXPECT_NEAR(p.y, 0, 0.3f);
    }
}

}  // namespace
