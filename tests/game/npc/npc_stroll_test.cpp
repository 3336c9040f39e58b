// Strolling between the area's spawn points with pauses, and the area's triggers waking and releasing it.
#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "game/npc/npc_support.h"

namespace {

using npctest::NpcWorld;

class Strolling : public NpcWorld {
protected:
    void SetUp() override {
        NpcWorld::SetUp();
        npc = Spawn(npctest::Criminal(1), {10, 0, 0});
        area = AreaOf({npc});
        point = engine::CreateObject("Point");
        point->transform().SetPosition({10, 0, 6});
        area->spawnPoints = {&point->transform()};
    }

    /// Frames until `done` holds, at most `seconds`; false when it never did.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < seconds * 30; ++i) {
            if (done()) return true;
            Run(1.0 / 30);
        }
        return done();
    }

    bool Arrived() const { return engine::Vec3::Distance(npc->transform().position(), point->transform().position()) < 1.5f; }

    NPC* npc = nullptr;
    NpcArea* area = nullptr;
    engine::SceneObject* point = nullptr;
};

TEST_F(Strolling, WalksToASpawnPointPausesAndWalksOn) {
    npc->SetRandomWaypointSpotOnSpawn(area);
    EXPECT_TRUE(npc->isMoving);
    EXPECT_FLOAT_EQ(npc->Speed(), NPC::kStrollSpeed);
    ASSERT_TRUE(RunUntil([&] { return !npc->isMoving; }, 6)) << "never arrived";
    EXPECT_TRUE(Arrived());
    EXPECT_FLOAT_EQ(npc->agent->speed, npc->defaultMoveSpeed);
    Run(0.2);
    EXPECT_FLOAT_EQ(npc->Speed(), 0);
    // The pause is drawn from [0.5, 1] s: then it sets off for the next point.
    EXPECT_FALSE(RunUntil([&] { return npc->isMoving; }, 0.4));
    EXPECT_TRUE(RunUntil([&] { return npc->isMoving; }, 0.8));
}

TEST_F(Strolling, ThePlayerEnteringTheAreaCancelsThePauseAndStartsTheChase) {
    npc->SetRandomWaypointSpotOnSpawn(area);
    ASSERT_TRUE(RunUntil([&] { return !npc->isMoving; }, 6));
    engine::Ref<engine::SceneObject> player(Player()->object());
    npc->OnEnteredChaseBounds(player);
    EXPECT_EQ(npc->npcState, NPCState::Chasing);
    EXPECT_FLOAT_EQ(npc->agent->speed, npc->agentChaseSpeed);
    Run(1.5);
    EXPECT_FALSE(npc->isMoving) << "the pending stroll was cancelled";
    EXPECT_EQ(npc->agent->destination(), Player()->transform().position());

    npc->OnExitedAreaBounds(area->center);  // it left the outer trigger: back at a run
    EXPECT_EQ(npc->npcState, NPCState::NonAgressive);
    Run(0.2);
    EXPECT_TRUE(npc->isMoving);
    EXPECT_FLOAT_EQ(npc->Speed(), NPC::kReturnSpeed);
    EXPECT_EQ(npc->agent->destination(), point->transform().position());
}

}  // namespace
