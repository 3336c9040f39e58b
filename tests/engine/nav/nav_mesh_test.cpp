#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/util/log.h"
#include "engine/util/random.h"
#include "nav_fixture.h"

using namespace engine;
using test::NavTest;

namespace {

// A segment from a to b passes through the wall's footprint (sampled finely).
bool CrossesWall(Vec3 a, Vec3 b) {
    for (int i = 0; i <= 200; ++i) {
        Vec3 p = Vec3::LerpUnclamped(a, b, i / 200.0f);
        if (std::fabs(p.x) < test::kWallHalfX && std::fabs(p.z) < test::kWallHalfZ) return true;
    }
    return false;
}

}  // namespace

TEST_F(NavTest, SamplePositionFindsTheNearestWalkablePointWithinTheDistance) {
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        bool found;
    };
    const Case cases[] = {
        {"on the ground", {-8, 0, 3}, 0.5f, true},
        {"above the ground", {-8, 0.8f, 3}, 1.0f, true},
        {"just too far above", {-8, 3, 3}, 2.5f, false},
        {"inside the wall", {0, 0, 0}, 3.0f, true},
        {"inside the wall, distance too short", {0, 0, 0}, 1.0f, false},
        {"beyond the ground's edge", {25, 0, 0}, 7.0f, true},
        {"far out at sea", {25, 0, 0}, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 out(99, 99, 99);
        EXPECT_EQ(mesh().SamplePosition(c.point, c.maxDistance, out), c.found);
        if (!c.found) {
            EXPECT_EQ(out, Vec3(99, 99, 99)) << "a miss leaves the output alone";
            continue;
        }
        EXPECT_LE(Vec3::Distance(out, c.point), c.maxDistance);
        EXPECT_NEAR(out.y, 0.0f, 0.15f) << "on the ground's surface";
        EXPECT_FALSE(InsideWallClearance(out));
        EXPECT_TRUE(mesh().IsOnMesh(out));
    }
    // Where the point is already walkable it is its own nearest point.
    Vec3 out;
    ASSERT_TRUE(mesh().SamplePosition({-8, 0, 3}, 0.5f, out));
    EXPECT_NEAR(test::NavTest::Distance2D(out, {-8, 0, 3}), 0.0f, 1e-3f);
    // The area mask hides the island (area 3) from a query that leaves its bit out.
    EXPECT_TRUE(mesh().SamplePosition({40, 0, 0}, 1.0f, out, 1u << 3));
    EXPECT_FALSE(mesh().SamplePosition({40, 0, 0}, 1.0f, out, 1u << 0));
}

