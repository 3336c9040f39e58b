// Navigation costs on a 200 x 200 island with eight 10 x 4 x 10 blocks, at the default build settings (cell
// size 0.3) and the default crowd settings (NavCrowdSettings):
//   BM_NavMeshBuild        Recast from scratch (no cache), target < 300 ms
//   BM_NavMeshDiskLoad     a new World on the same save folder loads the cache file, target < 20 ms
//   BM_NavMeshMemoryLoad   back to the scene within one World (no save folder)
//   BM_NavCrowd/N          one 1/30 s frame of navigation for N agents chasing one moving target, each
//                          re-planning every 0.33 s (staggered, as each NPC has its own timer): the
//                          SetDestination calls plus NavWorld::Step. Targets 0.1 ms (60) and 0.3 ms (200).
//                          Reports mean_ms and p99_ms over the measured frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/api.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_scene.h"
#include "engine/nav/nav_world.h"
#include "engine/util/log.h"
#include "engine/util/random.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 30;
constexpr int kReplanFrames = 10;  // 0.33 s at 30 frames a second

// The island: its ground, eight blocks on a ring of 40 m, and the surface.
void MakeIsland() {
    CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    SceneObject* ground = CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<NavWalkable>()->size = {200, 1, 200};
    for (int i = 0; i < 8; ++i) {
        const float angle = i * kPi / 4;
        SceneObject* block = CreateObject("Block");
        block->transform().SetPosition({40 * std::cos(angle), 2, 40 * std::sin(angle)});
        block->AddComponent<NavObstacle>()->size = {10, 4, 10};
    }
}

std::unique_ptr<World> MakeWorld(const std::string& saveDir = "") {
    auto world = std::make_unique<World>(WorldConfig{"", saveDir});
    MakeIsland();
    return world;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_NavMeshBuild(benchmark::State& state) {
    log::SetConsoleLevel(LogLevel::Warning);
    int polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<World> world = MakeWorld();
        state.ResumeTiming();
        const NavMesh* mesh = world->nav().Mesh();
        state.PauseTiming();
        if (!mesh || world->nav().stats().lastSource != NavStats::Source::Built) state.SkipWithError("no build");
        polygons = mesh ? mesh->polygonCount() : 0;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_NavMeshDiskLoad(benchmark::State& state) {
    log::SetConsoleLevel(LogLevel::Warning);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ip_bench_navcache";
    std::filesystem::remove_all(dir);
    MakeWorld(dir.string())->nav().Mesh();  // writes the file
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<World> world = MakeWorld(dir.string());
        state.ResumeTiming();
        const NavMesh* mesh = world->nav().Mesh();
        state.PauseTiming();
        if (!mesh || world->nav().stats().lastSource != NavStats::Source::DiskCache) state.SkipWithError("no disk load");
        world.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshDiskLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_NavMeshMemoryLoad(benchmark::State& state) {
    log::SetConsoleLevel(LogLevel::Warning);
    std::unique_ptr<World> world = MakeWorld();
    world->nav().Mesh();
    // Each toggle of a block is the other of two inputs; after one round both meshes are in memory.
    SceneObject* block = FindObject("Block");
    block->SetActive(false);
    world->nav().Mesh();
    for (auto _ : state) {
        block->SetActive(!block->activeSelf());
        if (!world->nav().Mesh()) state.SkipWithError("no mesh");
    }
    if (world->nav().stats().recastBuilds != 2) state.SkipWithError("rebuilt instead of loading from memory");
}
BENCHMARK(BM_NavMeshMemoryLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_NavCrowd(benchmark::State& state) {
    log::SetConsoleLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<World> world = MakeWorld();
    NavWorld& nav = world->nav();
    Random random(11);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        SceneObject* npc = CreateObject("Npc");
        npc->transform().SetPosition({random.Range(-90.0f, 90.0f), 0, random.Range(-90.0f, 90.0f)});
        NavAgent* agent = npc->AddComponent<NavAgent>();
        agent->speed = 4.5f;  // the chase speed
        agent->stoppingDistance = 1;
        agent->radius = 0.5f;
        agents.push_back(agent);
    }
    // The target walks a circle of 55 m at 4 m/s, outside the ring of blocks.
    int frame = 0;
    auto target = [&] {
        const float angle = frame * kDt * 4.0f / 55.0f;
        return Vec3(55 * std::cos(angle), 0, 55 * std::sin(angle));
    };
    auto runFrame = [&] {
        const Vec3 t = target();
        for (int i = 0; i < count; ++i)
            if ((frame + i) % kReplanFrames == 0) agents[static_cast<size_t>(i)]->SetDestination(t);
        nav.Step(kDt);
        ++frame;
    };
    for (int i = 0; i < 30 * 20; ++i) runFrame();  // 20 s: the crowd has closed in on the target

    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runFrame();
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    int onMesh = 0;
    float nearest = 1e9f, meanToTarget = 0;
    for (NavAgent* a : agents) {
        onMesh += a->isOnNavMesh();
        const float d = Vec3::Distance(a->transform().position(), target());
        nearest = std::min(nearest, d);
        meanToTarget += d / count;
    }
    state.counters["mean_ms"] = sum / static_cast<double>(times.size());
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
    state.counters["on_mesh"] = onMesh;
    state.counters["mean_dist_to_target"] = meanToTarget;
}
BENCHMARK(BM_NavCrowd)->Arg(60)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
