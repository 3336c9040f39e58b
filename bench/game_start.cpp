// Headless start of the first island to its first frame (target < 150 ms on a 2-core machine): a new World
// over the data folder with a store on disk, the scene load (files parsed, objects built, the profile's whole
// start-up), the navigation mesh and one frame. The target case finds the mesh in the save folder's cache, as
// every start after the first does; the first start of a save builds it. A third case reloads the scene in a
// running World (files and mesh cached in memory).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/world/world.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"

namespace {

namespace fs = std::filesystem;

fs::path TempSaveDir() {
    std::string pattern = (fs::temp_directory_path() / "ip-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void StartToFirstFrame(const fs::path& saves) {
    engine::World world(engine::WorldConfig{IP_DATA_DIR, saves.string()});
    world.scenes().LoadScene("HcGame_LVL1");
    world.Frame(1.0 / 30);  // builds the scene at its end
    world.Frame(1.0 / 30);  // the scene's first frame (the navigation step makes the mesh)
    benchmark::DoNotOptimize(world.graph().ObjectCount());
}

// Every start after the first: the store is new, the mesh cache is there.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    fs::path saves = TempSaveDir();
    StartToFirstFrame(saves);  // fills the mesh cache
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* f : {"store.db", "store.db-wal", "store.db-shm"}) fs::remove(saves / f);
        state.ResumeTiming();
        StartToFirstFrame(saves);
    }
    fs::remove_all(saves);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

// The first start of a save: the mesh is built.
void BM_FirstStartOfASave(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        fs::path saves = TempSaveDir();
        state.ResumeTiming();
        StartToFirstFrame(saves);
        state.PauseTiming();
        fs::remove_all(saves);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStartOfASave)->Unit(benchmark::kMillisecond);

void BM_ReloadInARunningWorld(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::World world(engine::WorldConfig{IP_DATA_DIR, ""});
    world.scenes().LoadScene("HcGame_LVL1");
    world.Frame(1.0 / 30);
    world.Frame(1.0 / 30);
    for (auto _ : state) {
        world.scenes().LoadScene("HcGame_LVL1");
        world.Frame(1.0 / 30);
        world.Frame(1.0 / 30);
    }
}
BENCHMARK(BM_ReloadInARunningWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
