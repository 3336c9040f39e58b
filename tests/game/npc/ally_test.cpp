// Allies on the first island: called by video from the call-allies view, they come at the player's level,
// follow the officer, turn on the criminal that hurts the officer, fight it (and it them) until one of them
// dies, and pick their next criminal or go back to following. The parrot's follower trots after the officer.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/data/asset_table.h"
#include "engine/nav/nav_agent.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/ally_npc.h"
#include "src/npc/dog_follow_player.h"
#include "src/npc/npc.h"
#include "src/npc/npc_canvas.h"
#include "src/npc/npc_manager.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"
#include "src/services/services_manager.h"
#include "src/ui/canvas_manager.h"

using gametest::At;

namespace {

// Runs allies in the first island's scene against its placed thugs and checks whom they follow,
// chase and hit. SetUp builds the world, adds the services before the scene loads, and moves the
// officer to a known spot that the distances in the tests start from. Call() brings an ally
// through the manager and Thug() puts a criminal where a test needs it. Run() then steps the world
// so that sensors, navigation and attacks react by themselves.
class Allies : public ::testing::Test {
protected:
    void SetUp() override {
        world = gametest::MakeWorld();
        engine::CreateObject("Services")->AddComponent<ZEB::ServicesManager>();
        world->scenes().LoadScene("HcGame_LVL1");
        Run(0.6);
        Officer().canInteractWithNPCs = false;  // the officer's own weapons stay out of the allies' fights
        Officer().transform().SetPosition({0, 0, -14});
        Run(0.1);
    }
    // Time goes in steps of 1/30 s. The 0.5 rounds to the nearest frame: Run(1.0 / 30) gives 1.5,
    // cut to 1 step, where a product slightly under 1 would otherwise give none.
    void Run(double seconds) { gametest::Step(*world, static_cast<int>(seconds * 30 + 0.5)); }
    static PlayerControllerBase& Officer() { return *ZEBGameManager::Instance()->pcBase; }
    // The trailing underscore is needed, because inside the class the plain name means the class
    // itself.
    static std::vector<AllyNPC*> Allies_() { return engine::FindObjectsOfType<AllyNPC>(); }
    /// One ally of `kind`, spawned by the manager beside the officer (past the spawn cooldown).
    AllyNPC* Call(NPCAttackType kind) {
        NPCManager* manager = NPCManager::Instance();
        // Without the reset, a call within 3 s of the last spawn would be refused and the count
        // below would not rise.
        manager->ResetSpawn();
        size_t before = Allies_().size();
        kind == NPCAttackType::Melee ? manager->SpawnAllyNPCMelee() : manager->SpawnAllyNPCRanged();
        Run(0.2);
        EXPECT_EQ(Allies_().size(), before + 1);
        // Relies on the search listing the newest ally last.
        return Allies_().back();
    }
    /// A placed thug of the island, taken off the crowd and put down at `at`.
    static NPC* Thug(const char* name, engine::Vec3 at) {
        NPC* thug = At<NPC>(std::string("/") + name + "/Criminal");
        // The agent is off while the position is written, so it starts navigating from the new
        // spot and not from the old one.
        thug->agent->SetEnabled(false);
        thug->transform().SetPosition(at);
        thug->agent->SetEnabled(true);
        return thug;
    }
    static float Distance(const engine::Component& a, const engine::Component& b) {
        return engine::Vec3::Distance(a.transform().position(), b.transform().position());
    }

