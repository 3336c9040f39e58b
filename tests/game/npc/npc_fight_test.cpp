// Fighting: the sensor's cadence and choice of target, the melee swing's hit moment, the ranged criminal's
// shots, the ship's hit on the boat, and a group waking up when one member is hit.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "game/npc/npc_support.h"

namespace {

using npctest::NpcWorld;

TEST_F(NpcWorld, AMeleeSwingHitsAQuarterThroughUnlessTheTargetLeft) {
    for (bool leaves : {false, true}) {
        NPC* npc = Spawn(npctest::Criminal(1), {10.0f * leaves, 0, 0});
        PlayerInFrontOf(*npc);
        Run(0.1);
        ASSERT_EQ(npc->infrontOfNpcTrigger->objectsInsideTrigger.size(), 1u);
        float before = PlayerHealthNow();
        npc->Attack(engine::Ref<engine::SceneObject>(Player()->object()));
        EXPECT_EQ(npc->npcState, NPCState::IsAttacking);
        if (leaves) Player()->transform().SetPosition({0, 0, -20});
        // The clip is 1 s long and plays at 1.75x: the hit comes 0.143 s after the start.
        Run(0.1);
        EXPECT_FLOAT_EQ(PlayerHealthNow(), before) << "leaves " << leaves;
        Run(0.1);
        EXPECT_FLOAT_EQ(PlayerHealthNow(), leaves ? before : before - 5) << "leaves " << leaves;
        engine::Destroy(npc->object().parent());
        Run(0.1);
    }
}

TEST_F(NpcWorld, ARangedCriminalShootsEveryThreeSecondsAndChasesOnWhenThePlayerLeaves) {
    NPC* npc = Spawn(npctest::Criminal(1, NPCAttackType::Ranged), {0, 0, 0});
    NpcArea* area = AreaOf({npc});
    area->blue->isPlayerInTrigger = true;
    PlayerInFrontOf(*npc);
    Run(0.1);
    EXPECT_FLOAT_EQ(npc->infrontOfNpcTrigger->eachX, 3);  // the template says 1.5
    float start = PlayerHealthNow();
    Run(2.8);
    EXPECT_FLOAT_EQ(PlayerHealthNow(), start);
    Run(0.4);  // the first shot at 3 s, its damage 0.1 s later
    EXPECT_FLOAT_EQ(PlayerHealthNow(), start - 5);
    Run(6);
    EXPECT_FLOAT_EQ(PlayerHealthNow(), start - 15);  // at 6 and 9 s
    EXPECT_EQ(npc->npcState, NPCState::IsAttacking);

    Player()->transform().SetPosition({0, 0, 8});
    Run(0.5);  // the 0.35 s poll sees the player gone
    EXPECT_EQ(npc->npcState, NPCState::Chasing);
    EXPECT_EQ(npc->chasedObject.get(), &Player()->object());
    Run(1);
    EXPECT_GT(npc->transform().position().z, 1) << "heads for the player";
}

TEST_F(NpcWorld, KillingARangedCriminalRightAfterItsShotLeavesItInert) {
    NPC* npc = Spawn(npctest::Criminal(1, NPCAttackType::Ranged), {0, 0, 0});
    NpcArea* area = AreaOf({npc});
    area->blue->isPlayerInTrigger = true;
    PlayerInFrontOf(*npc);
    // Up to the shot (at 3 s); its damage is due 0.1 s later.
    for (int frame = 0; frame < 120 && npc->npcState != NPCState::IsAttacking; ++frame) Run(1.0 / 30);
    ASSERT_EQ(npc->npcState, NPCState::IsAttacking);
    float health = PlayerHealthNow();
    npc->OnGetHitByEnemy(1000, engine::Ref<engine::SceneObject>(Player()->object()));
    Run(1.9);  // dead, and still there (the body goes after 2 s)
    ASSERT_FALSE(npc->isAlive);
    EXPECT_FLOAT_EQ(PlayerHealthNow(), health);
    EXPECT_NE(npc->npcState, NPCState::Chasing);
}

TEST_F(NpcWorld, AShipHitsTheBoatForFourTimesItsLevelsDamage) {
    // The boat stands in for the officer as the live controller.
    engine::SceneObject* boatObject = engine::CreateObject("Boat");
    boatObject->SetActive(false);
    boatObject->SetLayer(engine::Layers::NameToLayer("Player"));
    auto* boat = boatObject->AddComponent<PlayerControllerBoat>();
    boat->pcType = PlayerControllerType::Boat;
    boat->isControllable = false;
    boat->playerHealth = boatObject->AddComponent<PlayerHealth>();
    boatObject->AddComponent<engine::CapsuleCollider>();
    boatObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
    boatObject->SetActive(true);
    ZEBGameManager* gm = ZEBGameManager::Instance();
    gm->pcBoat = boat;
    gm->pcBase = boat;

    SpawnDataNPC data = npctest::Criminal(1);
    data.npcType = NPCType::Ship;
    NPC* ship = Spawn(data, {0, 0, 0});
    boatObject->transform().SetPosition({0.8f, 0, 1.6f});  // in the sensor, ahead and to +x
    Run(0.1);
    float start = boat->playerHealth->currentHealth;
    ASSERT_FLOAT_EQ(start, 1000);
    Run(1.6);  // the sensor's 1.5 s tick, the hit 0.1 s later
    EXPECT_FLOAT_EQ(boat->playerHealth->currentHealth, start - 20);
    Run(0.8);  // the 0.75 s turn: broadside to the boat, its bearing (about 27 degrees) less 90
    float bearing = engine::kRad2Deg * std::atan2(0.8f, 1.6f);
    EXPECT_NEAR(engine::mathf::DeltaAngle(ship->transform().eulerAngles().y, bearing - 90), 0, 1);
}

TEST_F(NpcWorld, ARedSensorPrefersThePlayerAndOtherwiseHitsEveryAllyInside) {
    NPC* npc = Spawn(npctest::Criminal(1), {0, 0, 0});
    NPC* allyA = Spawn(npctest::Criminal(1), {-0.6f, 0, 1.6f});
    NPC* allyB = Spawn(npctest::Criminal(1), {0.6f, 0, 1.6f});
    for (NPC* ally : {allyA, allyB}) {
        ally->npcTeam = NpcTeam::Blue;
        ally->agent->SetEnabled(false);  // they stand still
    }
    PlayerInFrontOf(*npc);
    Run(1.7);  // first tick at 1.5 s
    EXPECT_EQ(npc->chasedObject.get(), &Player()->object());
    EXPECT_FLOAT_EQ(allyA->health, 30);

    Player()->transform().SetPosition({0, 0, -20});
    Run(1.6);  // next tick: both allies, the later one stays the target; the swing's hit sweeps both
    EXPECT_EQ(npc->chasedObject.get(), &allyB->object());
    EXPECT_FLOAT_EQ(allyA->health, 25);
    EXPECT_FLOAT_EQ(allyB->health, 25);
}

TEST_F(NpcWorld, HittingOneCriminalWakesTheIdleGroup) {
    for (bool playerInArea : {false, true}) {
        NPC* hit = Spawn(npctest::Criminal(1), {-4, 0, 10});
        NPC* other = Spawn(npctest::Criminal(1), {0, 0, 10});
        NPC* third = Spawn(npctest::Criminal(1), {4, 0, 10});
        NpcArea* area = AreaOf({hit, other, third});
        area->green->isPlayerInTrigger = playerInArea;
        engine::Ref<engine::SceneObject> player(Player()->object());
        hit->OnGetHitByEnemy(3, player);
        for (NPC* npc : {hit, other, third}) EXPECT_EQ(npc->npcState, NPCState::Chasing);
        EXPECT_EQ(hit->chasedObject, player);
        EXPECT_FALSE(other->chasedObject);

        Run(0.6);  // the first chase step: the hit one heads for its attacker, the others decide
        EXPECT_EQ(hit->npcState, NPCState::Chasing);
        for (NPC* npc : {other, third}) {
            EXPECT_EQ(npc->npcState, playerInArea ? NPCState::Chasing : NPCState::NonAgressive) << playerInArea;
            EXPECT_EQ(npc->chasedObject == player, playerInArea);
        }
        for (NPC* npc : {hit, other, third}) engine::Destroy(npc->object().parent());
        engine::Destroy(&area->object());
        Run(0.1);
    }
}

}  // namespace
