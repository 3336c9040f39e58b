// The game scenes as content: every scene and template loads without a log error, the placement points of
// harbours and docks stand on the navigation mesh and outside every POI trigger, the islands can be walked from
// the arrival spot to their buildings, and at sea the reefs close the waters behind them until they open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_scene.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/poi/transition_poi.h"

using gametest::WorldWithScene;

// Each test builds a fresh world for a scene and questions its navigation mesh, either about
// single points or about paths between named objects. The two helpers serve the path tests:
// PositionOf turns an object path into a position, and PathStatus asks the mesh for a route
// between two of them. Checks that a place cannot be reached stand beside those that it can, so a
// mesh that covers everything would fail.
TEST(GameScenes, EverySceneLoadsCleanAndItsArrivalsStandOnTheMeshOutsideEveryTrigger) {
    for (const char* scene : {"HcGame_LVL1", "HcGame_LVL2", "HcGame_LVL3", "HcGame_OpenSea", "HcGame_Port", "HcGame_Reset"}) {
        engine::LogCapture log;
        auto world = WorldWithScene(scene, 3);
        EXPECT_EQ(world->scenes().activeSceneName(), scene);
        EXPECT_EQ(log.Errors(), 0) << scene;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << scene;
        // The reset scene is held only to a clean load, since the checks below need a mesh and at
        // least one transition.
        if (std::string(scene) == "HcGame_Reset") continue;

        const engine::NavMesh* mesh = world->nav().Mesh();
        ASSERT_NE(mesh, nullptr) << scene;
        EXPECT_GT(mesh->polygonCount(), 0) << scene;
        std::vector<TransitionPoi*> transitions = engine::FindObjectsOfType<TransitionPoi>();
        // Without this check a scene that lost its transitions would pass, as the loop below would
        // have nothing to look at.
        ASSERT_FALSE(transitions.empty()) << scene;
        for (TransitionPoi* poi : transitions) {
            for (engine::Transform* spot : {poi->placePlayerAtTransitionDoneTransform.get(),
                                            poi->placePlayerHereForTheFirstLoadOfScene.get()}) {
                // Either spot may be left unset on a transition, and an unset one is passed over.
                if (!spot) continue;
                engine::Vec3 p = spot->position();
                EXPECT_TRUE(mesh->IsOnMesh(p)) << scene << " " << spot->object().Path();
                // No exception is made for the POI that owns the spot: arriving inside its own
                // trigger would count as a failure too.
                for (PoiBase* other : engine::FindObjectsOfType<PoiBase>(true)) {
                    auto* trigger = other->GetComponent<engine::SphereCollider>();
                    if (!trigger) continue;
                    // The gap is measured from the edge of the trigger, not its centre. With a
                    // radius of 4, a spot 7 away has a gap of 3 and passes, while one 5.5 away is
                    // outside but fails with 1.5. The radius is used unscaled and centred on the
                    // object.
                    float gap = engine::Vec3::Distance(p, other->transform().position()) - trigger->radius;
                    EXPECT_GT(gap, 2.0f) << scene << ": " << spot->object().Path() << " is in " << other->object().Path();
                }
            }
        }
    }
}

namespace {

// A missing object is recorded as a failure and gives the origin, so path results that follow such
// a failure mean nothing. EXPECT is used because a fatal ASSERT cannot stand in a function that
// returns a value.
engine::Vec3 PositionOf(const std::string& path) {
    engine::SceneObject* o = engine::World::Current().graph().FindByPath(path, nullptr);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform().position() : engine::Vec3{};
}

engine::NavPathStatus PathStatus(const engine::NavMesh& mesh, const std::string& from, const std::string& to) {
    engine::Vec3 start = PositionOf(from), goal = PositionOf(to);
    // Both ends are put at height 0, so how high a pad or pier sits does not affect the search.
    start.y = goal.y = 0;
    return mesh.CalculatePath(start, goal).status;
}

}  // namespace

TEST(GameScenes, EachIslandCanBeWalkedFromItsArrivalToEveryPad) {
    struct Case {
        const char* scene;
        const char* start;
        std::vector<const char*> pads;
    };
    const Case cases[] = {
        {"HcGame_LVL1", "/Harbour/FirstLoad", {"/JailPoi/Pad", "/ShopPoi/Pad", "/CashMachinePoi/Pad", "/Harbour/Pad", "/Pier"}},
        {"HcGame_LVL2", "/Harbour/Arrival", {"/JailPoi/Pad", "/ShopPoi/Pad", "/PrinterPoi/Pad", "/DonutShopPoi/Pad", "/Harbour/Pad"}},
        {"HcGame_LVL3", "/Harbour/Arrival",
         {"/JailPoi/Pad", "/ShopPoi/Pad", "/AgentPoi/Pad", "/CctvPoi/Pad", "/HeliPoi/Pad", "/Harbour/Pad"}},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        auto world = WorldWithScene(c.scene, 3);
        const engine::NavMesh* mesh = world->nav().Mesh();
        ASSERT_NE(mesh, nullptr) << c.scene;
        for (const char* pad : c.pads)
            EXPECT_EQ(PathStatus(*mesh, c.start, pad), engine::NavPathStatus::Complete) << c.scene << " " << pad;
        // A place that must be off the mesh. If buildings cut no holes, every route above could be
        // complete by running straight through them.
        EXPECT_FALSE(mesh->IsOnMesh(PositionOf("/Jail"))) << c.scene << ": buildings block";
    }
}

TEST(GameScenes, AtSeaTheReefsCloseTheWatersBehindThemUntilTheyLoseTheirObstacles) {
    engine::LogCapture log;
    auto world = WorldWithScene("HcGame_OpenSea", 10);
    // The mesh is asked for at each use, so a check made after an obstacle changes does not rely
    // on a pointer from before.
    auto mesh = [&] { return world->nav().Mesh(); };
    ASSERT_NE(mesh(), nullptr);
    const char* start = "/Dock_Area1/Arrival";
    for (const char* open : {"/Dock_Port/Pad", "/Lighthouse1/Pad", "/CoinChest3"})
        EXPECT_EQ(PathStatus(*mesh(), start, open), engine::NavPathStatus::Complete) << open;
    // Anything but a complete path passes, so a route that ends at the reef counts as closed.
    EXPECT_NE(PathStatus(*mesh(), start, "/Dock_Area2/Pad"), engine::NavPathStatus::Complete) << "behind the western reef";
    EXPECT_NE(PathStatus(*mesh(), start, "/Dock_Area3/Pad"), engine::NavPathStatus::Complete) << "behind the northern reef";
    // No frame is run between switching the obstacle off and the next query, so the change has to
    // show in the mesh at once.
    gametest::At<engine::NavObstacle>("/ReefBarrier_West")->SetEnabled(false);
    EXPECT_EQ(PathStatus(*mesh(), start, "/Dock_Area2/Pad"), engine::NavPathStatus::Complete) << "the west is open";
    EXPECT_EQ(PathStatus(*mesh(), start, "/Lighthouse2/Pad"), engine::NavPathStatus::Complete);
    // Opening the west must leave the north shut: each barrier closes its own waters.
    EXPECT_NE(PathStatus(*mesh(), start, "/Dock_Area3/Pad"), engine::NavPathStatus::Complete);
    gametest::At<engine::NavObstacle>("/ReefBarrier_North")->SetEnabled(false);
    EXPECT_EQ(PathStatus(*mesh(), start, "/Dock_Area3/Pad"), engine::NavPathStatus::Complete) << "the north is open";
    EXPECT_EQ(log.Errors(), 0);
}
