// The key-value store under a heavy write load: every frame rewrites 20 JSON values of 4 KB and 50 small keys,
// then commits. Target: a frame under 0.5 ms on a 2-core machine. SyncToDisk (checkpoint with fsyncs) is
// measured on its own. The store lives in a fresh folder under TMPDIR (default /tmp): point TMPDIR at the disk
// to measure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/key_value_store.h"

namespace {

constexpr int kBlobs = 20;
constexpr int kSmall = 50;
constexpr size_t kBlobBytes = 4096;
constexpr size_t kStampEvery = 512;  // each blob carries the frame number this often, so every page changes

class GameLoad {
public:
    GameLoad() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ip-bench-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        for (int i = 0; i < kBlobs; ++i) {
            blobKeys_.push_back("progressData_area" + std::to_string(i) + "_task");
            std::string blob = "[{\"slot\":" + std::to_string(i) + ",\"tasks\":[";
            while (blob.size() < kBlobBytes - 2) blob += "{\"id\":7,\"t\":0.25},";
            blob.resize(kBlobBytes - 2);
            blobs_.push_back(blob + "]]");
        }
        for (int i = 0; i < kSmall; ++i) smallKeys_.push_back("DEPOSIT_poi" + std::to_string(i) + "_Area");
    }
    ~GameLoad() {
        store.Close();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    bool Open() { return !dir_.empty() && store.Open(dir_ + "/store.db"); }

    /// Sets one frame's worth of changed values.
    void WriteFrame() {
        ++frame_;
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%08u", static_cast<unsigned>(frame_) % 100000000u);
        for (int i = 0; i < kBlobs; ++i) {
            std::string& blob = blobs_[static_cast<size_t>(i)];
            for (size_t at = 0; at + 8 < blob.size(); at += kStampEvery) std::memcpy(blob.data() + at, stamp, 8);
            store.SetString(blobKeys_[static_cast<size_t>(i)], blob);
        }
        for (int i = 0; i < kSmall; ++i) store.SetInt(smallKeys_[static_cast<size_t>(i)], frame_ + i);
    }

    engine::KeyValueStore store;

private:
    std::string dir_;
    std::vector<std::string> blobKeys_, blobs_, smallKeys_;
    int frame_ = 0;
};

// Frames back to back (arg 0), or one every 16.7 ms as the game runs (arg 1), which leaves the checkpoint
// thread time to catch up. worst_ms is the slowest single frame.
void BM_StoreFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool paced = state.range(0) != 0;
    GameLoad load;
    if (!load.Open()) return state.SkipWithError("cannot open the store");
    load.WriteFrame();
    load.store.CommitFrame();
    double worst = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        load.WriteFrame();
        load.store.CommitFrame();
        auto end = Clock::now();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(end - start).count());
        if (paced) {
            state.PauseTiming();
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
            state.ResumeTiming();
        }
    }
    if (load.store.PendingChanges() != 0) return state.SkipWithError("commits failed");
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_StoreFrame)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StoreFrame)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreSyncToDisk(benchmark::State& state) {
    GameLoad load;
    if (!load.Open()) return state.SkipWithError("cannot open the store");
    for (auto _ : state) {
        state.PauseTiming();
        load.WriteFrame();
        load.store.CommitFrame();
        state.ResumeTiming();
        if (!load.store.SyncToDisk()) return state.SkipWithError("SyncToDisk failed");
    }
}
BENCHMARK(BM_StoreSyncToDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
