// Navigation costs on a 200 x 200 island with eight 10 x 4 x 10 blocks, at the default build settings (cell
// size 0.3) and the default crowd settings (NavCrowdSettings):
//   BM_NavMeshBuild        Recast from scratch (no cache), target < 300 ms
//   BM_NavMeshDiskLoad     a new World on the same save folder loads the cache file, target < 20 ms
//   BM_NavMeshMemoryLoad   back to the scene within one World (no save folder)
//   BM_NavCrowd/N          one 1/30 s frame of navigation for N agents chasing one moving target (the
//                          chase of bench/crowd_scenario.h): the SetDestination calls plus NavWorld::Step.
//                          Targets 0.1 ms (60) and 0.3 ms (200). Reports mean_ms and p99_ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/crowd_scenario.h"
#include "engine/world/world.h"
#include "engine/nav/nav_world.h"
#include "engine/util/log.h"

using namespace engine;

namespace {

std::unique_ptr<World> MakeWorld(const std::string& saveDir = "") {
    auto world = std::make_unique<World>(WorldConfig{"", saveDir});
    bench::MakeIsland();
    return world;
}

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
    std::unique_ptr<World> world = MakeWorld();
    bench::Chase chase(static_cast<int>(state.range(0)));
    chase.Measure(state, [&] { world->nav().Step(bench::kDt); });
}
BENCHMARK(BM_NavCrowd)->Arg(60)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
