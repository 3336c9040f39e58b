// The game scenes as content: every scene and template loads without a log error, the placement points of
// harbours and docks stand on the navigation mesh and outside every POI trigger, and the first island can be
// walked from the arrival spot to its buildings.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/poi/transition_poi.h"

using gametest::WorldWithScene;

TEST(GameScenes, EverySceneLoadsCleanAndItsArrivalsStandOnTheMeshOutsideEveryTrigger) {
    for (const char* scene : {"HcGame_LVL1", "HcGame_OpenSea", "HcGame_Port", "HcGame_Reset"}) {
        engine::LogCapture log;
        auto world = WorldWithScene(scene, 3);
        EXPECT_EQ(world->scenes().activeSceneName(), scene);
        EXPECT_EQ(log.Errors(), 0) << scene;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << scene;
        if (std::string(scene) == "HcGame_Reset") continue;

        const engine::NavMesh* mesh = world->nav().Mesh();
        ASSERT_NE(mesh, nullptr) << scene;
        EXPECT_GT(mesh->polygonCount(), 0) << scene;
        std::vector<TransitionPoi*> transitions = engine::FindObjectsOfType<TransitionPoi>();
        ASSERT_FALSE(transitions.empty()) << scene;
        for (TransitionPoi* poi : transitions) {
            for (engine::Transform* spot : {poi->placePlayerAtTransitionDoneTransform.get(),
                                            poi->placePlayerHereForTheFirstLoadOfScene.get()}) {
                if (!spot) continue;
                engine::Vec3 p = spot->position();
                EXPECT_TRUE(mesh->IsOnMesh(p)) << scene << " " << spot->object().Path();
                for (PoiBase* other : engine::FindObjectsOfType<PoiBase>(true)) {
                    auto* trigger = other->GetComponent<engine::SphereCollider>();
                    if (!trigger) continue;
                    float gap = engine::Vec3::Distance(p, other->transform().position()) - trigger->radius;
                    EXPECT_GT(gap, 2.0f) << scene << ": " << spot->object().Path() << " is in " << other->object().Path();
                }
            }
        }
    }
}

TEST(GameScenes, TheVillageCanBeWalkedFromTheStartToEveryBuilding) {
    engine::LogCapture log;
    auto world = WorldWithScene("HcGame_LVL1", 3);
    const engine::NavMesh* mesh = world->nav().Mesh();
    ASSERT_NE(mesh, nullptr);
    engine::Vec3 start = engine::World::Current().graph().FindByPath("/Harbour/FirstLoad", nullptr)->transform().position();
    for (const char* pad : {"/JailPoi/Pad", "/ShopPoi/Pad", "/CashMachinePoi/Pad", "/Harbour/Pad", "/Pier"}) {
        engine::Vec3 goal = engine::World::Current().graph().FindByPath(pad, nullptr)->transform().position();
        goal.y = 0;
        engine::NavPath path = mesh->CalculatePath(start, goal);
        EXPECT_EQ(path.status, engine::NavPathStatus::Complete) << pad;
    }
    engine::Vec3 insideTheJail = engine::World::Current().graph().FindByPath("/Jail", nullptr)->transform().position();
    EXPECT_FALSE(mesh->IsOnMesh(insideTheJail)) << "buildings block";
}