    // Declared before the world and therefore destroyed after it, so the log capture also covers
    // the world's teardown.
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(Allies, TheCallAlliesViewSpawnsOneAllyPerVideoAtThePlayersLevel) {
    // Set before the call, as the ally takes its level, health and damage from the player's level
    // when it spawns.
    PlayerProfile::Instance()->player.playerLevel = 7;
    CanvasManager& hud = *CanvasManager::Instance();
    ASSERT_TRUE(hud.openCallAlliesView->Click());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "the view pauses the game";
    // Counts frames, not seconds: 12 frames are 0.4 s for the view to come in while the game is
    // paused.
    gametest::Step(*world, 12);
    ASSERT_TRUE(hud.rvCallMeleeAlly->Click());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "the spawn gives the game back";
    Run(0.2);
    ASSERT_EQ(Allies_().size(), 1u);
    AllyNPC& ally = *Allies_()[0];
    EXPECT_EQ(ally.object().parent()->name(), "Ally NPC");
    EXPECT_LT(Distance(ally, Officer()), 1.5f) << "beside the officer";
    EXPECT_EQ(ally.npcTeam, NpcTeam::Blue);
    EXPECT_EQ(ally.npcAttackType, NPCAttackType::Melee);
    EXPECT_TRUE(ally.activeNPCMesh.meshParent->activeInHierarchy());
    // The expected numbers are read from the manager's own level row, so rebalancing the table
    // does not break the test.
    const NPCLevel* row = NPCManager::Instance()->FindLevel(7);
    EXPECT_FLOAT_EQ(ally.health, row->npcHealthAtThisLevel);
    EXPECT_FLOAT_EQ(ally.damageToDeal, row->npcDamageAtThisLevel);
    EXPECT_EQ(ally.npcCanvas->levelText->text, "7");
    EXPECT_EQ(ally.followTransform.get(), world->graph().FindByPath("/Officer/AllyFollowLeft", nullptr));
    EXPECT_FALSE(ally.IsTargetable()) << "the officer's weapons never fight it";

    // About a second after the first spawn, so still inside the 3 s cooldown: the click brings no
    // second ally.
    hud.openCallAlliesView->Click();
    gametest::Step(*world, 12);
    hud.rvCallRangedAlly->Click();
    EXPECT_EQ(Allies_().size(), 1u) << "one ally per 3 s";
    // The refused call leaves the view open, so it is closed by hand before the cooldown is waited
    // out.
    ASSERT_TRUE(hud.exitCallAlliesView->Click());
    Run(3);
    hud.openCallAlliesView->Click();
    gametest::Step(*world, 12);
    hud.rvCallRangedAlly->Click();
    Run(0.2);
    ASSERT_EQ(Allies_().size(), 2u);
    EXPECT_EQ(Allies_()[1]->npcAttackType, NPCAttackType::Ranged);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Allies, AnIdleAllyRunsToItsSpotAndStandsNearTheOfficer) {
    AllyNPC& ally = *Call(NPCAttackType::Melee);
    Run(1);
    EXPECT_LT(ally.Speed(), 0.05f) << "within 3.5 units it stands";
    // The officer jumps 12 units, from z -14 to -2, far beyond the distance at which the ally
    // stands.
    Officer().transform().SetPosition({0, 0, -2});
    Run(0.2);
    EXPECT_GT(ally.Speed(), 0.9f) << "it speeds up three times faster than it slows";
    Run(3);
    EXPECT_LT(Distance(ally, Officer()), AllyNPC::kStandDistance + 0.5f) << "it caught up";
    // Slowing down takes longer than speeding up, so the ally gets another second before its speed
    // is checked.
    Run(1);
    EXPECT_LT(ally.Speed(), 0.05f);
    EXPECT_EQ(ally.npcState, NPCState::NonAgressive);
}

TEST_F(Allies, AMeleeAllyDefendsTheOfficerAndFightsTheCriminalUntilOneDies) {
    AllyNPC& ally = *Call(NPCAttackType::Melee);
    Run(0.5);
    // The thug is put 1.5 units from the officer and hurts him; the ally is not told to attack and
    // must react to that.
    NPC& thug = *Thug("Thug_1", Officer().transform().position() + engine::Vec3{0, 0, 1.5f});
    const float thugHealth = thug.health;
    // Steps single frames and stops at the first change of state, with a limit of 120 frames or 4
    // s, so the checks see the moment the ally turns.
    for (int frame = 0; frame < 120 && ally.npcState == NPCState::NonAgressive; ++frame) Run(1.0 / 30);
    EXPECT_EQ(ally.chasedObject.get(), &thug.object()) << "the thug hurt the officer";
    EXPECT_NE(ally.npcState, NPCState::NonAgressive);
    for (int frame = 0; frame < 150 && thug.health == thugHealth; ++frame) Run(1.0 / 30);
    EXPECT_LT(thug.health, thugHealth) << "the ally hits it";
    EXPECT_EQ(thug.chasedObject.get(), &ally.object()) << "and the thug turns on the ally";

    // The body is destroyed later in this test. The plain reference would then dangle, while this
    // one turns false.
    engine::Ref<AllyNPC> ref(ally);
    // One more hit is enough to kill it, so the fight ends within the 300 frames allowed below.
    ally.health = 1;
    Officer().transform().SetPosition({10, 0, -14});  // the thug now has only the ally to fight
    for (int frame = 0; frame < 300 && ally.isAlive; ++frame) Run(1.0 / 30);
    ASSERT_FALSE(ally.isAlive) << "it fights until it is killed";
    const int removals = NPCManager::Instance()->killedNPCCount;
    Run(2.1);
    EXPECT_FALSE(ref) << "its body goes 2 s later";
    EXPECT_GE(NPCManager::Instance()->killedNPCCount, removals);
}

TEST_F(Allies, WhenItsCriminalDiesTheAllyTakesTheNextOneOrGoesBackToFollowing) {
    AllyNPC& ally = *Call(NPCAttackType::Melee);
    // Enough health to outlast two thugs, so the ally's own death cannot end the test early.
    ally.health = ally.maxHealth = 10000;
    Run(0.5);
    // A point 1.2 units ahead in the ally's own frame, so the thugs land in its sensor whichever
    // way it faces.
    engine::Vec3 ahead = ally.transform().TransformPoint({0, 0, 1.2f});
    NPC& first = *Thug("Thug_1", ahead);
    NPC& second = *Thug("Thug_2", ahead + engine::Vec3{0.6f, 0, 0});
    Run(0.2);
    // Both must be inside before the first one dies, or there would be no next criminal to pick.
    ASSERT_GE(ally.infrontOfNpcTrigger->objectsInsideTrigger.size(), 2u);
    // Health is set directly; the thug notices its death in its next check, hence the short run
    // after it.
    first.health = 0;
    Run(0.1);
    ASSERT_FALSE(first.isAlive);
    EXPECT_EQ(ally.chasedObject.get(), &second.object()) << "the next living criminal in its sensor";
    second.health = 0;
    Run(0.1);
    EXPECT_EQ(ally.chasedObject.get(), nullptr);
    EXPECT_EQ(ally.npcState, NPCState::NonAgressive) << "back to following";
}

TEST_F(Allies, ARangedAllyShootsTheCriminalItTurnedOnWithWhiteNumbers) {
    AllyNPC& ally = *Call(NPCAttackType::Ranged);
    Run(0.5);
    NPC& thug = *Thug("Thug_1", ally.transform().TransformPoint({0, 0, 5}));
    // One shot must neither kill the thug nor end the fight, so that exactly one hit can be read
    // from its health.
    thug.health = thug.maxHealth = 10000;
    Run(0.1);
    // Given the order directly, so the test need not wait for the thug to hurt the officer first.
    ally.Attack(engine::Ref<engine::SceneObject>(thug.object()));
    EXPECT_EQ(ally.npcState, NPCState::IsAttacking);
    Run(0.2);
    EXPECT_FLOAT_EQ(thug.health, 10000 - ally.damageToDeal);
    bool white = false;
    // Text and colour must match on the same label, as other labels may be white or show other
    // numbers.
    for (const engine::Label* label : engine::FindObjectsOfType<engine::Label>())
        white = white || (label->text == "-" + engine::FormatNumber(ally.damageToDeal, 1) && label->color == engine::Color::White());
    EXPECT_TRUE(white) << "its hits show white numbers";
}

TEST_F(Allies, TheParrotTrotsAfterTheOfficerWhenItHasNoTarget) {
    engine::SceneObject* parrot = engine::CreateObject("Parrot");
    // Kept inactive while its components and fields are filled in, so the follower starts with its
    // agent, animator and clips already set.
    parrot->SetActive(false);
    // 10 units behind the officer, who stands at z -14.
    parrot->transform().SetPosition({0, 0, -24});
    auto* agent = parrot->AddComponent<engine::NavAgent>();
    auto* mixer = parrot->AddComponent<engine::Animator>();
    auto* follow = parrot->AddComponent<DogFollowPlayer>();
    follow->agent = agent;
    follow->animationMixer = mixer;
    follow->idleAC = engine::AssetTable<engine::AnimationClip>::Current()->Find("Idle");
    follow->runAC = engine::AssetTable<engine::AnimationClip>::Current()->Find("Run");
    parrot->SetActive(true);
    Run(0.5);
    EXPECT_TRUE(mixer->IsPlaying(follow->runAC)) << "far from the officer: it runs";
    Run(6);
    EXPECT_LT(Distance(*follow, Officer()), 2) << "it reached the officer";
    EXPECT_TRUE(mixer->IsPlaying(follow->idleAC));

    follow->shouldFollow = false;
    Officer().transform().SetPosition({0, 0, -4});
    Run(2);
    // The parrot was within 2 units of the officer before he moved 10 away, so more than 8 remain
    // only if it stayed where it was.
    EXPECT_GT(Distance(*follow, Officer()), 8) << "it waits while following is off";
}
