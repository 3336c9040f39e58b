// The navigation test ground (tests/fixtures/scenes/Fixture_Nav.json):
//   a 40 x 40 ground with its top at y = 0 (x and z in -20..20), agent radius 0.5;
//   a wall 4 wide (x -2..2), 2 high, 10 deep (z -5..5) in the middle;
//   a separate 10 x 10 plane of area 3 at x 35..45 that no path reaches;
//   an empty object "SpawnPoint" at (-10, 0, 10), turned 90 degrees and scaled 2.
// Fixture_NavNone has the same ground but no NavMeshSurface.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_scene.h"
#include "engine/nav/nav_world.h"
#include "support/world_fixture.h"

namespace test {

constexpr float kWallHalfX = 2.0f, kWallHalfZ = 5.0f, kGroundHalf = 20.0f, kAgentRadius = 0.5f;

class NavTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadNavScene();
    }

    void LoadNavScene() {
        world->scenes().LoadScene("Fixture_Nav");
        Step();
    }

    engine::NavWorld& nav() { return world->nav(); }
    const engine::NavMesh& mesh() {
        const engine::NavMesh* m = nav().Mesh();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    engine::NavAgent* SpawnAgent(engine::Vec3 at, engine::SceneObject* parent = nullptr, std::string name = "npc") {
        engine::SceneObject* o = engine::CreateObject(std::move(name), parent);
        o->transform().SetPosition(at);
        return o->AddComponent<engine::NavAgent>();
    }

    /// Steps until `done` holds or `maxFrames` pass; returns the frames stepped.
    template <class F>
    int StepUntil(F done, int maxFrames) {
        int frames = 0;
        while (frames < maxFrames && !done()) {
            Step();
            ++frames;
        }
        return frames;
    }

    /// Sideways distance from the wall's footprint (0 inside it).
    static float WallDistance(engine::Vec3 p) {
        return std::hypot(std::fmax(std::fabs(p.x) - kWallHalfX, 0.0f), std::fmax(std::fabs(p.z) - kWallHalfZ, 0.0f));
    }
    /// Closer to the wall than the agent radius allows. Recast keeps the radius to within its voxel size and
    /// contour simplification (0.3 m cells, 1.3 cells of error here), hence the tolerance.
    static bool InsideWallClearance(engine::Vec3 p, float tolerance = 0.15f) {
        return WallDistance(p) < kAgentRadius - tolerance;
    }
    static float Distance2D(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

}  // namespace test
