// The NPC manager on the first island: removals counted at once and carried out after their delay, the bulk
// removals of the listed (placed) NPCs, and the ally reward's 3 s cooldown.
#include "engine/time/time.h"
#include "game/npc_areas/areas_support.h"
#include "src/ui/canvas_manager.h"

using areastest::AreaTest;

namespace {

class NpcManagerOnIsland : public AreaTest {
protected:
    void SetUp() override { Open("HcGame_LVL1"); }

    // Looks objects up through their Transform and counts exact name matches, so several objects
    // of the same name add one apiece.
    static int Named(const std::string& name) {
        int n = 0;
        for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>())
            n += t->object().name() == name ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(NpcManagerOnIsland, BulkRemovalsCountEveryRequestAtOnceAndRemoveTheListedNpcsAFrameLater) {
    struct Case {
        const char* method;
        int uninitialised;  ///< listed NPCs made not interactable first
        int removed;
    };
    // With one of the four listed NPCs made not interactable, the criminal removal passes over it
    // and takes 4 - 1 = 3. The general removal ignores the flag and takes all 4.
    const Case cases[] = {{"RemoveAllCriminalNPCs", 1, 3}, {"RemoveAllNPCs", 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Reopens the scene because the first case leaves only one NPC listed.
        Open("HcGame_LVL1");
        // A copy of the list, since the manager's own shrinks. Its references turn false when
        // their NPC is destroyed, which is how the removed ones are counted below.
        std::vector<engine::Ref<NPCBase>> listed = Manager().activeNPCs;
        ASSERT_EQ(listed.size(), 4u);
        for (int i = 0; i < c.uninitialised; ++i) listed[size_t(i)]->canBeInteractedWith = false;
        int before = Manager().killedNPCCount;
        int despawnFx = Named("NpcDespawn");
        engine::CallNamed(Manager().object(), c.method);
        EXPECT_EQ(Manager().killedNPCCount, before + c.removed);
        EXPECT_EQ(Manager().activeNPCs.size(), 4u) << "still listed until the delay ends";
        Run(0.1);
        int gone = 0;
        for (const auto& npc : listed) gone += npc ? 0 : 1;
        EXPECT_EQ(gone, c.removed);
        EXPECT_EQ(Manager().activeNPCs.size(), size_t(4 - c.removed));
        EXPECT_EQ(Named("NpcDespawn") - despawnFx, c.removed) << "one despawn effect each";
        EXPECT_EQ(log.Errors(), 0);
    }
}

TEST_F(NpcManagerOnIsland, ADespawnOfAnNpcThatIsAlreadyGoneIsCountedAndSkipped) {
    engine::Ref<NPCBase> npc = Manager().activeNPCs[0];
    int before = Manager().killedNPCCount;
    Manager().DespawnNPC(npc, 0.5f);
    // Destroying the parent takes the NPC with it before the 0.5 s delay ends, so the pending
    // removal finds an empty reference. The death was already counted when the despawn was
    // requested.
    engine::Destroy(npc->object().parent());
    Run(1);
    EXPECT_EQ(Manager().killedNPCCount, before + 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(NpcManagerOnIsland, TwoAllyRewardsWithin3sGiveOneAllyAtThePlayerAndTheGameResumes) {
    Manager().npcAllyMelee = {"prop_sphere"};
    Manager().npcAllyRanged = {"prop_box"};
    auto* canvas = CanvasManager::Instance();
    struct Step {
        const char* method;
        double waitBefore;
        int alliesAfter;
    };
    // The second call comes 2.9 s after the first ally and is refused. The third comes at 2.9 +
    // 0.2 = 3.1 s and succeeds, which also shows that a refused call does not restart the
    // cooldown.
    const Step steps[] = {{"SpawnAllyNPCMelee", 0, 1}, {"SpawnAllyNPCRanged", 2.9, 1}, {"SpawnAllyNPCRanged", 0.2, 2}};
    for (const Step& s : steps) {
        Run(s.waitBefore);
        engine::Time::SetTimeScale(0);  // the call-allies view pauses the game
        engine::CallNamed(Manager().object(), s.method);
        EXPECT_EQ(Named("Ally NPC"), s.alliesAfter) << s.method << " after " << s.waitBefore << " s";
        EXPECT_TRUE(Manager().spawnCooldown);
        // Game time must flow again before the next step, or its wait would not count towards the
        // cooldown.
        engine::Time::SetTimeScale(1);
    }
    engine::Time::SetTimeScale(0);
    // The second ally has just started a new cooldown. Clearing it lets the next call through at
    // once, so the resumed time scale comes from a real spawn.
    Manager().ResetSpawn();
    Manager().SpawnAllyNPCMelee();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), ZEBGameManager::Instance()->globalTimescale);
    Run(0.5);
    EXPECT_EQ(canvas->View(CanvasManager::kGameView)->alpha(), 1.0f) << "back to the game view";
    engine::SceneObject* ally = engine::FindObject("Ally NPC");
    EXPECT_LT((ally->transform().position() - Player()->transform().position()).Magnitude(), 1e-3f);
}