TEST_F(NavTest, IsOnMeshKnowsGroundWallEdgesAndHeight) {
    struct Case {
        const char* what;
        Vec3 point;
        bool on;
    };
    const Case cases[] = {
        {"open ground", {-8, 0, 3}, true},
        {"open ground, slightly above", {-8, 0.5f, 3}, true},
        {"high above the ground", {-8, 5, 3}, false},
        {"under the ground", {-8, -3, 3}, false},
        {"in the wall", {0, 0, 0}, false},
        {"beside the wall, closer than the agent radius", {2.2f, 0, 0}, false},
        {"beside the wall, clear of it", {3.0f, 0, 0}, true},
        {"beyond the edge", {21, 0, 0}, false},
        {"on the island", {40, 0, 2}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(mesh().IsOnMesh(c.point), c.on) << c.what;
}

TEST_F(NavTest, PathsGoAroundTheWallAndReportUnreachableAndOffMeshEnds) {
    const Vec3 from(-10, 0, 0), to(10, 0, 0);
    NavPath path = mesh().CalculatePath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "at least one turn around the wall";
    EXPECT_NEAR(test::NavTest::Distance2D(path.corners.front(), from), 0, 1e-3f);
    EXPECT_NEAR(test::NavTest::Distance2D(path.corners.back(), to), 0, 1e-3f);
    for (size_t i = 1; i < path.corners.size(); ++i) EXPECT_FALSE(CrossesWall(path.corners[i - 1], path.corners[i]));
    // Around the wall's end: about 2 x sqrt(7.5^2 + 5.5^2) + 5 = 23.6 m, far more than the straight 20 m.
    EXPECT_NEAR(path.Length(), 23.6f, 0.8f);

    NavPath toIsland = mesh().CalculatePath(from, {40, 0, 0});
    EXPECT_EQ(toIsland.status, NavPathStatus::Partial);
    ASSERT_FALSE(toIsland.corners.empty());
    EXPECT_LT(toIsland.corners.back().x, test::kGroundHalf) << "ends on the ground, at the point nearest the island";
    EXPECT_GT(toIsland.corners.back().x, test::kGroundHalf - 1.5f);

    EXPECT_EQ(mesh().CalculatePath(from, {100, 0, 100}).status, NavPathStatus::Invalid);
    EXPECT_TRUE(mesh().CalculatePath({-8, 30, 0}, to).corners.empty());
}

TEST_F(NavTest, KinematicMoverNeverEntersTheWallOrLeavesTheGround) {
    // Straight into the wall: it stops at the wall's clearance.
    Vec3 p = nav().ClampMove({-4, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(p.x, -(test::kWallHalfX + test::kAgentRadius), 0.35f);
    EXPECT_FALSE(InsideWallClearance(p));
    // Off the edge: it stops at the edge.
    p = nav().ClampMove({18, 0, 0}, {24, 0, 0});
    EXPECT_LT(p.x, test::kGroundHalf);
    EXPECT_TRUE(mesh().IsOnMesh(p));
    // Along open ground nothing changes.
    p = nav().ClampMove({-8, 0, 3}, {-7, 0, 3.5f});
    EXPECT_NEAR(test::NavTest::Distance2D(p, {-7, 0, 3.5f}), 0, 1e-3f);

    // A long seeded walk in per-frame steps (up to 0.5 m: 15 m/s at 30 frames a second), heading in turn for
    // the wall, past each edge and back, with some jitter: it slides along everything and stays walkable.
    const Vec3 targets[] = {{0, 0, 0}, {30, 0, 2}, {1, 0, 0}, {-3, 0, -30}, {0, 0, 0.5f}, {-30, 0, 25}, {0, 0, 0}};
    Random random(7);
    Vec3 at(-8, 0, 0);
    float closest = 1e9f, farthest = 0;
    for (int i = 0; i < 3500; ++i) {
        const Vec3 target = targets[(i / 500) % std::size(targets)];
        Vec3 wish = at + (target - at).Normalized() * 0.35f + Vec3(random.Range(-0.15f, 0.15f), 0, random.Range(-0.15f, 0.15f));
        const Vec3 next = nav().ClampMove(at, wish);
        ASSERT_TRUE(mesh().IsOnMesh(next)) << "step " << i;
        ASSERT_FALSE(InsideWallClearance(next)) << "step " << i;
        ASSERT_FALSE(CrossesWall(at, next)) << "step " << i;
        ASSERT_LE(test::NavTest::Distance2D(at, next), 2 * test::NavTest::Distance2D(at, wish)) << "no jumps";
        at = next;
        closest = std::min(closest, WallDistance(at));
        farthest = std::max({farthest, std::fabs(at.x), std::fabs(at.z)});
    }
    EXPECT_LT(closest, test::kAgentRadius + 0.2f) << "the walk slid along the wall";
    EXPECT_GT(farthest, test::kGroundHalf - 1.5f) << "and along the edges";
}

TEST_F(NavTest, SceneWithoutSurfaceHasNoMeshAndMoversAreFree) {
    LogCapture log;
    world->scenes().LoadScene("Fixture_NavNone");
    Step();
    NavAgent* agent = SpawnAgent({0, 0, 0});
    Step();
    EXPECT_EQ(nav().Mesh(), nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({3, 0, 0}));
    EXPECT_EQ(nav().ClampMove({0, 0, 0}, {5, 0, 5}), Vec3(5, 0, 5));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "without a NavMeshSurface"));
}

TEST_F(NavTest, BuildFailureIsLoggedAndLeavesNoMesh) {
    LogCapture log;
    world->graph().FindByPath("/Ground", nullptr)->SetActive(false);
    world->graph().FindByPath("/Island", nullptr)->SetActive(false);
    EXPECT_EQ(nav().Mesh(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "no walkable geometry"));
    EXPECT_EQ(nav().stats().failedBuilds, 1);
    // The same input does not retry on every query.
    EXPECT_EQ(nav().Mesh(), nullptr);
    EXPECT_EQ(nav().stats().failedBuilds, 1);
}

TEST_F(NavTest, MemoryCacheServesReloadsAndRepeatedInput) {
    ASSERT_NE(nav().Mesh(), nullptr);
    EXPECT_EQ(nav().stats().recastBuilds, 1);
    EXPECT_EQ(nav().stats().lastSource, NavStats::Source::Built);
    const uint64_t sceneKey = nav().stats().meshKey;

    // Reloading the same scene keeps the mesh it has.
    LoadNavScene();
    ASSERT_NE(nav().Mesh(), nullptr);
    EXPECT_EQ(nav().stats().recastBuilds, 1);
    EXPECT_EQ(nav().stats().meshKey, sceneKey);
    // Coming back from a scene without a mesh takes it from memory.
    world->scenes().LoadScene("Fixture_NavNone");
    Step();
    EXPECT_EQ(nav().Mesh(), nullptr);
    LoadNavScene();
    ASSERT_NE(nav().Mesh(), nullptr);
    EXPECT_EQ(nav().stats().recastBuilds, 1) << "no save folder, and still no rebuild";
    EXPECT_EQ(nav().stats().memoryLoads, 1);
    EXPECT_EQ(nav().stats().lastSource, NavStats::Source::MemoryCache);

    // Removing the wall changes the input: a new build, and the way is straight now.
    SceneObject* wall = world->graph().FindByPath("/Wall", nullptr);
    wall->SetActive(false);
    EXPECT_EQ(mesh().CalculatePath({-10, 0, 0}, {10, 0, 0}).corners.size(), 2u);
    EXPECT_EQ(nav().stats().recastBuilds, 2);
    EXPECT_NE(nav().stats().meshKey, sceneKey);
    // Putting it back is the first input again.
    wall->SetActive(true);
    EXPECT_GT(mesh().CalculatePath({-10, 0, 0}, {10, 0, 0}).corners.size(), 2u);
    EXPECT_EQ(nav().stats().recastBuilds, 2);
    EXPECT_EQ(nav().stats().memoryLoads, 2);
}

TEST(NavBuild, SurfacesComeOutAtTheNearestMultipleOfTheCellHeight) {
    // Recast quantises heights to voxels; agents stand on the result, so it must not float above the ground.
    const NavBuildSettings settings;  // cell height 0.2
    for (float top : {0.0f, 0.6f, 1.0f, -0.4f, 1.4f, 0.05f, 0.19f, 2.37f}) {
        SCOPED_TRACE(top);
        NavGeometry g;
        g.AddBox(Mat4::Translate({0, -0.5f, 0}), {}, {20, 1, 20}, 0);                // a ground at 0 sets the grid
        g.AddBox(Mat4::Translate({30, top - 0.05f, 0}), {}, {20, 0.1f, 20}, 0);  // a platform at `top`
        NavBuildResult built = BuildNavMeshData(settings, g);
        std::string error;
        std::unique_ptr<NavMesh> mesh = NavMesh::Create(built.data, error);
        ASSERT_NE(mesh, nullptr) << built.error << error;
        Vec3 ground, platform;
        ASSERT_TRUE(mesh->NearestPoint({-5.3f, 0, 7.1f}, {1, 2, 1}, ground));
        ASSERT_TRUE(mesh->NearestPoint({31.3f, top, 2.1f}, {1, 2, 1}, platform));
        EXPECT_NEAR(ground.y, 0.0f, 1e-4f);
        EXPECT_NEAR(platform.y, std::round(top / settings.cellHeight) * settings.cellHeight, 1e-4f);
    }
}

// Worlds with a save folder, to see the disk cache across "program runs".
class NavDiskCache : public test::WorldTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ip_navcache_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Restart();
    }
    void TearDown() override {
        WorldTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // A new World on the same folder, with the navigation scene loaded and its mesh made.
    const NavStats& Restart() {
        world.reset();
        world = std::make_unique<World>(WorldConfig{IP_TEST_FIXTURES, dir.string()});
        world->scenes().LoadScene("Fixture_Nav");
        Step();
        EXPECT_NE(world->nav().Mesh(), nullptr);
        return world->nav().stats();
    }
    std::filesystem::path CacheFile() {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir / "navcache")) files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }
    std::vector<char> Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::filesystem::path& p, const std::vector<char>& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir;
};

