// Headless start of the first island to its first frame (target < 150 ms on a 2-core machine): a new World
// over the data folder with a store on disk, the scene load (files parsed, objects built, the profile's whole
// start-up) and one frame. A second case measures a reload of the scene in a running World (files cached).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"

namespace {

std::string TempSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ip-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::string saves = TempSaveDir();
        state.ResumeTiming();
        {
            engine::World world(engine::WorldConfig{IP_DATA_DIR, saves});
            world.scenes().LoadScene("HcGame_LVL1");
            world.Frame(1.0 / 30);  // builds the scene at its end
            world.Frame(1.0 / 30);  // the scene's first frame
            benchmark::DoNotOptimize(world.graph().ObjectCount());
        }
        state.PauseTiming();
        std::filesystem::remove_all(saves);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ReloadInARunningWorld(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::World world(engine::WorldConfig{IP_DATA_DIR, ""});
    world.scenes().LoadScene("HcGame_LVL1");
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
