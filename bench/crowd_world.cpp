// The chase of bench/navigation.cpp as whole World frames: each NPC also carries a kinematic Rigidbody, a
// SphereCollider trigger of radius 1.5 (its sensor) and a component that counts the trigger events it gets,
// so one figure covers navigation, the physics steps (1 or 2 per 1/30 s frame at the 0.02 s fixed step) and
// the trigger pairs of a jammed crowd together. The scenery has navigation components only, no colliders.
//   BM_CrowdWorld/N/0  one World::Frame of 1/30 s plus the frame's SetDestination calls, N agents. Targets
//                      0.1 ms (60) and 0.3 ms (200). Reports mean_ms, p99_ms and trigger events per frame.
//   BM_CrowdWorld/N/1  the same with the NPCs on a layer that ignores itself, so their sensors do not pair
//                      with each other: what the physics steps cost without the crowd's own trigger pairs.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/crowd_scenario.h"
#include "engine/world/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/log.h"

using namespace engine;

namespace {

// What an NPC's sensor reaction costs at the least: one call per event.
struct SensorCounter : Component {
    static inline long events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

constexpr int kNpcLayer = 9;

void Equip(SceneObject& npc) {
    npc.SetLayer(kNpcLayer);
    npc.AddComponent<Rigidbody>()->isKinematic = true;
    SphereCollider* sensor = npc.AddComponent<SphereCollider>();
    sensor->isTrigger = true;
    sensor->radius = 1.5f;
    npc.AddComponent<SensorCounter>();
}

void BM_CrowdWorld(benchmark::State& state) {
    log::SetConsoleLevel(LogLevel::Warning);
    auto world = std::make_unique<World>(WorldConfig{"", ""});
    const bool sensorsApart = state.range(1) != 0;
    world->physics().IgnoreLayerCollision(kNpcLayer, kNpcLayer, sensorsApart);
    bench::MakeIsland();
    bench::Chase chase(static_cast<int>(state.range(0)), Equip);
    chase.Measure(state, [&] { world->Frame(bench::kDt); });
    // One more frame, counted alone: a jam whose sensors see nothing would measure the wrong thing.
    SensorCounter::events = 0;
    chase.Frame([&] { world->Frame(bench::kDt); });
    state.counters["trigger_events_per_frame"] = static_cast<double>(SensorCounter::events);
    if (!sensorsApart && SensorCounter::events == 0) state.SkipWithError("no trigger events");
}
BENCHMARK(BM_CrowdWorld)->ArgsProduct({{60, 200}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