TEST_F(NavDiskCache, SecondRunLoadsTheFileInsteadOfBuilding) {
    EXPECT_EQ(world->nav().stats().recastBuilds, 1);
    const std::filesystem::path file = CacheFile();
    char expectedName[32];
    std::snprintf(expectedName, sizeof expectedName, "%016llx.bin",
                  static_cast<unsigned long long>(world->nav().stats().meshKey));
    EXPECT_EQ(file.filename().string(), expectedName);

    const NavStats& second = Restart();
    EXPECT_EQ(second.recastBuilds, 0);
    EXPECT_EQ(second.diskLoads, 1);
    EXPECT_EQ(second.lastSource, NavStats::Source::DiskCache);
    EXPECT_EQ(world->nav().Mesh()->CalculatePath({-10, 0, 0}, {10, 0, 0}).status, NavPathStatus::Complete);
}

TEST_F(NavDiskCache, DamagedFilesAreRebuiltWithALogLine) {
    const std::filesystem::path file = CacheFile();
    const std::vector<char> good = Read(file);
    ASSERT_GT(good.size(), 200u);
    constexpr size_t kHeader = 32;

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut inside the header", std::vector<char>(good.begin(), good.begin() + 10)});
    cases.push_back({"cut inside the tile", std::vector<char>(good.begin(), good.end() - 100)});
    std::vector<char> flipped = good;
    flipped[good.size() / 2] ^= 0x5a;
    cases.push_back({"one byte changed", flipped});
    std::vector<char> magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic});
    // A consistent header and checksum around a tile Detour cannot use: the header's checksum is fixed up.
    std::vector<char> garbage = good;
    for (size_t i = kHeader; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 31);
    const uint64_t hash = HashBytes(garbage.data() + kHeader, garbage.size() - kHeader);
    std::memcpy(garbage.data() + 24, &hash, sizeof hash);
    cases.push_back({"valid checksum, garbage tile", garbage});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(file, c.bytes);
        LogCapture log;
        const NavStats& stats = Restart();
        EXPECT_EQ(stats.recastBuilds, 1);
        EXPECT_EQ(stats.damagedCacheFiles, 1);
        EXPECT_EQ(stats.lastSource, NavStats::Source::Built);
        EXPECT_EQ(log.Count(LogLevel::Warning, "rebuilding"), 1);
        EXPECT_EQ(Read(file), good) << "the rebuilt tile is written over the damaged file";
    }
    EXPECT_EQ(Restart().diskLoads, 1);
}

TEST_F(NavDiskCache, UnwritableFolderStillGivesAMesh) {
    world.reset();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Write(dir / "navcache", {'x'});  // a file where the folder should be
    LogCapture log;
    const NavStats& stats = Restart();
    EXPECT_EQ(stats.lastSource, NavStats::Source::Built);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "could not write navigation cache file"));
}

TEST_F(NavTest, TallObstaclesBlockTheGroundUnderThem) {
    // A tower far taller than an agent: its faces alone would leave the ground beneath it walkable.
    engine::SceneObject* tower = engine::CreateObject("Tower");
    tower->transform().SetPosition({10, 5, 10});
    tower->AddComponent<engine::NavObstacle>()->size = {4, 10, 4};
    nav().MarkDirty();
    EXPECT_FALSE(mesh().IsOnMesh({10, 0, 10})) << "under the tower";
    EXPECT_FALSE(mesh().IsOnMesh({10, 10, 10})) << "on its roof, out of reach";
    EXPECT_TRUE(mesh().IsOnMesh({10, 0, 14})) << "beside it";
}
