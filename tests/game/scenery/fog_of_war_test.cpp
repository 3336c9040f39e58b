// The fog of war: the plane under the main camera, each vertex's density from the revealers at the fixed
// interval (0 on a revealer, 1 at its radius, the least over overlapping ones), a disabled revealer gone at the
// next recomputation only, and the two variants' planes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/scenery/fog_of_war.h"
#include "support/world_fixture.h"

namespace {

using engine::Vec3;

/// A main camera with the fog camera under it, the fog made from `plane` and recomputed every `every` s.
template <class Fog>
Fog* AddFog(const char* plane = "fow_plane", float every = 0.2f) {
    // The tests read these numbers back: the fog camera must end up with the field of view of 40,
    // and the plane's expected position is worked out from {5, 30, -20}.
    engine::SceneObject* main = engine::CreateObject("MainCamera");
    main->SetTag(engine::Camera::kMainCameraTag);
    main->AddComponent<engine::Camera>()->fieldOfView = 40;
    main->transform().SetPosition({5, 30, -20});
    return gametest::AddBefore<Fog>("FogCamera", [&](Fog& fog) {
        fog.transform().SetParent(&main->transform());
        fog.object().template AddComponent<engine::Camera>();
        fog.prefab_fowPlane = {plane};
        fog.updateFrequency = every;
    });
}

// With the default sharpness of 0 a vertex's density is its squared distance over the squared
// radius, so one 1 unit from a revealer of radius 2 gets 1/4. Nothing is passed to the fog; it has
// to find the unit by itself.
FowUnit* AddRevealer(Vec3 at, float radius, float edgeSharpness = 0) {
    return gametest::AddBefore<FowUnit>("Revealer", [&](FowUnit& unit) {
        unit.transform().SetPosition(at);
        unit.radius = radius;
        unit.edgeSharpness = edgeSharpness;
    });
}

/// Where vertex `v` of the fog plane is now.
Vec3 VertexAt(const Fow_Script& fog, size_t v) {
    // The stored vertices are local to the plane's mesh, and the plane moves with the camera, so
    // the result holds only for the current frame. The tests run a few frames first, so that the
    // plane is in place.
    return fog.fogPlaneMesh->transform().TransformPoint(fog.fogPlaneVertices[v]);
}

// Reads the colour on the mesh itself rather than the fog's own fogPlaneColors, so a density that
// was computed but not handed to the mesh fails the test. `v` has to be a valid vertex index.
float AlphaOf(Fow_Script& fog, size_t v) { return fog.fogPlaneMesh->mesh().colors()[v].a; }

class FogOfWar : public ::testing::Test {
protected:
    std::unique_ptr<engine::World> world = gametest::MakeWorld();
    engine::LogCapture log;

    // Turns seconds into frames at 30 a second, rounded to the nearest: 0.05 gives 2 frames, 0.1
    // gives 3 and 0.25 gives 8. The default interval of 0.2 s is 6 frames, so a run of 0.25 always
    // spans a recomputation, while one of 0.1 need not.
    void Run(double seconds) { gametest::Step(*world, static_cast<int>(seconds * 30 + 0.5)); }
};

}  // namespace

