// Per-frame cost of the object model: 10,000 objects with a per-frame hook, one frame (target < 0.3 ms).
#include <benchmark/benchmark.h>

#include "engine/world/api.h"
#include "engine/core/registry.h"

namespace {

// The per-frame hook whose cost is measured: one clock read, one multiply and one add, so dispatch
// makes up much of the time.
class Spinner : public engine::Component {
public:
    void OnUpdate() override { angle += engine::Time::DeltaTime() * speed; }
    float angle = 0;
    float speed = 90;
};

// Overrides no hook, so the update benchmark also holds components that have nothing to run.
class Idle : public engine::Component {};

void BM_PerFrameHooks(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) {
        engine::SceneObject* o = engine::CreateObject("o");
        o->AddComponent<Spinner>();
        o->AddComponent<Idle>();
    }
    world.Frame(1.0 / 30);  // starts run once
    for (auto _ : state) {
        // Runs the update pass alone, where the next benchmark times whole frames.
        world.graph().RunUpdate();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PerFrameHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameWith10kObjects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 10000; ++i) engine::CreateObject("o")->AddComponent<Spinner>();
    for (auto _ : state) world.Frame(1.0 / 30);
}
BENCHMARK(BM_EmptyFrameWith10kObjects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    engine::World world;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) engine::Destroy(engine::CreateObject("o"));
        // Flushed inside the timed loop, so each iteration pays for its own 100 removals and dead
        // objects do not pile up from one iteration to the next.
        world.graph().FlushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
