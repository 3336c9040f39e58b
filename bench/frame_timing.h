// Times one call of `frame` per benchmark iteration (manual time) and reports mean_ms, p99_ms and max_ms.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Keeps each frame's wall time, since a percentile and a maximum need the single samples, then
// sorts them once to fill both the returned figures and the state's counters.
struct FrameTimes {
    double mean = 0, p99 = 0, max = 0;  ///< milliseconds
};

template <class Frame>
FrameTimes TimeFrames(benchmark::State& state, Frame&& frame) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The library expects seconds and uses them only for benchmarks registered with
        // UseManualTime.
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    FrameTimes out;
    // With no samples the result stays zero and no counters are set; back() below needs an
    // element.
    if (times.empty()) return out;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    out.mean = sum / static_cast<double>(times.size());
    // Of 3000 sorted samples this picks index 2970, with 29 after it; one sample gives index 0.
    out.p99 = times[times.size() * 99 / 100];
    out.max = times.back();
    state.counters["mean_ms"] = out.mean;
    state.counters["p99_ms"] = out.p99;
    state.counters["max_ms"] = out.max;
    return out;
}

}  // namespace bench