TEST_F(FogOfWar, ThePlaneFollowsTheMainCameraAndItsCameraDrawsAfterIt) {
    Fow_Script* fog = AddFog<Fow_Script>();
    // Set after the component exists but before the first frame, so the plane has to take these
    // values up while the world runs.
    fog->planeOffset = {1, 2, 3};
    fog->fowPlaneScale = {4, 5, 1};
    Run(0.1);
    ASSERT_TRUE(fog->fogPlane && fog->fogPlaneMesh);
    EXPECT_EQ(fog->fowCamera->depth, fog->mainCamera->depth + 1);
    EXPECT_EQ(fog->fowCamera->fieldOfView, 40) << "the main camera's";
    // The offset counts from the camera in x and z only: 5 + 1 = 6 and -20 + 3 = -17. The height
    // is the offset's own 2, whatever the camera's 30.
    EXPECT_EQ(fog->fogPlane->transform().position(), (Vec3{6, 2, -17}));
    EXPECT_EQ(fog->fogPlane->transform().localScale(), (Vec3{4, 5, 1}));
    EXPECT_NEAR(fog->fogPlaneMesh->transform().up().y, 1, 1e-5) << "the plane lies flat";
    EXPECT_EQ(fog->fogPlaneColors.size(), fog->fogPlaneVertices.size());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(FogOfWar, AVertexIsClearOnARevealerFoggedAtItsRadiusAndTheLeastOverOverlappingOnes) {
    Fow_Script* fog = AddFog<Fow_Script>();
    Run(0.05);
    for (size_t v = 0; v < fog->fogPlaneVertices.size(); ++v) ASSERT_EQ(AlphaOf(*fog, v), 1) << "no revealer yet";

    // A revealer over a vertex away from the plane's middle, in both directions of the plane.
    const size_t row = engine::RenderSystem::kFogGridCells + 1;
    // Vertices are numbered row by row, so this is ten rows and three columns past the middle one.
    // The two unequal steps make a mix-up of the plane's axes show.
    const size_t centre = fog->fogPlaneVertices.size() / 2 + 10 * row + 3;
    const Vec3 at = VertexAt(*fog, centre);
    AddRevealer({at.x, 7, at.z}, 2);  // its height above the plane does not count
    AddRevealer({at.x + 1, 0, at.z}, 4);
    Run(0.3);
    // Repeats the density by hand: squared distance over squared radius (4 for radius 2, 16 for
    // radius 4), the least of both, capped at 1. The height term uses the plane's own y, which is
    // why the revealers' heights of 7 and 0 make no difference.
    auto expected = [&](size_t v) {
        Vec3 p = VertexAt(*fog, v);
        float y = fog->fogPlane->transform().position().y;
        auto sq = [&](Vec3 r) { return (p.x - r.x) * (p.x - r.x) + (p.y - y) * (p.y - y) + (p.z - r.z) * (p.z - r.z); };
        return std::min({1.0f, sq({at.x, 0, at.z}) / 4, sq({at.x + 1, 0, at.z}) / 16});
    };
    // The first revealer gives 0 here and the second, 1 unit off, gives 1/16; the least wins.
    EXPECT_EQ(AlphaOf(*fog, centre), 0);
    for (size_t v : {centre - 1, centre + 1, centre + 8, centre + 4 * row, centre - 3 * row + 2, size_t{0}})
        EXPECT_NEAR(AlphaOf(*fog, v), expected(v), 1e-5) << v;

    // Exactly the radius away, the vertex is fully fogged.
    AddRevealer({VertexAt(*fog, 0).x + 2, 0, VertexAt(*fog, 0).z}, 2);
    // The new revealer is 2 units from vertex 0 with a radius of 2, so the density is 4/4 = 1, the
    // very edge of its reach.
    Run(0.25);
    EXPECT_NEAR(AlphaOf(*fog, 0), 1, 1e-5);
}

TEST_F(FogOfWar, TheEdgeSharpnessWidensTheClearCoreBelowZero) {
    Fow_Script* fog = AddFog<Fow_Script>();
    Run(0.05);
    const size_t centre = fog->fogPlaneVertices.size() / 2;
    Vec3 at = VertexAt(*fog, centre);
    AddRevealer(at, 10, 1);
    Run(0.25);
    // The distance is 0 here, so a sharpness of 1 alone takes 50 off before the division by the
    // squared radius: -50 / 10² = -0.5. Clamping the density at 0 would break this.
    EXPECT_FLOAT_EQ(AlphaOf(*fog, centre), -50.0f / 100) << "unclamped";
}

TEST_F(FogOfWar, ADisabledRevealerClearsUntilTheNextRecomputationAndNoLonger) {
    Fow_Script* fog = AddFog<Fow_Script>();
    Run(0.05);
    const size_t centre = fog->fogPlaneVertices.size() / 2;
    FowUnit* unit = AddRevealer(VertexAt(*fog, centre), 3);
    Run(0.25);
    ASSERT_EQ(AlphaOf(*fog, centre), 0);
    // The lists are static and belong to the fog classes, not to one fog, and a revealer enters
    // both whichever variant is in the scene.
    ASSERT_EQ(Fow_Script::fowUnits.size(), 1u);
    ASSERT_EQ(Fow_Script2D::fowUnits.size(), 1u) << "each variant lists it";

    unit->SetEnabled(false);
    EXPECT_TRUE(Fow_Script::fowUnits.empty());
    EXPECT_TRUE(Fow_Script2D::fowUnits.empty());
    // Only 3 frames, short enough to end before the next recomputation is due. The unit has
    // already left the lists, yet the mesh keeps its colours.
    Run(0.1);
    EXPECT_EQ(AlphaOf(*fog, centre), 0) << "the old alphas stay until the next recomputation";
    // 5 more frames make 8 since the unit was disabled, longer than the 6-frame interval, so a
    // recomputation without it must have happened.
    Run(0.15);
    EXPECT_EQ(AlphaOf(*fog, centre), 1);

    // Switched on again first, so that the destruction, and not the earlier disabling, is what has
    // to empty the lists.
    unit->SetEnabled(true);
    engine::Destroy(&unit->object());
    Run(0.25);
    EXPECT_TRUE(Fow_Script::fowUnits.empty()) << "a destroyed revealer leaves both lists";
}

TEST_F(FogOfWar, WithNoIntervalItRecomputesEveryFrame) {
    Fow_Script* fog = AddFog<Fow_Script>("fow_plane", 0);
    Run(0.05);
    const size_t centre = fog->fogPlaneVertices.size() / 2;
    FowUnit* unit = AddRevealer(VertexAt(*fog, centre), 3);
    // A single frame must be enough, both for the revealer to clear the vertex and, below, for the
    // fog to close again once it is disabled.
    gametest::Step(*world);
    EXPECT_EQ(AlphaOf(*fog, centre), 0);
    unit->SetEnabled(false);
    gametest::Step(*world);
    EXPECT_EQ(AlphaOf(*fog, centre), 1);
}

TEST_F(FogOfWar, TheOrthographicVariantLiesAcrossTheViewAndMeasuresInIt) {
    Fow_Script2D* fog = AddFog<Fow_Script2D>();
    engine::Camera* main = engine::FindWithTag(engine::Camera::kMainCameraTag)->GetComponent<engine::Camera>();
    // The main camera turns orthographic only after the fog was added, so its projection and size
    // must be copied no earlier than the first frame.
    main->orthographic = true;
    main->orthographicSize = 12;
    fog->planeOffset = {0, 0, 4};
    Run(0.05);
    EXPECT_TRUE(fog->fowCamera->orthographic);
    EXPECT_EQ(fog->fowCamera->orthographicSize, 12);
    // Here x and y follow the camera at 5 and 30, and z is the offset's own 4; in the perspective
    // variant it is the height that comes from the offset alone.
    EXPECT_EQ(fog->fogPlane->transform().position(), (Vec3{5, 30, 4}));
    EXPECT_NEAR(std::abs(fog->fogPlaneMesh->transform().up().z), 1, 1e-5) << "across the view";

    const size_t centre = fog->fogPlaneVertices.size() / 2;
    Vec3 at = VertexAt(*fog, centre);
    AddRevealer({at.x, at.y, -50}, 2);  // its depth off the plane does not count
    Run(0.25);
    EXPECT_EQ(AlphaOf(*fog, centre), 0);
}

TEST(FogOfWarPlane, APlaneOnTheDefaultLayerIsReportedOnceAndStillFogs) {
    engine::LogCapture log;
    // Builds its own world because the badly layered plane lives in the test fixtures' data
    // folder. The empty second argument leaves it without a save folder.
    auto world = std::make_unique<engine::World>(engine::WorldConfig{IP_TEST_FIXTURES, ""});
    Fow_Script* fog = AddFog<Fow_Script>("fow_plane_default_layer");
    // Ten frames, so an error repeated each frame would be counted more than once.
    gametest::Step(*world, 10);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, Fow_Script::kMissingLayerError), 1);
    ASSERT_TRUE(fog->fogPlaneMesh);
    EXPECT_EQ(fog->fogPlaneMesh->mesh().colors().size(), fog->fogPlaneVertices.size());
}
